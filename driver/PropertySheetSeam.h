// The property-sheet launcher of the configuration calls, and the run of the UI extension
// modules' UI_CONFIGTOSETTINGS entries. The dialogs subsystem, built above the driver core,
// installs their bodies when its library starts; until then this class's own answers stand: a
// recorder that answers each call as its script says, and shows no sheet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class SheetRequest;

class PropertySheetLauncher {
public:
    // Single-page sheets show this code.
    static constexpr std::int16_t kSinglePageCode = 0x789A;

    virtual ~PropertySheetLauncher();

    // Hands the sheet's pages to the request's add-page callback: a negative answer means
    // they were added.
    virtual std::int16_t addPages(SheetRequest& request) = 0;
    // Shows the sheet modal: 1 confirmed (the request's result then reads 1), 2 cancelled,
    // any other answer a failure.
    virtual std::int16_t show(SheetRequest& request, std::int16_t code) = 0;
    virtual void releasePages() = 0;
};

class PropertySheetSeam {
public:
    virtual ~PropertySheetSeam();

    // A new launcher, or null when none can be made.
    virtual std::unique_ptr<PropertySheetLauncher> makeLauncher() const;
    // Hands the 56-byte host block to every UI extension module's UI_CONFIGTOSETTINGS: 1 when
    // any answered non-zero, else 0.
    virtual std::int16_t configToSettings(const std::uint8_t* block, std::size_t size) const;
    // Whether the launcher shows a sheet a user (or a script) works in; the recorder does not.
    virtual bool showsSheet() const;

    // The installed seam, this class's own when none is.
    static const PropertySheetSeam& installed();
    // Installs a seam (null: back to this class's own); it must outlive its installation.
    static void install(const PropertySheetSeam* seam);
};

// What this class's own body answers, and what it saw.
struct PropertySheetScript {
    bool launcherFails = false;
    std::int16_t addPagesAnswer = -1;
    std::int16_t showAnswer = 1;
    std::int16_t configToSettingsAnswer = 0;
    // Runs inside addPages and show, before the answer: the sheet at work on the request.
    std::function<void(SheetRequest&)> onRequest;
};
PropertySheetScript& propertySheetScript();
// "make", "add <kind bits>", "show <code> <kind bits>", "release pages", "delete",
// "config <block size>", in call order.
const std::vector<std::string>& propertySheetLog();
// The host block of the last UI_CONFIGTOSETTINGS run.
const std::vector<std::uint8_t>& lastConfigToSettingsBlock();
void resetPropertySheets();
