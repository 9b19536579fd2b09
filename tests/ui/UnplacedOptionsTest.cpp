// The option models no page of the driver places, on a small page of their own over the sample
// sheet: the JPEG and envelope feeder boxes, the accessory tray, the output unit and bin lists,
// the memory sizes, the font DIMMs and the printer-lights button; and the quick-set pool's
// validity tests.
#include "driver/MassStorageFonts.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/SettingIds.h"
#include "media/GBin.h"
#include "media/GFormToTrayDatabase.h"
#include "media/GPaperHandlingDevice.h"
#include "media/GTray.h"
#include "platform/win16/DialogRenderer.h"
#include "platform/win16/MessageBoxes.h"
#include "platform/win16/Modules.h"
#include "tests/support/UiPictures.h"
#include "tests/support/UnplacedOptionsPage.h"
#include "tests/ui/WrapperPage.h"
#include "ui/GAccessoryTrayFeature.h"
#include "ui/GAccessoryTrayWrapper.h"
#include "ui/GDestinationBinFeature.h"
#include "ui/GDestinationBinWrapper.h"
#include "ui/GDestmapFeature.h"
#include "ui/GEnvFeederFeature.h"
#include "ui/GEnvFeederWrapper.h"
#include "ui/GFormToTrayLinkFeature.h"
#include "ui/GFormToTrayLinkWrapper.h"
#include "ui/GJPEGFeature.h"
#include "ui/GJPEGWrapper.h"
#include "ui/GKVWDIMMInstalledFeature.h"
#include "ui/GKVWDIMMInstalledWrapper.h"
#include "ui/GMailboxUnitFeature.h"
#include "ui/GMailboxUnitWrapper.h"
#include "ui/GModalRunner.h"
#include "ui/GPrinterLightsFeature.h"
#include "ui/GPrinterLightsWrapper.h"
#include "ui/GStlheadDWSFeature.h"
#include "ui/GStlheadDWSWrapper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace platform;
using namespace unplaced;

namespace {

// A device of one variant (key 1) holding a bin per id; the default variant is `defaultKey`
// (a second variant holding the same bins when it is 2).
GPaperHandlingDevice* outputDevice(const std::string& name, std::int16_t optional,
                                   std::int16_t installed, const std::vector<std::int16_t>& bins,
                                   std::uint16_t defaultKey = 1) {
    auto* made = new GPaperHandlingDevice(name, GPaperHandlingDevice::kOutputDevice, optional,
                                          installed, 1, 0, 0);
    // With defaultKey 2 the keys 1 and 2 both get a variant. Each variant gets GBin objects of its
    // own, so the two share none.
    for (std::uint16_t key = 1; key <= defaultKey; ++key) {
        auto* variant = new GAttributeComposite(0);
        for (const std::int16_t bin : bins) {
            variant->insert(new GBin("", bin, 0));
        }
        made->insertMember(key, GCountedSmrtPtr<MPersistent>(variant));
    }
    // Set after the loop, when the member under this key exists.
    made->setDefaultMember(defaultKey);
    return made;
}

// Takes the place of a real dialog: each run is counted and answered with IDOK at once, so no test
// waits for input. It keeps a reference, so the counter has to be declared before the wrapper that
// holds the dialog and thus outlive it.
class CountingDialog : public GModalRunner {
public:
    explicit CountingDialog(int& runs) : runs_(runs) {}
    std::int16_t doModal(HWND, std::int16_t) override {
        ++runs_;
        return IDOK;
    }

private:
    int& runs_;
};

// Puts wrappers on a real dialog page over the sample sheet. A test first prepares settings and
// device data, then builds its wrappers and calls openTestPage, which fills the controls from that
// data. After that it either changes a control and calls readControls, or sends the command
// through clickOn or selectItem, and checks the settings with value() and text().
class UnplacedOptionsTest : public WrapperPage {
protected:
    void SetUp() override {
        WrapperPage::SetUp();
        ModuleImage image;
        image.resources[{RT_DIALOG, kTestPage}] = testPageTemplate();
        // The page template lives in a module of its own, and CreateDialogParam finds it through
        // this handle.
        testModule_ = registerModule("UNPLACED.DLL", image);
    }

