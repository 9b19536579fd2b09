// The copy of the installed-option configuration the printer reported into the installed
// options of a sheet's settings: run by the UI entry's configuration request and at the end of
// the guardian's configuration update from the printer.
#pragma once

#include <cstdint>

namespace uihost {
class UiHostBlock;
}

// Copies from the reported configuration (228 of the configuration of the device tree's
// printer peripheral) into the installed options (365 of the settings root): the configuration
// mode always, the rest only when the printer reported it (mode 2), and the job-retention flag.
// Each value goes only where both the source and the target exist with the kind it reads.
// Answers 0.
std::int16_t copyInstalledOptions(const uihost::UiHostBlock& block);
