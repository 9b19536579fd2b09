// The persistent classes of the PostScript writer library, as rows for the class registry, and
// the header-name lookup it installs for the driver's header-download escape.
#pragma once

#include <span>

#include "platform/kit/KitClassRegistry.h"

// In start-up order.
std::span<const KitClassRow> postScriptClassRows();
// The driver's PostScriptHeaderSeam answers for PostScript writers from here on; remove puts
// the driver's own answer back.
void installPostScriptSeams();
void removePostScriptSeams();