    HWND openTestPage(const std::vector<GWrapper*>& wrappers) {
        page_ = CreateDialogParam(testModule_, kTestPage, 0, procedure, 0);
        EXPECT_NE(page_, 0);
        ShowWindow(page_, SW_SHOW);
        // The dialog procedure is static and has no access to the fixture, so it reaches the
        // wrappers through this list. The list holds plain pointers: the wrappers must live as
        // long as the page can send commands.
        forwarded() = wrappers;
        for (GWrapper* wrapper : wrappers) {
            // The page must be known before refresh(1), which writes the feature's state into the
            // page's controls.
            wrapper->setDialog(page_);
            wrapper->refresh(1);
        }
        return page_;
    }
    // The first value under the key anywhere in the settings, else a new one at the root.
    void put(std::int32_t key, std::int16_t value) {
        if (!sheet.guardian().settingsAccessor().setInt(key, value)) {
            set(key, value);
        }
    }
    void setText(std::int32_t key, const char* text) {
        // The old attribute is taken out and deleted first, so that a second one under the same
        // key cannot hide the new text. When there was none, the delete gets null and does
        // nothing.
        delete sheet.settings().removeById(key);
        sheet.settings().insert(new GStringAttribute(text, key));
    }
    std::string text(std::int32_t key) {
        // A missing key shows up as "?", which keeps it apart from a stored empty text.
        std::string value = "?";
        sheet.guardian().settingsAccessor().getString(key, value);
        return value;
    }
    std::int32_t value(std::int32_t key) {
        // The fallback -99 is a value no test stores, so a missing key cannot pass for a real
        // setting.
        return sheet.guardian().settingsAccessor().getIntOr(key, -99);
    }
    // The output devices of the device data replaced by these.
    void setOutputDevices(std::initializer_list<GPaperHandlingDevice*> devices) {
        delete sheet.deviceData().removeById(kPaperHandlingDevicesId);
        auto* list = new GAttributeComposite(kPaperHandlingDevicesId);
        // An entry that is no device comes first in every list. Code that walks the devices has to
        // pass over it; the expected bins and units below contain no trace of it.
        list->insert(new GBin("not a device", 1, 0));
        for (GPaperHandlingDevice* device : devices) {
            list->insert(device);
        }
        sheet.deviceData().insert(list);
    }
    std::int16_t clickOn(GWrapper& wrapper, INT16 id) { return click(wrapper, page_, id); }
    // CB_SETCURSEL does not notify the parent, so the command is built by hand in the 16-bit
    // layout: the control id in wParam, the window in the low word of lParam and CBN_SELCHANGE in
    // the high word. The result is the wrapper's own answer.
    std::int16_t selectItem(GWrapper& wrapper, INT16 combo, LONG index) {
        SendMessage(GetDlgItem(page_, combo), CB_SETCURSEL, static_cast<WORD>(index), 0);
        return wrapper.onMessage(
            WM_COMMAND, static_cast<WORD>(combo),
            static_cast<LONG>((static_cast<std::uint32_t>(CBN_SELCHANGE) << 16) |
                              static_cast<std::uint16_t>(GetDlgItem(page_, combo))));
    }
    // The texts of the combo box in order; the selection kept.
    std::vector<std::string> items(INT16 combo) {
        const GDlgItem box(page_, combo);
        // The text can be read for the selected item alone, so the loop selects each item in turn
        // and the old selection is put back afterwards. With nothing selected this is -1, which
        // turns into 0xFFFF and clears the selection again.
        const LONG selection = box.comboGetCurSel();
        std::vector<std::string> texts;
        for (LONG i = 0; i < box.comboGetCount(); ++i) {
            box.comboSetCurSel(static_cast<WORD>(i));
            texts.push_back(selectedText(combo));
        }
        box.comboSetCurSel(static_cast<WORD>(selection));
        return texts;
    }
    std::string selectedText(INT16 combo) {
        std::string item;
        GDlgItem(page_, combo).comboSelectedText(item);
        return item;
    }
    bool isChecked(INT16 id) const { return IsDlgButtonChecked(page_, id) != 0; }
    bool isEnabled(INT16 id) const { return IsWindowEnabled(GetDlgItem(page_, id)) != 0; }

private:
    static BOOL procedure(HWND, UINT message, WORD wParam, LONG lParam) {
        if (message == WM_INITDIALOG) {
            return TRUE16;
        }
        if (message == WM_COMMAND) {
            // The first wrapper that owns the control id gets the command and the search ends
            // there, so the wrappers on one page need distinct ids. Commands for other ids are
            // left to the dialog's default handling.
            for (GWrapper* wrapper : forwarded()) {
                if (wrapper->hasControlId(static_cast<std::int16_t>(wParam))) {
                    wrapper->onMessage(message, wParam, lParam);
                    return TRUE16;
                }
            }
        }
        return FALSE16;
    }

