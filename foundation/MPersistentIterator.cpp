/*
 * Defines the iterators' out-of-line members here, where MPersistent is a complete type.
 */
#include "foundation/MPersistentIterator.h"

#include "foundation/MPersistent.h"

MPersistentIterator::~MPersistentIterator() = default;

GCountedSmrtPtr<MPersistent> MPersistentNullIterator::currentShared() const {
    return {};
}
