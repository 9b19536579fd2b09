// A small page of ours holding every option model that no page of the driver places, for the
// tests and the fuzz target of those pairs: its template (registered by the caller in a module
// of its own, never in the driver's resources) and the control tables binding each pair.
#pragma once

#include "platform/win16/WindowValues.h"
#include "tests/platform/win16/TemplateBytes.h"
#include "ui/GWrapper.h"

#include <vector>

namespace unplaced {

using platform::BS_AUTOCHECKBOX;
using platform::BS_AUTORADIOBUTTON;
using platform::BS_PUSHBUTTON;
using platform::CBS_DROPDOWNLIST;
using platform::WS_GROUP;

// Gives tests a dialog page template and, for each option on it, a table of the control ids that
// option uses. The ids tie the two halves together: each id in a table is also a row of the
// template, so a control added, dropped or renumbered has to change in both places. A caller
// registers the template's bytes under kTestPage and binds the tables to the option models.
inline constexpr UINT kTestPage = 900;
inline constexpr INT16 kJpegBox = 101;
inline constexpr INT16 kFeederBox = 102;
inline constexpr INT16 kAccessoryBox = 103;
inline constexpr INT16 kAccessoryFirst = 104;
inline constexpr INT16 kAccessorySecond = 105;
inline constexpr INT16 kUnitCombo = 106;
inline constexpr INT16 kBinCombo = 112;
inline constexpr INT16 kSecondBinCombo = 114;
inline constexpr INT16 kMemoryCombo = 120;
inline constexpr INT16 kDimmBox = 131;
inline constexpr INT16 kDimmButton = 132;
inline constexpr INT16 kLightsButton = 140;
inline constexpr INT16 kLinkTrayCombo = 150;
inline constexpr INT16 kLinkFormCombo = 151;
inline constexpr INT16 kLinkMediaCombo = 152;
inline constexpr INT16 kLinkResetButton = 153;

// The row {0, 0} ends this table and those below, since a pointer to the first entry carries no
// length. Id 0 therefore can't be given to a control.
inline const GWrapper::ControlEntry kJpegControls[] = {{kJpegBox, -1}, {0, 0}};
inline const GWrapper::ControlEntry kFeederControls[] = {{kFeederBox, -1}, {0, 0}};
inline const GWrapper::ControlEntry kAccessoryControls[] = {
    {kAccessoryBox, -1}, {kAccessoryFirst, -1}, {kAccessorySecond, -1}, {0, 0}};
inline const GWrapper::ControlEntry kUnitControls[] = {{kUnitCombo, -1}, {0, 0}};
// The bare numbers 110, 111 and 113 are the static texts around the two combos. They have no
// constant but must match the template rows with the same ids.
inline const GWrapper::ControlEntry kBinControls[] = {
    {110, -1}, {111, -1}, {kBinCombo, -1}, {113, -1}, {kSecondBinCombo, -1}, {0, 0}};
inline const GWrapper::ControlEntry kMemoryControls[] = {{kMemoryCombo, -1}, {0, 0}};
inline const GWrapper::ControlEntry kDimmControls[] = {
    {130, -1}, {kDimmBox, -1}, {kDimmButton, -1}, {0, 0}};
inline const GWrapper::ControlEntry kLightsControls[] = {{kLightsButton, -1}, {0, 0}};
inline const GWrapper::ControlEntry kLinkControls[] = {{kLinkTrayCombo, -1},
                                                       {kLinkFormCombo, -1},
                                                       {kLinkMediaCombo, -1},
                                                       {kLinkResetButton, -1},
                                                       {0, 0}};

// The page holding every pair (labels ours).
inline std::vector<BYTE> testPageTemplate() {
    // Each row gives id, window class (0x80 button, 0x82 static, 0x85 combo box), style, text,
    // then x, y, width and height. WS_GROUP on the first radio button starts the group in which
    // choosing one button clears the other. A combo's height of 60 includes its dropped list, so
    // rows may seem to overlap: kBinCombo starts at 16 and kSecondBinCombo at 32. The escape \xB3
    // ends at the y, which is no hex digit.
    return templateBytes(
        "Opcje dodatkowe",
        {{kJpegBox, 0x80, BS_AUTOCHECKBOX, "Kompresja JPEG", 4, 4, 90, 10},
         {kFeederBox, 0x80, BS_AUTOCHECKBOX, "Podajnik kopert", 4, 16, 90, 10},
         {kAccessoryBox, 0x80, BS_AUTOCHECKBOX, "Taca dodatkowa", 4, 28, 90, 10},
         {kAccessoryFirst, 0x80, BS_AUTORADIOBUTTON | WS_GROUP, "Typ 1", 14, 40, 36, 10},
         {kAccessorySecond, 0x80, BS_AUTORADIOBUTTON, "Typ 2", 54, 40, 36, 10},
         {kUnitCombo, 0x85, CBS_DROPDOWNLIST, "", 4, 54, 90, 60},
         {110, 0x82, 0, "Pojemnik:", 100, 4, 96, 10},
         {111, 0x82, 0, "", 100, 14, 4, 4},
         {kBinCombo, 0x85, CBS_DROPDOWNLIST, "", 100, 16, 96, 60},
         {113, 0x82, 0, "", 100, 30, 4, 4},
         {kSecondBinCombo, 0x85, CBS_DROPDOWNLIST, "", 100, 32, 96, 60},
         {kMemoryCombo, 0x85, CBS_DROPDOWNLIST, "", 100, 48, 96, 60},
         {130, 0x82, 0, "Modu\xB3y DIMM", 4, 70, 60, 10},
         {kDimmBox, 0x80, BS_AUTOCHECKBOX, "Zainstalowane", 4, 82, 70, 10},
         {kDimmButton, 0x80, BS_PUSHBUTTON, "Konfiguruj...", 76, 80, 56, 14},
         {kLightsButton, 0x80, BS_PUSHBUTTON, "Kontrolki", 140, 80, 56, 14},
         {kLinkTrayCombo, 0x85, CBS_DROPDOWNLIST, "", 100, 62, 30, 60},
         {kLinkFormCombo, 0x85, CBS_DROPDOWNLIST, "", 132, 62, 30, 60},
         {kLinkMediaCombo, 0x85, CBS_DROPDOWNLIST, "", 164, 62, 32, 60},
         {kLinkResetButton, 0x80, BS_PUSHBUTTON, "Zeruj", 66, 68, 30, 11}});
}

} // namespace unplaced
