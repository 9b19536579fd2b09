// The page "Efekty" of the dialogs library in the common controls' sheet, holding the scale and
// the print-on-another-paper option, driven by a script as a person would: the settings it
// leaves are what the printed check hands to the sample job ("--set 270=1 --set 272=23").
#include "dialogs/GUIPropertyPage.h"
#include "foundation/SettingIds.h"
#include "platform/win16/DialogScript.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/MessageRecords.h"
#include "platform/win16/PropertySheet.h"
#include "tests/dialogs/DialogFixture.h"
#include "ui/GCustomFeature.h"
#include "ui/GFitToLetterFeature.h"
#include "ui/GFitToLetterWrapper.h"
#include "ui/GScaleFeature.h"
#include "ui/GScaleWrapper.h"
#include "ui/UiPageRecord.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

class EffectsResizeScriptTest : public DialogTest {
protected:
    // The page with its two pairs, in a sheet of its own, after the script: 1 OK, 0 Cancel.
    INT16 show(const std::vector<std::string>& script) {
        FARREF array = uipage::newPageArray(1, 0);
        std::size_t count = 0;
        std::uint8_t* entries = uipage::pageEntries(array, count);
        INT16 result = -1;
        {
            GUIPropertyPage page(entries, resourceInstance(), 6000, *guardian, 1, 100);
            page.addWrapper(new GFitToLetterWrapper(new GFitToLetterFeature(*guardian),
                                                    new GCustomFeature(*guardian),
                                                    GFitToLetterWrapper::kControls));
            page.addWrapper(
                new GScaleWrapper(new GScaleFeature(*guardian), GScaleWrapper::kControls));
            std::vector<ScriptAction> actions;
            for (const std::string& line : script) {
                std::string error;
                actions.push_back(*parseScriptAction(line, error));
            }
            addScriptActions(actions);
            FarReferenceTable& table = FarReferenceTable::global();
            PropertySheetHeader header;
            header.flags = PSH_PROPSHEETPAGE;
            header.pageCount = 1;
            header.pages = table.add(entries, kPropertySheetPageKind, kPropertySheetPageSize);
            std::array<BYTE, kPropertySheetHeaderSize> bytes = propertySheetHeaderBytes(header);
            const ScopedFarReference reference(bytes.data(), kPropertySheetHeaderKind,
                                               bytes.size());
            result = PropertySheet(DWORD(reference.lParam()));
            table.remove(header.pages);
        }
        uipage::deletePageArray(array);
        return result;
    }
    std::int32_t setting(std::int32_t key) {
        std::int32_t value = -99;
        guardian->settingsAccessor().getInt(key, value);
        return value;
    }
};

TEST_F(EffectsResizeScriptTest, PrintingTheDocumentOnA4IsWhatTheSheetWrites) {
    sheet.driver().paperNames = {{1, "Letter"}, {23, "A4"}};
    ASSERT_EQ(setting(kPaperSizeId), 1) << "the sample document on Letter";
    EXPECT_EQ(show({"set 6024 1", "set 6033 A4", "click 1"}), 1);
    EXPECT_TRUE(scriptErrors().empty()) << scriptErrors().front();
    EXPECT_EQ(setting(kFitToSizeId), 1);
    EXPECT_EQ(setting(kSecondPaperSizeId), 23);
    EXPECT_EQ(setting(kScaleId), 100) << "the implied scale is shown, not stored";
}

} // namespace
