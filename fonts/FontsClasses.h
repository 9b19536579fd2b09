// The persistent classes of the font library, as rows for the class registry.
#pragma once

#include <span>

#include "platform/kit/KitClassRegistry.h"

// In start-up order: a class of this library joins by appending its row in the order of the
// library's class list (text strings and escapements first, then the font classes).
std::span<const KitClassRow> fontsClassRows();
