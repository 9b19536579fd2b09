// The printer model list and the installable input options of "Konfiguruj" over the sample
// sheet: the variants listed from the device data's bundles, a variant's bundle copied into the
// settings in its order, the user's own configuration, the duplex unit and the optional paper
// source unit.
#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "platform/win16/DialogRenderer.h"
#include "tests/support/AttributeBuilders.h"
#include "tests/support/UiPictures.h"
#include "tests/ui/OptionPageFixture.h"
#include "ui/BundleMembers.h"
#include "ui/GBaseModelFeature.h"
#include "ui/GBaseModelWrapper.h"
#include "ui/GLargeInputUnitFeature.h"
#include "ui/GLargeInputUnitWrapper.h"
#include "ui/GMarbonisDuplexerUnitFeature.h"
#include "ui/GMarbonisDuplexerUnitWrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The tests drive the model, duplex unit and input unit wrappers on page 7000 and check what each
// choice leaves in the sheet's settings. A choice is made as a user would make it: the control is
// changed, the wrapper is notified, and its feature writes the settings. Model variants come from
// bundles in the device data, while the user's own configuration is an entry in the settings that
// is both read and written. The order of steps matters, because refreshing the model wrapper can
// itself change settings or that entry.
constexpr INT16 kModelCombo = 7013;
constexpr INT16 kDuplexBox = 7039;
constexpr INT16 kUnitCombo = 7037;

class ConfigureModelTest : public OptionPageTest {
protected:
    // The installed options the sample leaves to the print path's configuration (manual
    // two-sided printing off) and the document's two-sided mode and tray.
    void SetUp() override {
        OptionPageTest::SetUp();
        // Starts manual two-sided printing at 0, so a test can tell when a bundle raises it to 3
        // and when removing the duplex unit has to make the document one-sided.
        installed().insert(value(kManualDuplexEnabledId, 0));
        setSetting(kDuplexId, 2);
        setSetting(kPaperSourceId, 4);
        openPage(7000);
    }
    MPersistent& installed() { return *findSetting(&sheet.settings(), kInstalledOptionsId); }
    MPersistent& variants() { return *findSetting(&sheet.deviceData(), kNamedEntriesId); }
    // The user's entry of the sample's status list.
    MPersistent& userEntry() {
        return *bundleNamed(findSetting(&sheet.settings(), kConfigurationStatusListId), 14118);
    }
    std::string textSetting(std::int32_t key) {
        // The starting text shows up in a failed comparison if the accessor fills nothing in,
        // which keeps a missing string apart from one that is present but empty.
        std::string v = "(none)";
        sheet.guardian().settingsAccessor().getString(key, v);
        return v;
    }
    // Comparable by name and data together, so a whole list can be checked in one expectation,
    // including its order.
    struct Item {
        std::string name;
        LONG data;
        bool operator==(const Item&) const = default;
    };
    std::vector<Item> items(INT16 id) {
        std::vector<Item> found;
        const HWND combo = GetDlgItem(page_, id);
        for (LONG i = 0; i < SendMessage(combo, CB_GETCOUNT, 0, 0); ++i) {
            // CB_GETLBTEXTLEN does not count the terminating zero, so one byte is added for it.
            std::vector<char> name(
                static_cast<std::size_t>(SendMessage(combo, CB_GETLBTEXTLEN, WORD(i), 0) + 1));
            // The message carries its buffer as a far reference in lParam; the reference has to
            // stay in scope until CB_GETLBTEXT has filled the buffer.
            const ScopedFarReference reference(name.data(), kMessageTextKind, name.size());
            SendMessage(combo, CB_GETLBTEXT, WORD(i), reference.lParam());
            found.push_back({name.data(), SendMessage(combo, CB_GETITEMDATA, WORD(i), 0)});
        }
        return found;
    }
    // Selects the item with the datum and tells the wrapper.
    std::int16_t choose(GWrapper& wrapper, INT16 id, LONG data) {
        const HWND combo = GetDlgItem(page_, id);
        for (LONG i = 0; i < SendMessage(combo, CB_GETCOUNT, 0, 0); ++i) {
            if (SendMessage(combo, CB_GETITEMDATA, WORD(i), 0) == data) {
                // CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so the wrapper is notified by
                // hand after the loop. If no item has the datum, the old selection stays and the
                // notification still goes out.
                SendMessage(combo, CB_SETCURSEL, WORD(i), 0);
            }
        }
        return notifyCommand(wrapper, id, CBN_SELCHANGE);
    }
    // Returns the wrapper already refreshed. That refresh acts on the stored model, so a test that
    // needs a particular setting afterwards writes it after this call.
    std::unique_ptr<GBaseModelWrapper> modelWrapper() {
        auto wrapper = std::make_unique<GBaseModelWrapper>(new GBaseModelFeature(sheet.guardian()),
                                                           GBaseModelWrapper::kControls);
        wrapper->setDialog(page_);
        wrapper->refresh(1);
        return wrapper;
    }
};

