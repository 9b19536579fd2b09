// The driver information dialog "Informacje o sterowniku": the driver's version, the printer's
// name and description, the installed job extensions and how the driver was last configured.
// The feature gathers the two lists just before the dialog opens; the dialog takes the lines
// out while it initialises, so nothing stays between showings.
#pragma once

#include "platform/win16/WindowFunctions.h"
#include "ui/GFeature.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

class GKVWAboutFeature : public GFeature {
public:
    static constexpr UINT kDialogId = 11520;
    // The far reference kind of the feature as the dialog's creation parameter.
    static constexpr std::uint16_t kFeatureKind = 0x4B41;
    // Controls of the dialog.
    static constexpr INT16 kVersionText = 11521;
    static constexpr INT16 kExtensionList = 11522;
    static constexpr INT16 kPrinterNameText = 11523;
    static constexpr INT16 kPrinterDescriptionText = 11524;
    static constexpr INT16 kNoteText = 11526;
    static constexpr INT16 kLogoButton = 11527;
    static constexpr INT16 kConfigurationList = 11539;
    // The dialog's logo picture and its mask.
    static constexpr UINT kLogoPicture = 11255;
    static constexpr UINT kLogoMask = 11256;
    // Longer extension lines are cut to this many characters.
    static constexpr std::size_t kMaxLineLength = 79;
    static constexpr std::size_t kSeparatorLength = 70;

    explicit GKVWAboutFeature(GGuardian& owner) : GFeature(owner) {}

    // Fills both lists and runs the template from the resource module, modal over the parent;
    // the dialog's result.
    INT16 showDialog(platform::HWND parent, UINT templateId);
    // Five lines for each job extension with a name: name and subtitle, owner, support, note,
    // and a separator.
    void buildExtensionLines();
    // The automatic configuration and administrative preferences (when the settings ask for
    // them), the last configuration's date and its kind, from the printer's values.
    void buildConfigurationLines();

    // The version line: "Wersja ", the version number for the models that show it, a blank,
    // the build note and " (ZOR 2.0)" when the job extensions' switch is 1.
    std::string versionLine();
    // The printer's name and description from their display strings; empty when absent.
    std::string printerName();
    std::string printerDescription();

    std::deque<std::string>& extensionLines() { return extensionLines_; }
    std::deque<std::string>& configurationLines() { return configurationLines_; }

private:
    // The printer's text value, "FAILED" when it has none.
    std::string printerText(const char* name) const;
    std::string displayText(std::int32_t key);

    std::deque<std::string> extensionLines_;
    std::deque<std::string> configurationLines_;
};

// The dialog procedure of the driver information dialog; its creation parameter is a far
// reference of kFeatureKind to the feature (none: both lists are disabled).
BOOL aboutDialogProcedure(platform::HWND dialog, UINT message, WORD wParam, LONG lParam);