    HANDLE16 testModule_ = 0;
};

// A refusal takes three things at once: kind 3, flag 0 and a name other than XXXX1. Each accepted
// case breaks one of them: kind 2, flag 1 or 2, or the name XXXX1 itself.
TEST(QuicksetValidityTest, OnlyAnAccessoryBinOtherThanTheLowerUnitsIsRefused) {
    struct Case {
        std::int16_t kind;
        const char* name;
        std::int16_t flag;
        std::int16_t usable;
    };
    for (const Case& c : {Case{3, "XXXX1", 0, 1}, Case{3, "", 0, 0}, Case{2, "", 0, 1},
                          Case{3, "", 1, 1}, Case{3, "Mailbox", 0, 0}, Case{3, "Mailbox", 2, 1}}) {
        EXPECT_EQ(destinationBinNameUsable(c.kind, c.name, c.flag), c.usable)
            << c.kind << " " << c.name << " " << c.flag;
    }
    EXPECT_EQ(quicksetTestNoArguments(), 1);
    // The arguments include both ends of the 16-bit range, to show that the answer 1 does not
    // depend on them.
    EXPECT_EQ(quicksetTestFiveArguments(-1, 0, 7, 32767, -32768), 1);
    EXPECT_EQ(quicksetTestThreeArguments(0, -5, 9), 1);
}

// The ids fall into runs, and the cases sit at their ends. 5 and 19 give the id plus 12, 41 and 70
// the id minus 11, 20 to 22 share the value 4, and 24, 30 and 39 share 3. The ids 4, 23, 40 and 71
// lie just outside the runs and give -1, as do 0 and a negative id.
TEST(DestinationBinValueTest, DeviceBinIdsMapToBinValues) {
    for (const auto& [id, value] : {std::pair<std::int16_t, std::int16_t>{1, 1},
                                    {2, 2},
                                    {3, 2},
                                    {4, -1},
                                    {5, 17},
                                    {19, 31},
                                    {20, 4},
                                    {21, 4},
                                    {22, 4},
                                    {23, -1},
                                    {24, 3},
                                    {30, 3},
                                    {39, 3},
                                    {40, -1},
                                    {41, 30},
                                    {70, 59},
                                    {71, -1},
                                    {0, -1},
                                    {-3, -1}}) {
        EXPECT_EQ(GDestinationBinFeature::binValue(id), value) << id;
    }
}

TEST_F(UnplacedOptionsTest, BinNamesFollowTheLeftBinsSideAndTheOutputDevices) {
    GDestinationBinFeature feature(sheet.guardian());
    EXPECT_EQ(feature.binNameId(2), 11201) << "213 absent reads 2";
    EXPECT_EQ(feature.binNameId(16), 11167);
    put(kOutputBinOptionId, 1);
    EXPECT_EQ(feature.binNameId(2), 11190);
    EXPECT_EQ(feature.binNameId(16), 11190);
    // Back to 2, which names the bins just as the absent option did; the loop below relies on this
    // setting.
    put(kOutputBinOptionId, 2);
    EXPECT_EQ(feature.binNameId(16), 11167);
    // From 16 to 27 the tested values give a name id of 11151 plus the value: 17 gives 11168 and
    // 27 gives 11178, while 28 is past the end. Value 4 has no name with the sample devices; the
    // loop after this one gives it one.
    for (const auto& [value, id] : {std::pair<std::int16_t, std::int32_t>{1, 11200},
                                    {3, 11202},
                                    {17, 11168},
                                    {27, 11178},
                                    {28, -1},
                                    {5, -1},
                                    {4, -1}}) {
        EXPECT_EQ(feature.binNameId(value), id) << value;
    }
    // The name of value 4 depends on which of the bins 20 to 22 a device holds: all three, the
    // first and the last, or 20 alone. The first element spells out the pair type, and the shorter
    // braces after it are converted to that type.
    for (const auto& [bins, id] : {std::pair{std::vector<std::int16_t>{20, 22}, 11163},
                                   {{20, 21, 22}, 11162},
                                   {{20}, 11164}}) {
        setOutputDevices({outputDevice("Finisher", 1, 0, bins)});
        EXPECT_EQ(feature.binNameId(4), id) << "not installed still counts";
    }
}

// Traced: the main device gives 1 for bin 1, drops 2 and has no value for 23 and 40. Mailbox gives
// 3 for bin 24 and holds back 17 for bin 5. Stacker is not installed. Side gives 2 for bin 3 and
// 30 for bin 41. The held back 17 comes last, which makes 1, 3, 2, 30, 17.
TEST_F(UnplacedOptionsTest, TheBinListKeepsWalkingOrderWithLateBinsAtTheEnd) {
    setText(kBinDeviceNameId, "");
    setOutputDevices({outputDevice("Output", 0, 1, {1, 2, 23, 40}),
                      outputDevice("Mailbox", 1, 1, {5, 24}, 2),
                      outputDevice("Stacker", 1, 0, {21}), outputDevice("Side", 1, 1, {3, 41})});
    GDestinationBinFeature feature(sheet.guardian());
    std::vector<std::int16_t> values;
    std::vector<std::string> names;
    feature.binList(values, names);
    EXPECT_EQ(values, (std::vector<std::int16_t>{1, 3, 2, 30, 17}))
        << "left bin of the main device skipped without a unit; bin 5 of a second-variant "
           "device last; uninstalled devices and unlisted ids left out";
    EXPECT_EQ(names[0], resourceString(11200));
    EXPECT_EQ(names[2], resourceString(11201));
    setText(kBinDeviceNameId, "Mailbox");
    // Emptied by hand, so the second check holds whether binList appends to its lists or replaces
    // them.
    values.clear();
    names.clear();
    feature.binList(values, names);
    // With a unit chosen, bin 2 of the main device comes in as well. Side's bin 3 also maps to
    // value 2, and the list keeps both entries.
    EXPECT_EQ(values, (std::vector<std::int16_t>{1, 2, 3, 2, 30, 17}));
}

TEST_F(UnplacedOptionsTest, TheBinBoxesSelectTheBinAndKeepTheSecondDisabled) {
    put(kBinId, 2);
    setText(kBinDeviceNameId, "Mailbox");
    // Bins 1, 2 and 24 become the values 1, 2 and 3, so the item at index 2 stores 3. What is
    // written is the bin's value, not its index.
    setOutputDevices({outputDevice("Output", 0, 1, {1, 2}), outputDevice("Mailbox", 1, 1, {24})});
    GDestinationBinWrapper bins(new GDestinationBinFeature(sheet.guardian()), kBinControls);
    openTestPage({&bins});
    EXPECT_EQ(items(kBinCombo),
              (std::vector<std::string>{resourceString(11200), resourceString(11201),
                                        resourceString(11202)}));
    EXPECT_EQ(selectedText(kBinCombo), resourceString(11201));
    EXPECT_EQ(items(kSecondBinCombo), std::vector<std::string>{"(Brak)"});
    EXPECT_EQ(selectedText(kSecondBinCombo), "(Brak)");
    EXPECT_FALSE(isEnabled(kSecondBinCombo));
    EXPECT_EQ(selectItem(bins, kBinCombo, 2), 1);
    EXPECT_EQ(value(kBinId), 3);
    EXPECT_EQ(selectItem(bins, kSecondBinCombo, 0), 1);
    EXPECT_EQ(value(kBinId), 3) << "the second box writes nothing";
    // 0xFFFF is -1 as a 16-bit word and clears the selection; reading the box then falls back to
    // bin 1.
    SendMessage(GetDlgItem(page_, kBinCombo), CB_SETCURSEL, 0xFFFF, 0);
    bins.readControls();
    EXPECT_EQ(value(kBinId), 1) << "no selection";
}

TEST_F(UnplacedOptionsTest, TheJpegBoxShowsAndWritesOnlyItsBit) {
    // The box stands for bit 0x0200. Bit 0x0001 is set as well, to show that clearing and setting
    // the box leaves the other bits alone: 0x0201, 0x0001, 0x0201.
    put(kCompressionId, 0x0201);
    GJPEGWrapper jpeg(new GJPEGFeature(sheet.guardian()), kJpegControls);
    openTestPage({&jpeg});
    EXPECT_TRUE(isChecked(kJpegBox));
    CheckDlgButton(page_, kJpegBox, 0);
    jpeg.readControls();
    EXPECT_EQ(value(kCompressionId), 0x0001);
    CheckDlgButton(page_, kJpegBox, 1);
    jpeg.readControls();
    EXPECT_EQ(value(kCompressionId), 0x0201);
    put(kCompressionId, 0x0001);
    jpeg.refresh(1);
    EXPECT_FALSE(isChecked(kJpegBox));
}

TEST_F(UnplacedOptionsTest, TheEnvelopeFeederGoesToTheHostAtOnce) {
    put(kEnvelopeFeederId, 1);
    GEnvFeederWrapper feeder(new GEnvFeederFeature(sheet.guardian()), kFeederControls);
    openTestPage({&feeder});
    EXPECT_TRUE(isChecked(kFeederBox));
    // Counted after the page has opened, so that settings handed over while attaching cannot
    // satisfy the check at the end.
    const std::size_t handed = sheet.driver().applied.size();
    CheckDlgButton(page_, kFeederBox, 0);
    feeder.readControls();
    EXPECT_EQ(value(kEnvelopeFeederId), 0);
    EXPECT_GT(sheet.driver().applied.size(), handed) << "the settings went to the host";
}

TEST_F(UnplacedOptionsTest, TheAccessoryTrayStoresTheEmptyTextWhateverIsTicked) {
    setText(kTrayDeviceNameId, "XXXX1");
    GAccessoryTrayWrapper tray(new GAccessoryTrayFeature(sheet.guardian()), kAccessoryControls);
    openTestPage({&tray});
    EXPECT_EQ(
        sheet.guardian().uiStateAccessor().getIntOr(GAccessoryTrayFeature::kLastChoiceKey, -1), 4)
        << "made at attach";
    EXPECT_FALSE(isChecked(kAccessoryBox));
    EXPECT_FALSE(isEnabled(kAccessoryFirst));
    EXPECT_FALSE(isEnabled(kAccessorySecond));
    // The 0 stands for neither radio button, so the ticked box is tried without a choice and with
    // each of the two.
    for (const INT16 radio : {INT16(0), kAccessoryFirst, kAccessorySecond}) {
        // Set again in each round; otherwise the empty text left by the round before would pass
        // the check by itself.
        setText(kTrayDeviceNameId, "XXXX1");
        CheckDlgButton(page_, kAccessoryBox, 1);
        CheckDlgButton(page_, kAccessoryFirst, radio == kAccessoryFirst ? 1 : 0);
        CheckDlgButton(page_, kAccessorySecond, radio == kAccessorySecond ? 1 : 0);
        tray.readControls();
        EXPECT_EQ(text(kTrayDeviceNameId), "") << radio;
    }
}

TEST_F(UnplacedOptionsTest, ChangingTheOutputUnitResetsTheOutput) {
    setText(kBinDeviceNameId, "");
    put(kBinId, 3);
    put(kStaplingId, 1);
    // The main device is not optional and stays out of the list. The two optional ones are offered
    // although they are not installed, and the one without a name shows the same text as the entry
    // for no unit.
    setOutputDevices({outputDevice("Output", 0, 1, {1}), outputDevice("Mailbox", 1, 0, {24}),
                      outputDevice("", 1, 0, {25})});
    GMailboxUnitWrapper unit(new GMailboxUnitFeature(sheet.guardian()), kUnitControls);
    openTestPage({&unit});
    EXPECT_EQ(items(kUnitCombo), (std::vector<std::string>{"(Brak)", "Mailbox", "(Brak)"}));
    EXPECT_EQ(selectedText(kUnitCombo), "(Brak)");
    // Compared exactly later on: one change of the unit hands the settings over once, although it
    // resets several of them.
    const std::size_t handed = sheet.driver().applied.size();
    EXPECT_EQ(selectItem(unit, kUnitCombo, 1), 1);
    EXPECT_EQ(text(kBinDeviceNameId), "Mailbox");
    EXPECT_EQ(value(kBinId), 1);
    EXPECT_EQ(value(kStaplingId), 0);
    EXPECT_EQ(
        sheet.guardian().uiStateAccessor().getIntOr(GMailboxUnitFeature::kOutputChoiceKey, -1), 0);
    EXPECT_EQ(sheet.driver().applied.size(), handed + 1);
    // Moves the bin away from 1, so that a reset caused by choosing the same unit again would be
    // seen.
    put(kBinId, 3);
    EXPECT_EQ(selectItem(unit, kUnitCombo, 1), 1);
    EXPECT_EQ(value(kBinId), 3) << "the same unit changes nothing";
    EXPECT_EQ(sheet.driver().applied.size(), handed + 2) << "but still goes to the host";
    SendMessage(GetDlgItem(page_, kUnitCombo), CB_SETCURSEL, 0xFFFF, 0);
    unit.readControls();
    EXPECT_EQ(text(kBinDeviceNameId), "") << "no selection: no unit";
}

TEST_F(UnplacedOptionsTest, MemorySizesFollowTheModel) {
    put(kModelBundleId, 8003);
    put(kWorkSpaceInstalledId, 1800);
    GStlheadDWSWrapper memory(new GStlheadDWSFeature(sheet.guardian()), kMemoryControls);
    openTestPage({&memory});
    EXPECT_EQ(items(kMemoryCombo),
              (std::vector<std::string>{"16 MB", "24 MB", "32 MB", "48 MB", "80 MB"}))
        << "the item without a text is not offered";
    EXPECT_EQ(selectedText(kMemoryCombo), "48 MB");
    // 999 matches no size in the list, so the box falls back to its first item.
    put(kWorkSpaceInstalledId, 999);
    memory.refresh(1);
    EXPECT_EQ(selectedText(kMemoryCombo), "16 MB");
    EXPECT_EQ(selectItem(memory, kMemoryCombo, 4), 1);
    EXPECT_EQ(value(kWorkSpaceInstalledId), 3400);
    GStlheadDWSFeature feature(sheet.guardian());
    // setItem also takes indexes beyond the five items offered for this model: 7 stores 200 and 20
    // stores 6600.
    feature.setItem(7);
    EXPECT_EQ(value(kWorkSpaceInstalledId), 200);
    feature.setItem(20);
    EXPECT_EQ(value(kWorkSpaceInstalledId), 6600);
    // For model 14118 the preset decides: 8010 gives six sizes and 8004 one, the same counts those
    // two give as models. Model 8004 keeps its single size although the preset says 8001.
    for (const auto& [model, preset, offered] :
         {std::tuple<std::int16_t, std::int16_t, std::size_t>{8004, 8001, 1},
          {14118, 8010, 6},
          {14118, 8004, 1},
          {8010, 0, 6}}) {
        put(kModelBundleId, model);
        put(kSettingPresetChoiceId, preset);
        EXPECT_EQ(feature.offeredItems().size(), offered) << model << " " << preset;
    }
}

TEST_F(UnplacedOptionsTest, TheDimmSwitchSetsTheSlotStates) {
    put(kDimmMassStorageId, 0);
    RecordingHostDriver& driver = sheet.driver();
    // Slots 6 and 8 get a font file while 7 and 9 stay without one. Switching on then gives state
    // 1 to the slots with a file and 0 to the others; switching off gives 2 to all four.
    ASSERT_TRUE(setFontDataFilePath(driver, 6, "C:\\dimm6.fnt"));
    ASSERT_TRUE(setFontDataFilePath(driver, 8, "C:\\dimm8.fnt"));
    GKVWDIMMInstalledFeature feature(sheet.guardian());
    const auto states = [&] {
        std::vector<std::int16_t> found;
        for (int slot = 6; slot <= 9; ++slot) {
            found.push_back(massStorageDeviceState(driver, slot));
        }
        return found;
    };
    EXPECT_TRUE(feature.setValue(1));
    EXPECT_EQ(states(), (std::vector<std::int16_t>{1, 0, 1, 0}));
    EXPECT_EQ(value(kDimmMassStorageId), 1);
    // Slot 7 has no file, so a second full pass would put it back to 0. That it keeps this 1 shows
    // that setting the same value stops before the slots are touched.
    setMassStorageDeviceState(driver, 7, 1);
    EXPECT_TRUE(feature.setValue(1));
    EXPECT_EQ(massStorageDeviceState(driver, 7), 1) << "the same value leaves the slots";
    EXPECT_TRUE(feature.setValue(0));
    EXPECT_EQ(states(), (std::vector<std::int16_t>{2, 2, 2, 2}));
    EXPECT_EQ(value(kDimmMassStorageId), 0);
}

TEST_F(UnplacedOptionsTest, TheDimmFeatureAppliesToTheLargerModelsWithSlots) {
    GKVWDIMMInstalledFeature feature(sheet.guardian());
    put(kModelBundleId, 8002);
    // Starts without the slots attribute. Model 8002 alone is not enough for support, and the
    // insert below then supplies the missing half.
    delete sheet.deviceData().removeById(kDimmSlotsPresentId);
    EXPECT_EQ(feature.isSupported(), 0);
    EXPECT_EQ(feature.uiState(), 2);
    sheet.deviceData().insert(new GValueAttribute(1, kDimmSlotsPresentId));
    EXPECT_EQ(feature.isSupported(), 1);
    EXPECT_EQ(feature.uiState(), 0);
    // The slots attribute is still there, so this time the model alone turns the support off.
    put(kModelBundleId, 8004);
    EXPECT_EQ(feature.isSupported(), 0);
}

TEST_F(UnplacedOptionsTest, TickingTheDimmBoxAfterOffRunsTheDialog) {
    put(kDimmMassStorageId, 0);
    sheet.deviceData().insert(new GValueAttribute(1, kDimmSlotsPresentId));
    int runs = 0;
    GKVWDIMMInstalledWrapper dimm(new GKVWDIMMInstalledFeature(sheet.guardian()),
                                  new CountingDialog(runs), kDimmControls);
    openTestPage({&dimm});
    EXPECT_FALSE(isChecked(kDimmBox));
    EXPECT_FALSE(isEnabled(kDimmButton));
    // CheckDlgButton changes the box without telling the parent; the wrapper learns of it through
    // the click that follows.
    CheckDlgButton(page_, kDimmBox, 1);
    EXPECT_EQ(clickOn(dimm, kDimmBox), 1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(value(kDimmMassStorageId), 1);
    EXPECT_TRUE(isEnabled(kDimmButton));
    EXPECT_EQ(clickOn(dimm, kDimmButton), 1);
    EXPECT_EQ(runs, 2);
    // Off and on again without a refresh in between. The wrapper goes by the state its last
    // refresh saw, which was on, and not by the state of the box just before the click.
    CheckDlgButton(page_, kDimmBox, 0);
    clickOn(dimm, kDimmBox);
    CheckDlgButton(page_, kDimmBox, 1);
    clickOn(dimm, kDimmBox);
    EXPECT_EQ(runs, 2) << "on at the last refresh: no dialog";
}

TEST_F(UnplacedOptionsTest, ThePrinterLightsPageOpensOrAWarningSaysWhy) {
    GPrinterLightsWrapper lights(new GPrinterLightsFeature(sheet.guardian()), kLightsControls);
    openTestPage({&lights});
    const std::string page = GOSServicesFactory::instance()->moduleDirectory() + "\\qxcK2238w.htm";
    // ShellExecute reports success with a result above 32. The 1 at the end of the logged line is
    // therefore a failure and brings up the warning, while the 42 set below counts as opened.
    EXPECT_EQ(clickOn(lights, kLightsButton), 1);
    EXPECT_EQ(windowLog().back(), "ShellExecute open " + page + " 1");
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].text, resourceString(15004));
    EXPECT_EQ(messageBoxes()[0].caption, "");
    EXPECT_EQ(messageBoxes()[0].style, MB_ICONEXCLAMATION);
    setShellExecuteResult(42);
    EXPECT_EQ(clickOn(lights, kLightsButton), 1);
    EXPECT_EQ(messageBoxes().size(), 1u) << "opened: nothing shown";
    // A message that is no command is answered with 1 as well.
    EXPECT_EQ(lights.onMessage(WM_PAINT, 0, 0), 1);
}

