// Automatic configuration on Windows 9x: the request flag "QxrdbUpdateRequest" in the
// printer's driver data, the in-use flag "EacEnabled" in the agent's registry key, and the
// mini-installer module. The constructor runs the update check: with a request pending and no
// mini-installer running it sets the in-use flag, loads the module and starts it (active);
// the destructor of an active object stops it and clears the in-use flag. The request flag is
// left for the mini-installer or the agent to clear.
//
// The test and the setting of the in-use flag are not atomic: the flag is the only guard
// between processes, as the agent's other clients expect.
#pragma once

#include "config/GEac.h"
#include "platform/maker/entries/MiniInstallerEntries.h"

class GDriver;

class GWin16Eac : public GWindowsEac {
public:
    static constexpr const char* kPrintersKey =
        "System\\CurrentControlSet\\Control\\Print\\Printers\\";
    static constexpr const char* kDriverDataKey = "\\PrinterDriverData";
    static constexpr const char* kRequestValue = "QxrdbUpdateRequest";
    static constexpr const char* kAgentKey = "SOFTWARE\\Orvantis\\QX Network Registry Agent";
    static constexpr const char* kEnabledValue = "EacEnabled";

    GWin16Eac(const std::string& printerName, GDriver& driver);
    // When active: stops the mini-installer and writes the in-use flag 0.
    ~GWin16Eac() override;

    // "InitializeMiniInstaller" (printer name, 1); -1 without the entry.
    std::int32_t start() override;
    // Only when active: "KillMiniInstaller" (printer name, 1); -1 otherwise.
    std::int32_t stop() override;
    // The in-use flag; a missing one (or one that is not a 32-bit value) is written as 1 and
    // read as 0.
    std::uint32_t readEnabled() override;
    bool writeEnabled(std::uint32_t value) override;

    GDriver& driver() const { return driver_; }

private:
    void checkForUpdate();
    // Loads and starts the module: true when the start answered 0 or 1.
    bool loadModule();
    mint::Entry bind(const char* name) const;

    GDriver& driver_;
    mint::Entry startEntry_ = nullptr;
    mint::Entry stopEntry_ = nullptr;
};
