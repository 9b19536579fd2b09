// The property-sheet launcher of the configuration calls, and the run of the UI extension
// modules' UI_CONFIGTOSETTINGS entries. The dialogs subsystem gives both their body; until
// then each call is recorded and answered as the script says.
#pragma once

#include "platform/win16/Win16Types.h"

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

    ~PropertySheetLauncher();

    // Hands the sheet's pages to the request's add-page callback: a negative answer means
    // they were added.
    std::int16_t addPages(SheetRequest& request);
    // Shows the sheet modal: 1 confirmed (the request's result then reads 1), 2 cancelled,
    // any other answer a failure.
    std::int16_t show(SheetRequest& request, std::int16_t code);
    void releasePages();
};

// A new launcher, or null when none can be made.
std::unique_ptr<PropertySheetLauncher> makePropertySheetLauncher();

// Hands the 56-byte host block to every UI extension module's UI_CONFIGTOSETTINGS: 1 when any
// answered non-zero, else 0.
std::int16_t runConfigToSettings(const std::uint8_t* block, std::size_t size);

// What the stand-in answers, and what it saw.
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