TEST_F(UnplacedOptionsTest, TheOutputBinPictureSelectsTheBin) {
    GDestmapFeature map(sheet.guardian());
    put(kBinId, 1);
    EXPECT_EQ(map.selectedRegion(), 1);
    map.selectRegion(3);
    EXPECT_EQ(value(kBinId), 3);
    // Starts at 5, 5 so that both calls have to write the point: region 1 sets 103, 68, and region
    // 3, which has no seed, sets 0, 0 instead of leaving the old values.
    POINT seed{5, 5};
    map.regionSeedPoint(1, seed);
    EXPECT_EQ(seed.x, 103);
    EXPECT_EQ(seed.y, 68);
    map.regionSeedPoint(3, seed);
    EXPECT_EQ(seed.x, 0);
    EXPECT_EQ(seed.y, 0);
    // Even the seed point of region 1 hits nothing, so a region is chosen through selectRegion and
    // not by its place.
    EXPECT_EQ(map.hitTest(POINT{103, 68}), -1);
    // The bin is 3 when the changes begin, so choosing region 1 afterwards is a real change.
    // Without it hasChanged answers 0, and endChanges closes the bracket again.
    sheet.guardian().beginChanges(1);
    EXPECT_EQ(map.hasChanged(), 0);
    map.selectRegion(1);
    EXPECT_EQ(map.hasChanged(), 1);
    sheet.guardian().endChanges();
}