const std::vector<std::string> kVariantNames = {"QX Lumotype K4410", "QX Lumotype K4410d",
                                                "QX Lumotype K4410n", "QX Lumotype K4410dn",
                                                "QX Lumotype K4410x"};

TEST_F(ConfigureModelTest, TheVariantsOfTheDeviceDataAreListedByPosition) {
    auto wrapper = modelWrapper();
    // Names follow the order of the bundles, but the ids are not consecutive: the fourth name has
    // 8006, not 8004.
    EXPECT_EQ(items(kModelCombo), (std::vector<Item>{{kVariantNames[0], 8001},
                                                     {kVariantNames[1], 8002},
                                                     {kVariantNames[2], 8003},
                                                     {kVariantNames[3], 8006},
                                                     {kVariantNames[4], 8007}}))
        << "the landed entries take no position; the sixth is not listed";
    EXPECT_EQ(SendMessage(GetDlgItem(page_, kModelCombo), CB_GETCURSEL, 0, 0), 0)
        << "the sample's 8001";
}

TEST_F(ConfigureModelTest, ARecordWithoutANameTakesNoPositionAndTheUsersEntryNeedsItsText) {
    // A record of a name id the string table lacks, first: the next one still gets 8001.
    MPersistent& list = variants();
    std::vector<MPersistent*> kept;
    // Takes out the records with id 0 one at a time until none is left. removeById hands each one
    // over, so the pointers are kept and inserted again below in the same order.
    while (MPersistent* member = list.removeById(0)) {
        kept.push_back(member);
    }
    // With this record in front, the first real variant would get 8002 if unnamed records were
    // counted; the check below expects it to keep 8001.
    list.insert(node(0, {value(kModelBundleId, 9999)}));
    for (MPersistent* member : kept) {
        list.insert(member);
    }
    auto wrapper = modelWrapper();
    ASSERT_EQ(items(kModelCombo).size(), 5u);
    EXPECT_EQ(items(kModelCombo)[0], (Item{kVariantNames[0], 8001}));
    // The user's entry is listed once its text is filled.
    findSettingAs<GStringAttribute>(&userEntry(), kEntryNameId)->setValue("Moja");
    // The wrapper rebuilds its list on refresh, so the user's entry appears now, after the five
    // variants at position 5. It is shown under a fixed resource text, not under the name just
    // filled in.
    wrapper->refresh(1);
    ASSERT_EQ(items(kModelCombo).size(), 6u);
    EXPECT_EQ(items(kModelCombo)[5], (Item{"Skonfigurowane przez u\xBFytkownika", 14118}));
}

