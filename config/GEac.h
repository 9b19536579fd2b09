// Automatic configuration: the network registry agent flags a printer whose installed options
// should be brought up to date, and an object of this family starts the maker's mini-installer
// for it. GEac holds what every platform shares: the printer name, the module and whether the
// mini-installer was started (active). GWindowsEac adds the in-use flag that guards against a
// second mini-installer; its platform classes read and write it.
#pragma once

#include <cstdint>
#include <string>

class GEac {
public:
    GEac(const std::string& printerName, std::uint16_t word)
        : printerName_(printerName), word_(word) {}
    GEac(const GEac&) = delete;
    GEac& operator=(const GEac&) = delete;
    // Frees the module when active, and clears the flag.
    virtual ~GEac();

    // The mini-installer's answers; -1 when it cannot be called.
    virtual std::int32_t start() = 0;
    virtual std::int32_t stop() = 0;

    bool isActive() const { return active_ != 0; }
    const std::string& printerName() const { return printerName_; }
    const std::string& moduleName() const { return moduleName_; }
    std::uint16_t module() const { return module_; }

protected:
    std::string printerName_;
    std::uint16_t word_;
    std::uint16_t active_ = 0;
    std::string moduleName_;
    std::uint16_t module_ = 0;
};

class GWindowsEac : public GEac {
public:
    using GEac::GEac;

    // The in-use flag (1 while a mini-installer runs); the base keeps none.
    virtual std::uint32_t readEnabled() { return 0; }
    // Stores the flag; true when it was stored.
    virtual bool writeEnabled(std::uint32_t) { return true; }
};