TEST_F(UnplacedOptionsTest, FormsAreAssignedToTheTrayBeingSetUp) {
    auto* table = new GFormToTrayDatabase(kFormToTrayDatabaseId);
    // Form 9 goes to tray 1 with media type 11102. The table is handed to the settings, but the
    // test keeps the pointer to watch what the wrapper writes into it.
    table->assign(9, 1, 11102);
    sheet.settings().insert(table);
    put(kFormToTrayEditedTrayId, 18);
    auto* user = new GAttributeComposite(kUserFormsId);
    // Six forms are stored, but the media list ends with the first five; the sixth is left out.
    for (const char* name : {"Moje 1", "Moje 2", "Moje 3", "Moje 4", "Moje 5", "Moje 6"}) {
        user->insert(new GStringAttribute(name, 0));
    }
    sheet.settings().insert(user);
    sheet.driver().paperNames = {{1, "Letter"}, {9, "A4"}};
    GFormToTrayLinkWrapper link(new GFormToTrayLinkFeature(sheet.guardian()), kLinkControls);
    openTestPage({&link});
    EXPECT_EQ(items(kLinkTrayCombo), (std::vector<std::string>{"Automatically Select", "Tray 1",
                                                               "Tray 2", "Manual Feed", "Tray 3"}));
    EXPECT_EQ(selectedText(kLinkTrayCombo), "") << "18 is not offered: tray 6, not listed";
    EXPECT_EQ(items(kLinkFormCombo),
              (std::vector<std::string>{resourceString(11913), "Letter", "A4"}));
    const std::vector<std::string> media = items(kLinkMediaCombo);
    ASSERT_GE(media.size(), 7u);
    EXPECT_EQ(media.front(), resourceString(11913));
    EXPECT_EQ(std::vector<std::string>(media.end() - 5, media.end()),
              (std::vector<std::string>{"Moje 1", "Moje 2", "Moje 3", "Moje 4", "Moje 5"}));
    const std::size_t anyTray = media.size();

    EXPECT_EQ(selectItem(link, kLinkTrayCombo, 2), 1);
    // The item reads "Tray 2" but stores 1: the setting holds the tray's id, not the number in its
    // name.
    EXPECT_EQ(value(kFormToTrayEditedTrayId), 1);
    // The form and media boxes take their selection from the table's entry for the tray now set:
    // form 9 is A4, with media type 11102.
    link.refresh(1);
    EXPECT_EQ(selectedText(kLinkFormCombo), "A4");
    EXPECT_EQ(selectedText(kLinkMediaCombo), resourceString(11102));
    EXPECT_LT(items(kLinkMediaCombo).size(), anyTray) << "tray 1 takes no special media";
    // Looks at the list read before a tray was chosen. A type without a resource string is passed
    // over; each of the others has to appear there exactly once.
    for (const std::int32_t special : {11105, 11107, 11119, 11111, 11120}) {
        const std::string text = resourceString(static_cast<UINT>(special));
        if (!text.empty()) {
            EXPECT_EQ(std::count(media.begin(), media.end(), text), 1) << special;
        }
    }

    EXPECT_EQ(selectItem(link, kLinkFormCombo, 0), 1);
    EXPECT_EQ(table->hasForm(9), 0) << "no form: the tray leaves the table";
    EXPECT_EQ(table->mediaTypeForTray(1), 11913);
    // Media item 1 is selected without a notification, and form 1 is given to tray 4. With no form
    // chosen, readControls takes form 1 from the table and moves it to tray 1 with media type
    // 11102.
    SendMessage(GetDlgItem(page_, kLinkMediaCombo), CB_SETCURSEL, 1, 0);
    table->assign(1, 4, 11913);
    link.readControls();
    EXPECT_EQ(table->trayForForm(1), 1) << "a media type without a form takes the table's form";
    EXPECT_EQ(table->mediaTypeForTray(1), 11102);
    EXPECT_EQ(clickOn(link, kLinkResetButton), 1);
    EXPECT_EQ(table->hasAssignments(), 0);
}

