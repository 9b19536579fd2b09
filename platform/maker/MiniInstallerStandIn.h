// The mini-installer "QXBMINT.DLL" of automatic configuration, as a module of ours: its two
// entries answer what the table says and record each call. Started, it may clear the
// printer's request flag "QxrdbUpdateRequest" (in the key of the printer's name with every
// backslash as a comma), as a mini-installer that has done its work would.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace maker {

struct MiniInstallerTable {
    std::int32_t startAnswer = 0;
    std::int32_t stopAnswer = 0;
    bool clearsRequest = false;
    // "InitializeMiniInstaller \\srv\laser 1", "KillMiniInstaller \\srv\laser 1".
    std::vector<std::string> calls;
};

MiniInstallerTable& miniInstaller();
// Registers the module, exporting both entries but the one named (empty: both).
void registerMiniInstaller(const std::string& missingEntry = {});
void resetMiniInstaller();

} // namespace maker