TEST_F(ConfigureModelTest, ChoosingAVariantCopiesItsBundleInOrder) {
    auto wrapper = modelWrapper();
    // Opens a batch so that changedKeys reports exactly what the choice writes, in the order of
    // writing. It starts after the wrapper's first refresh, whose own changes must not be counted.
    sheet.guardian().beginChanges(1);
    EXPECT_EQ(choose(*wrapper, kModelCombo, 8007), 1);
    const std::vector<std::int32_t> expected = {
        kModelBundleId,     kWorkSpaceInstalledId, kInstalledMemoryId, kTrayDeviceNameId,
        kPaperSourceId,     kOtherSourceId,        kLastPageSourceId,  kFrontCoverSourceId,
        kBackCoverSourceId, kDuplexUnitInstalledId};
    std::vector<std::int32_t> changed = sheet.guardian().changedKeys();
    // Keys with the bit 0x40000000 are dropped, so the comparison covers just the plain option
    // keys.
    changed.erase(std::remove_if(changed.begin(), changed.end(),
                                 [](std::int32_t key) { return (key & 0x40000000) != 0; }),
                  changed.end());
    EXPECT_EQ(changed, expected)
        << "245 is 3 and 976 is 0 already; the different first page is 0 too";
    EXPECT_EQ(setting(kModelBundleId), 8007);
    // SetUp left this at 0 and it is missing from the changed keys, so it had already become 3
    // when the wrapper was built and the choice found nothing to change.
    EXPECT_EQ(setting(kManualDuplexEnabledId), 3);
    EXPECT_EQ(setting(kWorkSpaceInstalledId), 3800);
    EXPECT_EQ(setting(kInstalledMemoryId), 96);
    EXPECT_EQ(textSetting(kTrayDeviceNameId), "XXXX1");
    for (const std::int32_t tray : {kPaperSourceId, kOtherSourceId, kLastPageSourceId,
                                    kFrontCoverSourceId, kBackCoverSourceId}) {
        EXPECT_EQ(setting(tray), 19) << tray;
    }
    EXPECT_EQ(setting(kDuplexUnitInstalledId), 1);
    EXPECT_EQ(setting(kSettingPresetChoiceId), 8001) << "left alone for 8007";
    EXPECT_EQ(sheet.driver().applied.size(), 2u) << "by the unit and by the model";
    sheet.guardian().endChanges();

    EXPECT_EQ(choose(*wrapper, kModelCombo, 8002), 1);
    // The bundle of 8002 brings an empty tray name, which must replace the XXXX1 left by 8007 and
    // not merely be skipped.
    EXPECT_EQ(textSetting(kTrayDeviceNameId), "");
    EXPECT_EQ(setting(kInstalledMemoryId), 32);
    // Cleared first, since the value was 8001 all along and the next check would otherwise pass
    // without any write.
    setSetting(kSettingPresetChoiceId, 0);
    choose(*wrapper, kModelCombo, 8001);
    EXPECT_EQ(setting(kSettingPresetChoiceId), 8001);
    EXPECT_EQ(setting(kDuplexUnitInstalledId), 0);
}

TEST_F(ConfigureModelTest, ABundleWithoutAnOptionLeavesItAndNoSelectionChoosesNothing) {
    // removeById gives up ownership of the member, so the test deletes it. The bundle of 8001 now
    // says nothing about the duplex unit.
    delete bundleNamed(&variants(), 8001)->removeById(kDuplexUnitInstalledId);
    auto wrapper = modelWrapper();
    // Set to 1 because an intact 8001 bundle would bring 0, as the previous test shows; a 1 that
    // survives proves the option was left alone.
    setSetting(kDuplexUnitInstalledId, 1);
    choose(*wrapper, kModelCombo, 8001);
    EXPECT_EQ(setting(kDuplexUnitInstalledId), 1);
    setSetting(kManualDuplexEnabledId, 0);
    // Position -1 clears the selection, so readControls finds no item whose data it could use.
    SendMessage(GetDlgItem(page_, kModelCombo), CB_SETCURSEL, WORD(-1), 0);
    sheet.guardian().beginChanges(1);
    wrapper->readControls();
    EXPECT_EQ(sheet.guardian().changedKeys(),
              (std::vector<std::int32_t>{kModelBundleId, kManualDuplexEnabledId}));
    // Without a selection a model id is still written, 7, which is none of the listed variants.
    // Only this key and the manual duplex option change, and no bundle is copied.
    EXPECT_EQ(setting(kModelBundleId), 7);
    sheet.guardian().endChanges();
}

