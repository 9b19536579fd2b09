// What the end of a manual-duplex job needs of the page filters and the dialogs: the
// manual-duplex filter of the device tree, found by its class id, and the display of the
// instructions for turning the sheets over. The page filters and the dialogs replace these
// minimal forms; until then the display is only recorded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class GPeripheral;
class GWin16PrintDriver;
class MPersistent;

inline constexpr std::uint16_t kManualDuplexFilterId = 1110;

// The manual-duplex filter inside the device tree, or null.
GPeripheral* findManualDuplexFilter(const MPersistent* deviceTree);

// Shows the manual-duplex instructions for the driver's printer.
void showManualDuplexInstructions(GWin16PrintDriver& driver);
// The printers the instructions were shown for, in order, and forgetting them.
const std::vector<std::string>& manualDuplexInstructionsShown();
void resetManualDuplexInstructions();
