/*
 * Gives the abstract command iterator its destructor, defined once, out of line.
 */
#include "command/GCommandIterator.h"

GCommandIterator::~GCommandIterator() = default;