TEST_F(ConfigureModelTest, TheUsersConfigurationIsRecordedAndRestored) {
    MPersistent& entry = userEntry();
    // The first element is spelled out as a pair so that the list's type can be deduced; the bare
    // braces after it then convert to that type.
    for (const auto& [key, v] : {std::pair{kDuplexUnitInstalledId, 1},
                                 {kInstalledMemoryId, 160},
                                 {kWorkSpaceInstalledId, 7000}}) {
        entry.insert(value(key, static_cast<std::int16_t>(v)));
    }
    entry.insert(text(kTrayDeviceNameId, "Tray3_500"));
    GBaseModelFeature feature(sheet.guardian());
    // Choosing 14118 copies the options out of the user's entry into the settings, the same way a
    // variant's bundle is copied.
    feature.setValue(14118);
    EXPECT_EQ(setting(kDuplexUnitInstalledId), 1);
    EXPECT_EQ(setting(kInstalledMemoryId), 160);
    EXPECT_EQ(setting(kWorkSpaceInstalledId), 7000);
    EXPECT_EQ(textSetting(kTrayDeviceNameId), "Tray3_500");
    // A refresh while the user's configuration is chosen records the options into it first.
    setSetting(kInstalledMemoryId, 64);
    auto wrapper = modelWrapper();
    std::int32_t recorded = 0;
    // Reads the entry itself and not the sheet's settings, so the 64 can only be there if the
    // refresh recorded it. The entry held 160 before.
    GSettingsAccessor(&entry, nullptr).getInt(kInstalledMemoryId, recorded);
    EXPECT_EQ(recorded, 64);
    EXPECT_EQ(SendMessage(GetDlgItem(page_, kModelCombo), CB_GETCURSEL, 0, 0), 5)
        << "its text filled now, it is listed and selected";
    // A stored model naming no variant selects and applies nothing.
    setSetting(kModelBundleId, 4242);
    wrapper->refresh(1);
    // CB_GETCURSEL gives -1 when nothing is selected, so the earlier selection at position 5 has
    // not survived the refresh.
    EXPECT_EQ(SendMessage(GetDlgItem(page_, kModelCombo), CB_GETCURSEL, 0, 0), -1);
}

TEST_F(ConfigureModelTest, RemovingTheDuplexUnitMakesTheDocumentOneSidedWithoutManualDuplex) {
    GMarbonisDuplexerUnitWrapper wrapper(new GMarbonisDuplexerUnitFeature(sheet.guardian()),
                                         GMarbonisDuplexerUnitWrapper::kControls);
    wrapper.setDialog(page_);
    setSetting(kDuplexUnitInstalledId, 1);
    wrapper.refresh(1);
    EXPECT_TRUE(isChecked(kDuplexBox));
    setSetting(kManualDuplexEnabledId, 3);
    // CheckDlgButton changes the tick without sending BN_CLICKED, so the click is reported to the
    // wrapper separately.
    CheckDlgButton(page_, kDuplexBox, 0);
    notifyCommand(wrapper, kDuplexBox, BN_CLICKED);
    EXPECT_EQ(setting(kDuplexUnitInstalledId), 0);
    // Removing the unit keeps two-sided mode 2 while manual duplex is 3. The second click below
    // repeats the removal with manual duplex at 0, and only then does the mode fall to 0.
    EXPECT_EQ(setting(kDuplexId), 2) << "manual two-sided printing allowed";
    setSetting(kManualDuplexEnabledId, 0);
    notifyCommand(wrapper, kDuplexBox, BN_CLICKED);
    EXPECT_EQ(setting(kDuplexId), 0);
    setSetting(kDuplexUnitInstalledId, 2);
    wrapper.refresh(1);
    EXPECT_FALSE(isChecked(kDuplexBox)) << "ticked exactly for 1";
}

