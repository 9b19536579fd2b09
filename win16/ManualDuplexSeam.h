// What the end of a manual-duplex job needs of the dialogs: the display of the instructions
// for turning the sheets over, the single-page sheet that the query driver of the same printer
// runs; each display is recorded. The manual-duplex filter is found in the device tree by its
// class id.
#pragma once

#include <string>
#include <vector>

class GWin16PrintDriver;

// Shows the manual-duplex instructions for the driver's printer.
void showManualDuplexInstructions(GWin16PrintDriver& driver);
// The printers the instructions were shown for, in order, and forgetting them.
const std::vector<std::string>& manualDuplexInstructionsShown();
void resetManualDuplexInstructions();