// Puts all the wrappers on one page, so that a control id claimed by two of them or a setting
// disturbed by a neighbour shows up in the few values checked.
TEST_F(UnplacedOptionsTest, ThePageOfAllPairsAsShown) {
    put(kCompressionId, 0x0200);
    put(kEnvelopeFeederId, 1);
    put(kBinId, 1);
    put(kModelBundleId, 8003);
    put(kWorkSpaceInstalledId, 1000);
    put(kDimmMassStorageId, 1);
    sheet.deviceData().insert(new GValueAttribute(1, kDimmSlotsPresentId));
    setText(kBinDeviceNameId, "");
    setOutputDevices({outputDevice("Output", 0, 1, {1, 2}), outputDevice("Mailbox", 1, 0, {24})});
    int runs = 0;
    GJPEGWrapper jpeg(new GJPEGFeature(sheet.guardian()), kJpegControls);
    GEnvFeederWrapper feeder(new GEnvFeederFeature(sheet.guardian()), kFeederControls);
    GAccessoryTrayWrapper tray(new GAccessoryTrayFeature(sheet.guardian()), kAccessoryControls);
    GMailboxUnitWrapper unit(new GMailboxUnitFeature(sheet.guardian()), kUnitControls);
    GDestinationBinWrapper bins(new GDestinationBinFeature(sheet.guardian()), kBinControls);
    GStlheadDWSWrapper memory(new GStlheadDWSFeature(sheet.guardian()), kMemoryControls);
    GKVWDIMMInstalledWrapper dimm(new GKVWDIMMInstalledFeature(sheet.guardian()),
                                  new CountingDialog(runs), kDimmControls);
    GPrinterLightsWrapper lights(new GPrinterLightsFeature(sheet.guardian()), kLightsControls);
    GFormToTrayLinkWrapper link(new GFormToTrayLinkFeature(sheet.guardian()), kLinkControls);
    openTestPage({&jpeg, &feeder, &tray, &unit, &bins, &memory, &dimm, &lights, &link});
    EXPECT_EQ(selectedText(kBinCombo), resourceString(11200));
    EXPECT_EQ(selectedText(kMemoryCombo), "32 MB");
    EXPECT_TRUE(isChecked(kDimmBox));
    // Checks that the picture could be written; its contents are not compared with anything.
    EXPECT_TRUE(renderWindowToPng(page_, (uiPictureFolder() / "unplaced-options.png").string()));
}

} // namespace
