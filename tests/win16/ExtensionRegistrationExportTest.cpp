/*
 * Drives the exported QXDRV_REGISTEREXTENSION against a sample printer and checks its numeric
 * answers together with the messages left in the platform's window log. Each case runs install
 * first, which completes the printer's tree and then installs the data file. A successful
 * registration outlasts its call, so the calls within a case build on one another and their order
 * matters.
 */
#include "command/GPeripheral.h"
#include "driver/ExtensionStoredLists.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "platform/win16/WindowFunctions.h"
#include "platform/win16/gdi/DriverEntryPoints.h"
#include "tests/support/AttributeBuilders.h"
#include "tests/support/ExtensionModuleStandIn.h"
#include "tests/win16/ConfigurationFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class ExtensionRegistrationExport : public ConfigurationTest {
protected:
    // The sample printer with extensions switched to `enabled` and empty stored lists.
    void install(std::optional<std::int16_t> enabled) {
        auto* printer = dynamic_cast<GPeripheral*>(root->findById(kPrinterPeripheralId));
        // A failed ASSERT returns from install only; the calling test carries on with whatever was
        // set up so far.
        ASSERT_NE(printer, nullptr);
        if (enabled) {
            // Without a value, setting 984 is not added here and a query by empty name answers 0;
            // with 3 inserted, the query answers 3.
            printer->configuration()->insert(new GValueAttribute(*enabled, 984));
        }
        MPersistent* document = printer->configuration()->findById(kBaseTemplateId);
        ASSERT_NE(findSetting(document, kFurtherSettingsId), nullptr);
        findSetting(document, kFurtherSettingsId)->insert(node(kExtensionRegistrationsId));
        document->insert(node(kExtensionDataId, {node(kExtensionDataListId)}));
        // Comes after every insertion, so that data taken from the tree includes the new nodes.
        installDataFile("Test Model", sample::kDataFileName);
    }
    static long announced() {
        // rfind from position 0 matches only at the start of a line, so whatever follows the
        // prefix is ignored.
        return std::count_if(
            platform::windowLog().begin(), platform::windowLog().end(),
            [](const std::string& line) { return line.rfind("SendMessage 65535 27 ", 0) == 0; });
    }
};

TEST_F(ExtensionRegistrationExport, AnEmptyNameAnswersTheSwitchAndASwitchedOffDriverAnswers5) {
    install(std::nullopt);
    EXPECT_EQ(QXDRV_REGISTEREXTENSION("Office", "LPT1:", "", 0), 0);
    EXPECT_EQ(QXDRV_REGISTEREXTENSION("Office", "LPT1:", "ext.dll", 0), 5);
    EXPECT_EQ(QXDRV_REGISTEREXTENSION(nullptr, "LPT1:", "ext.dll", 0), 1) << "no query driver";
}

TEST_F(ExtensionRegistrationExport, ARegistrationIsStoredAndAnnouncedAndAnUnregistrationUndoesIt) {
    install(3);
    EXPECT_EQ(QXDRV_REGISTEREXTENSION("Office", "LPT1:", nullptr, 0), 3);
    // The switch query above passes a null name and needs no module; the registration below names
    // this one.
    ExtensionModuleStandIn module("ext.dll");
    EXPECT_EQ(QXDRV_REGISTEREXTENSION("Office", "LPT1:", "ext.dll", 0), 0);
    EXPECT_EQ(announced(), 1);
    EXPECT_EQ(QXDRV_REGISTEREXTENSION("Office", "LPT1:", "ext.dll", 0), extension::kNameTaken)
        << "the next query driver reads the stored registration";
    // The count is still 1: a refused registration sends no message.
    EXPECT_EQ(announced(), 1);
    // The last argument picks the action: 0 registers, 1 unregisters. A second unregistration
    // finds nothing left to undo.
    EXPECT_EQ(QXDRV_REGISTEREXTENSION("Office", "LPT1:", "ext.dll", 1), 0);
    EXPECT_EQ(QXDRV_REGISTEREXTENSION("Office", "LPT1:", "ext.dll", 1), extension::kNotRegistered);
    EXPECT_EQ(QXDRV_REGISTEREXTENSION("Office", "LPT1:", "..\\ext.dll", 0), extension::kMissing);
}

} // namespace