TEST_F(ConfigureModelTest, TheOptionalUnitsAreListedAndChoosingOneResetsTheTrays) {
    GLargeInputUnitWrapper wrapper(new GLargeInputUnitFeature(sheet.guardian()),
                                   GLargeInputUnitWrapper::kControls);
    wrapper.setDialog(page_);
    wrapper.refresh(1);
    // The item data is the position in the list of units, with 0 for no unit. A unit without a
    // text of its own in the string table, such as Tray3_500, is listed under its device name.
    EXPECT_EQ(items(kUnitCombo),
              (std::vector<Item>{
                  {"(Brak)", 0}, {"Tray3_500", 1}, {"Podajnik QX na 250 arkuszy papieru", 2}}))
        << "the output side and the input side are not optional units";
    EXPECT_EQ(SendMessage(GetDlgItem(page_, kUnitCombo), CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(choose(wrapper, kUnitCombo, 2), 1);
    EXPECT_EQ(textSetting(kTrayDeviceNameId), "XXXX1");
    EXPECT_EQ(setting(kPaperSourceId), 19);
    EXPECT_EQ(setting(kOtherSourceId), 19);
    // Moves one tray away from 19, so that choosing the same unit again would be noticed if it
    // reset the trays.
    setSetting(kPaperSourceId, 4);
    choose(wrapper, kUnitCombo, 2);
    EXPECT_EQ(setting(kPaperSourceId), 4) << "the same unit again changes no tray";
    // Going back to no unit counts as a change: the device name is emptied and the tray set to 4
    // above returns to 19.
    choose(wrapper, kUnitCombo, 0);
    EXPECT_EQ(textSetting(kTrayDeviceNameId), "");
    EXPECT_EQ(setting(kPaperSourceId), 19);
    // Only a changed selection is acted on; merely opening the list is answered with 0.
    EXPECT_EQ(notifyCommand(wrapper, kUnitCombo, CBN_DROPDOWN), 0);
    // The name of a unit the printer no longer has selects nothing new.
    findSettingAs<GStringAttribute>(&sheet.settings(), kTrayDeviceNameId)->setValue("Gone");
    wrapper.refresh(1);
    // Position 0 is what the last choice left selected, and a stored name that matches no unit
    // does not move it.
    EXPECT_EQ(SendMessage(GetDlgItem(page_, kUnitCombo), CB_GETCURSEL, 0, 0), 0);
}

TEST_F(ConfigureModelTest, WithoutDeviceListsOnlyNoUnitIsOffered) {
    delete sheet.deviceData().removeById(kPaperHandlingDevicesId);
    GLargeInputUnitFeature feature(sheet.guardian());
    std::vector<std::string> texts;
    std::vector<std::string> names;
    // The result is false because there are no device lists, yet both vectors still get the entry
    // for no unit, so they stay parallel and a combo box has something to show.
    EXPECT_FALSE(feature.unitList(texts, names));
    EXPECT_EQ(texts, (std::vector<std::string>{"(Brak)"}));
    EXPECT_EQ(names, (std::vector<std::string>{""}));
    EXPECT_EQ(GLargeInputUnitFeature::unitNameStringId("Tray3_500"), -1);
}

TEST_F(ConfigureModelTest, TheConfigurePageAfterChoosingTheLargestVariant) {
    auto model = modelWrapper();
    GMarbonisDuplexerUnitWrapper duplex(new GMarbonisDuplexerUnitFeature(sheet.guardian()),
                                        GMarbonisDuplexerUnitWrapper::kControls);
    GLargeInputUnitWrapper unit(new GLargeInputUnitFeature(sheet.guardian()),
                                GLargeInputUnitWrapper::kControls);
    // These two are filled before the model is chosen, so their controls are out of date
    // afterwards until the refresh below.
    for (GWrapper* wrapper : std::vector<GWrapper*>{&duplex, &unit}) {
        wrapper->setDialog(page_);
        wrapper->refresh(1);
    }
    // Only the model is chosen here. The ticked duplex box and the selected 250-sheet unit must
    // both follow from the settings that the bundle of 8007 writes.
    choose(*model, kModelCombo, 8007);
    for (GWrapper* wrapper : std::vector<GWrapper*>{model.get(), &duplex, &unit}) {
        wrapper->refresh(0);
    }
    EXPECT_EQ(windowText(GetDlgItem(page_, kModelCombo)), "QX Lumotype K4410x");
    EXPECT_TRUE(isChecked(kDuplexBox));
    EXPECT_EQ(windowText(GetDlgItem(page_, kUnitCombo)), "Podajnik QX na 250 arkuszy papieru");
    EXPECT_TRUE(renderWindowToPng(page_, (uiPictureFolder() / "configure-model.png").string()));
}

} // namespace
