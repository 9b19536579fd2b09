// The UI plug-in's row of the class start-up table: no persistent classes of its own yet, and
// the seams the driver core holds for the user interface.
#pragma once

#include <span>

#include "platform/kit/KitClassRegistry.h"

std::span<const KitClassRow> uiClassRows();
// Installs the dialogs' timed dialog and property-sheet launcher into the driver core's seams;
// the removal puts the seams' own answers back.
void installUiSeams();
void removeUiSeams();
