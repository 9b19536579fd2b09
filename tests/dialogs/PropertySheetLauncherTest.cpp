// The property-sheet launcher over a request of the sample model's sheet and a UI module that
// makes real property pages: the refused and the blocked request, the common controls' sheet,
// the add-page path, the tab sheet, the page titles it reads from the templates, and the
// interface to the common controls.
#include "dialogs/GExtensionUILauncher.h"
#include "dialogs/GPropertySheetAPI.h"
#include "dialogs/GPropertySheetSeam.h"
#include "driver/SheetRequest.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/DialogPictures.h"
#include "platform/win16/DialogScript.h"
#include "platform/win16/MessageBoxes.h"
#include "platform/win16/PropertySheet.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/support/PageModuleStandIn.h"
#include "tests/support/UiModuleStandIn.h"
#include "tests/support/UiPictures.h"
#include "ui/GExtensionUIManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;
using ::testing::ElementsAre;

namespace {

// Only a number that the requests carry as their parent window; the notice test finds it again as
// the owner of the message box.
constexpr WORD kParent = 77;

// The system class in the request picks the kind of sheet: the tests use kWindows95 for the common
// controls' sheet and kWindows3 for the tab sheet.
OSVersion systemOfClass(std::uint16_t type) {
    OSVersion record;
    record.type = type;
    return record;
}

class PropertySheetLauncherTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        installPropertySheetModules();
        ModuleImage image = resources::resourceModuleImage();
        // This string is what the page module's sheet adds to the caption, giving "<printer name>
        // - Test".
        image.strings[kSheetCaptionString] = "Test";
        // The module is registered under the name the driver's configuration gives, and before
        // LoadLibrary, which finds it by that name.
        resourceName = sheet.driver().configurationString();
        registerModule(resourceName, std::move(image));
        resources = LoadLibrary(resourceName);
    }
    void TearDown() override {
        // The launcher goes first, then the page module built on the resource handle, then the
        // handle itself, and the base fixture last. The pointer is null in tests that never call
        // manager(), such as those that use the seam.
        if (launcher != nullptr) {
            launcher->destroy(1);
        }
        module.reset();
        FreeLibrary(resources);
        DialogTest::TearDown();
    }

    // A request of the sample sheet whose settings name the page module; the module builds
    // `built` pages of the `announced`.
    std::unique_ptr<SheetRequest> makeRequest(std::uint16_t system, INT16 built = 2,
                                              INT16 announced = 2) {
        // Made by the first request of a test only. Later calls reuse it and their built and
        // announced counts have no effect: after makeRequest(system, 2, 3) a plain
        // makeRequest(system) still gets two pages of three.
        if (module == nullptr) {
            module = std::make_unique<PageModuleStandIn>(resources, built, announced);
        }
        std::unique_ptr<MPersistent> settings(sheet.driver().createBaseSettings());
        // The group under kDefaultsOnlyId lists the UI modules by file name, each a string
        // attribute with id 0. It goes into the settings, which are then moved into the request.
        auto* list = new GAttributeComposite(kDefaultsOnlyId);
        list->insert(new GStringAttribute(PageModuleStandIn::kFileName, 0));
        settings->insert(list);
        return std::make_unique<SheetRequest>(sheet.driver(), systemOfClass(system),
                                              std::move(settings), resources, kParent);
    }
    GExtensionUIManager& manager() {
        // Created on first use, so a test works with one launcher throughout, and the one that
        // opened a sheet is also the one that releases it.
        if (launcher == nullptr) {
            launcher = GExtensionUIManager::create();
        }
        return *launcher;
    }
    static void script(const std::vector<std::string>& lines) {
        std::vector<ScriptAction> actions;
        for (const std::string& line : lines) {
            std::string error;
            actions.push_back(*parseScriptAction(line, error));
        }
        addScriptActions(actions);
    }
    // The page records of the request's host block, 20 bytes each.
    static std::vector<std::vector<BYTE>> records(const SheetRequest& request) {
        // Copies the records out of the host block. Call it before releasePages, which frees the
        // block; the copies stay usable afterwards.
        std::vector<std::vector<BYTE>> found;
        const uihost::UiHostBlock block = uihost::UiHostBlock::fromReference(request.hostBlock());
        std::size_t count = 0;
        const std::uint8_t* entries = uipage::pageEntries(block.pageArray(), count);
        for (std::size_t i = 0; i < count; ++i) {
            // The entries lie kPropertySheetPageSize bytes apart, and the lParam of each holds the
            // far reference to its own record.
            const std::uint8_t* record = uipage::pageRecord(
                FARREF(uipage::pageEntry(entries + i * kPropertySheetPageSize).lParam));
            found.emplace_back(record, record + uipage::kRecordSize);
        }
        return found;
    }

    std::string resourceName;
    HANDLE16 resources = 0;
    std::unique_ptr<PageModuleStandIn> module;
    // Ended by destroy(1) in TearDown, not by a smart pointer.
    GExtensionUIManager* launcher = nullptr;
};

TEST_F(PropertySheetLauncherTest, ARequestOfAnotherSizeIsRefusedUnread) {
    std::unique_ptr<SheetRequest> request = makeRequest(OSVersion::kWindows95);
    // Only the size field is wrong; the rest of the request would open a sheet. The checks below
    // show that it is turned down before a host block is made or the page module called.
    request->setSizeField(52);
    EXPECT_EQ(manager().showPropertySheet(*request, 0), 0);
    EXPECT_EQ(request->hostBlock(), 0u);
    EXPECT_FALSE(propertySheetOpenInProcess());
    EXPECT_TRUE(module->codes().empty());
}

// The add-page path returns with the sheet open; a second request meanwhile gets the notice.
TEST_F(PropertySheetLauncherTest, ASecondSheetWhileOneIsOpenGetsTheNoticeOverItsParent) {
    std::unique_ptr<SheetRequest> first = makeRequest(OSVersion::kWindows95);
    first->setAddPageCallback([](DWORD, DWORD) -> BOOL { return 1; });
    EXPECT_EQ(manager().showPropertySheet(*first, 0), -2);
    ASSERT_TRUE(propertySheetOpenInProcess());

    // A launcher of its own, so the refusal must come from state shared by the process and not
    // from the first launcher.
    GExtensionUIManager* other = GExtensionUIManager::create();
    std::unique_ptr<SheetRequest> second = makeRequest(OSVersion::kWindows95);
    second->setAddPageCallback([](DWORD, DWORD) -> BOOL { return 1; });
    EXPECT_EQ(other->showPropertySheet(*second, 0), 0);
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].owner, kParent);
    EXPECT_EQ(messageBoxes()[0].caption, "Dla informacji");
    // The literal is split after \xF3 because a hex escape takes every hex digit that follows, and
    // the "b" of the next word would become part of it.
    EXPECT_EQ(messageBoxes()[0].text, "Okno dialogowe \"Ustawienia drukarki\" jest ju\xBF "
                                      "otwarte. \nZamknij je i spr\xF3"
                                      "buj ponownie.");
    EXPECT_EQ(messageBoxes()[0].style, MB_ICONINFORMATION);
    EXPECT_EQ(second->hostBlock(), 0u);
    // Only the launcher that opened the sheet closes it.
    other->releasePages(*second);
    EXPECT_TRUE(propertySheetOpenInProcess());

    manager().releasePages(*first);
    EXPECT_FALSE(propertySheetOpenInProcess());
    EXPECT_EQ(first->hostBlock(), 0u);
    EXPECT_EQ(liveHostBlocks(), 0u);
    // The request that was turned down is used once more, so its result is put back to pending
    // first.
    second->setResult(SheetRequest::kPending);
    EXPECT_EQ(other->showPropertySheet(*second, 0), -2) << "the next sheet opens";
    other->releasePages(*second);
    // TearDown knows only the fixture's launcher; this one has to be ended here.
    other->destroy(1);
}

TEST_F(PropertySheetLauncherTest, TheSheetKeepsThePageLeftAndAppliesOnOk) {
    const std::filesystem::path folder = uiPictureFolder() / "launcher-sheet";
    std::filesystem::create_directories(folder);
    setPictureFolder(folder.string());
    std::unique_ptr<SheetRequest> request = makeRequest(OSVersion::kWindows95, 2, 3);
    // The script only changes the page and has no closing click. The sheet must still end with 1
    // and a confirmed result, and store the title of the page it was left on.
    script({"page Papier"});
    EXPECT_EQ(manager().showPropertySheet(*request, 0), 1) << "PSN_APPLY, then OK";
    EXPECT_TRUE(scriptErrors().empty()) << scriptErrors().front();
    EXPECT_EQ(picturesTaken().size(), 2u) << "one picture of each page";
    EXPECT_EQ(request->result(), SheetRequest::kConfirmed);
    EXPECT_EQ(
        settingTextOr(findSetting(request->settings(), kDocumentSettingsId), kSheetStartPageId, ""),
        "Papier");
    // Both pages initialised, the caption extended once.
    const std::string caption = sheet.driver().printerName() + " - Test";
    ASSERT_FALSE(module->captions().empty());
    EXPECT_EQ(module->captions().back(), caption);
    const std::vector<std::vector<BYTE>> made = records(*request);
    // Three records for the announced pages although only two were built, so the count here is the
    // announced one.
    ASSERT_EQ(made.size(), 3u);
    // A nonzero window in a record tells that the page was really created; pages are created when
    // they are first shown.
    EXPECT_NE(kitDecodeU16(made[0].data() + uipage::kWindowOffset), 0);
    EXPECT_NE(kitDecodeU16(made[1].data() + uipage::kWindowOffset), 0);
    manager().releasePages(*request);
    EXPECT_EQ(module->destroys(), 1);

    // The next run opens on "Papier": "Podstawy" is never made; Cancel answers the flag, 2.
    std::unique_ptr<SheetRequest> next = makeRequest(OSVersion::kWindows95);
    auto* group = findSettingAs<GAttributeComposite>(next->settings(), kDocumentSettingsId);
    ASSERT_NE(group, nullptr);
    // Hands over the start page by hand, as the first run stored it in its own request's settings
    // and this request has fresh ones.
    group->insert(new GStringAttribute("Papier", kSheetStartPageId));
    script({"click 2"});
    EXPECT_EQ(manager().showPropertySheet(*next, 0), 2);
    const std::vector<std::vector<BYTE>> second = records(*next);
    EXPECT_EQ(kitDecodeU16(second[0].data() + uipage::kWindowOffset), 0);
    EXPECT_NE(kitDecodeU16(second[1].data() + uipage::kWindowOffset), 0);
    manager().releasePages(*next);
}

// The callbacks are plain functions and cannot capture anything, so what they need lives at file
// scope. The test has to set releasing and clear the rest before it shows the sheet.
INT16 releases = 0;
GExtensionUIManager* releasing = nullptr;

INT16 countRelease(FARREF request) {
    ++releases;
    // Plays the caller's part: the release callback gets the request as a far reference and gives
    // its pages back to the launcher that made them.
    releasing->releasePages(*SheetRequest::fromReference(request));
    return 0;
}

std::vector<DWORD> taken;

BOOL takeEveryOther(DWORD page, DWORD) {
    static int offered = 0;
    // Takes the offers 0 and 2 and refuses 1 and 3. The count is not reset, but four offers leave
    // it even, so another run in the same process starts by taking again.
    if (offered++ % 2 == 0) {
        taken.push_back(page);
        return 1;
    }
    return 0;
}

TEST_F(PropertySheetLauncherTest, AddedPagesGoToTheCallerAndTheFirstReleaseEndsTheSheet) {
    std::unique_ptr<SheetRequest> request = makeRequest(OSVersion::kWindows95, 4, 5);
    request->setAddPageCallback(&takeEveryOther);
    request->setReleaseCallback(&countRelease);
    releasing = &manager();
    releases = 0;
    taken.clear();
    EXPECT_EQ(manager().showPropertySheet(*request, 0), -2);
    ASSERT_EQ(taken.size(), 2u) << "the empty fifth entry is offered to nobody";
    const std::vector<std::vector<BYTE>> made = records(*request);
    ASSERT_EQ(made.size(), 5u);
    for (std::size_t i = 0; i < made.size(); ++i) {
        const DWORD handle = kitDecodeU32(made[i].data() + uipage::kPageHandleOffset);
        // Only the pages taken keep a handle in their record, the first and the third; the refused
        // ones and the empty fifth hold 0.
        EXPECT_EQ(handle, i == 0 ? taken[0] : i == 2 ? taken[1] : 0u) << i;
    }
    EXPECT_EQ(releases, 0) << "refused pages do not release the sheet";
    EXPECT_TRUE(propertySheetOpenInProcess());

    // The printer folder's sheet ends both pages: the first release frees everything.
    EXPECT_TRUE(DestroyPropertySheetPage(taken[0]));
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(request->hostBlock(), 0u);
    EXPECT_EQ(uipage::liveBlocks(), 0u);
    // The second page can still be destroyed after the blocks are gone, and it must not call the
    // release again: the count stays at 1.
    EXPECT_TRUE(DestroyPropertySheetPage(taken[1]));
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(propertySheetOpenInProcess());
}

TEST_F(PropertySheetLauncherTest, TheTabSheetTitlesItsTabsByTheTemplatesCaptions) {
    const std::string name(63, 'N');
    sheet.driver().setNames(name, sheet.driver().modelName(), "LPT1:");
    std::unique_ptr<SheetRequest> request = makeRequest(OSVersion::kWindows3, 2, 3);
    // The script finds the tab by its title, so the empty error list below is what proves that the
    // tab was given the template's caption.
    script({"page Papier", "click 1"});
    EXPECT_EQ(manager().showPropertySheet(*request, 0), 1);
    EXPECT_TRUE(scriptErrors().empty()) << scriptErrors().front();
    EXPECT_EQ(request->result(), SheetRequest::kConfirmed);
    ASSERT_FALSE(module->captions().empty());
    EXPECT_EQ(module->captions().back(), name) << "no page callback: the caption as given";
    manager().releasePages(*request);
}

TEST_F(PropertySheetLauncherTest, AMissingTabSheetModuleFails) {
    // Names a tab sheet module that is not registered. The sheet then fails with -1, and the
    // release afterwards must leave the process free for the next sheet.
    GDriver::printerConfigurationOf(sheet.driver().deviceTree())
        ->insert(new GStringAttribute("NOTABS.DLL", kTabSheetModuleId));
    std::unique_ptr<SheetRequest> request = makeRequest(OSVersion::kWindows3);
    EXPECT_EQ(manager().showPropertySheet(*request, 0), -1);
    manager().releasePages(*request);
    EXPECT_FALSE(propertySheetOpenInProcess());
}

TEST_F(PropertySheetLauncherTest, NoPagesAnswersTheCountAndLeavesTheNextSheetFree) {
    std::unique_ptr<SheetRequest> request = makeRequest(OSVersion::kWindows95, 0, 0);
    // A refused request answers 0 as well; the host block tells the two apart, as it is made here
    // and stays 0 there.
    EXPECT_EQ(manager().showPropertySheet(*request, 0), 0);
    EXPECT_NE(request->hostBlock(), 0u) << "the block stays until the release";
    manager().releasePages(*request);
    EXPECT_FALSE(propertySheetOpenInProcess());
    EXPECT_EQ(liveHostBlocks(), 0u);
}

TEST_F(PropertySheetLauncherTest, TheSeamsLauncherShowsTheSheetAndReleasesItAtTheLatestAtItsEnd) {
    const GPropertySheetSeam seam;
    EXPECT_TRUE(seam.showsSheet());
    std::unique_ptr<SheetRequest> request = makeRequest(OSVersion::kWindows95);
    {
        std::unique_ptr<PropertySheetLauncher> made = seam.makeLauncher();
        EXPECT_EQ(made->show(*request, 0), 1);
        made->releasePages();
        EXPECT_EQ(liveHostBlocks(), 0u);
        // This second run is not released by hand. The end of the scope destroys the launcher,
        // which has to do it, and the module then counts two destroys, one for each run.
        EXPECT_EQ(made->addPages(*request), 1) << "no add-page callback: the sheet again";
    }
    EXPECT_EQ(liveHostBlocks(), 0u);
    EXPECT_FALSE(propertySheetOpenInProcess());
    EXPECT_EQ(module->destroys(), 2);
}

TEST_F(PropertySheetLauncherTest, TheSeamsConfigurationRunReachesEveryModule) {
    UiModuleStandIn::log().clear();
    UiModuleStandIn first("A.DLL", 0, 0);
    UiModuleStandIn second("B.DLL", 0, 0);
    // Any nonzero answer counts as success: the 7 comes out as 1, while the 0 set further down
    // turns the whole result to 0.
    second.configAnswer = 7;
    auto* list = new GAttributeComposite(kDefaultsOnlyId);
    list->insert(new GStringAttribute("A.DLL", 0));
    list->insert(new GStringAttribute("B.DLL", 0));
    sheet.settings().insert(list);
    const GPropertySheetSeam seam;
    const std::uint8_t* bytes = sheet.hostBlock().bytes();
    EXPECT_EQ(seam.configToSettings(bytes, uihost::kSize), 1);
    EXPECT_EQ(seam.configToSettings(bytes, uihost::kSize - 1), 0) << "a short block";
    second.configAnswer = 0;
    EXPECT_EQ(seam.configToSettings(bytes, uihost::kSize), 0);
    // Three runs but two entries: the block that is one byte short is refused before any module is
    // called.
    EXPECT_EQ(
        std::count(UiModuleStandIn::log().begin(), UiModuleStandIn::log().end(), "A.DLL:config"),
        2);
}

// A template: the 13-byte header, then the menu, class and caption as given.
std::vector<BYTE> dialogTemplate(const std::vector<BYTE>& rest) {
    std::vector<BYTE> bytes(13 + rest.size(), 0);
    std::copy(rest.begin(), rest.end(), bytes.begin() + 13);
    return bytes;
}

TEST_F(PropertySheetLauncherTest, TheCaptionIsReadWithinTheTemplatesBytes) {
    const std::string long70(70, 'x');
    // An empty menu and an empty class take one byte each, then come 70 characters and the
    // terminator, 73 bytes in all. The 64-byte title has room for 63 of them and its own
    // terminator.
    std::vector<BYTE> longCaption(2 + long70.size() + 1, 0);
    std::copy(long70.begin(), long70.end(), longCaption.begin() + 2);
    struct Case {
        std::vector<BYTE> bytes;
        std::string caption;
    };
    // A menu is empty, a string, or 0xFF with a two-byte number: in the second case 0xFF, 7, 0 is
    // the menu, "c" the class and "D" the caption. The last three end too early, by a caption
    // without terminator, half a menu number and a header one byte short, and must give an empty
    // caption.
    const Case cases[] = {
        {dialogTemplate({0, 0, 'A', 'b', 0}), "Ab"},
        {dialogTemplate({0xFF, 7, 0, 'c', 0, 'D', 0}), "D"},
        {dialogTemplate({'m', 0, 0, 'E', 0}), "E"},
        {dialogTemplate(longCaption), long70.substr(0, 63)},
        {dialogTemplate({0, 0, 'F'}), ""},
        {dialogTemplate({0xFF, 7}), ""},
        {std::vector<BYTE>(12, 0), ""},
    };
    for (const Case& c : cases) {
        ModuleImage image;
        image.resources[{RT_DIALOG, 300}] = c.bytes;
        const HANDLE16 instance = registerModule("CAPTION.DLL", std::move(image));
        std::array<char, 64> title;
        // Filled with a visible character so that bytes the function leaves untouched are noticed.
        // For "Ab" the count below must find 62 zeros after the two letters.
        title.fill('?');
        dialogTemplateCaption(instance, 300, title.data(), title.size());
        EXPECT_EQ(std::string(title.data()), c.caption);
        EXPECT_EQ(title.back(), '\0');
        EXPECT_EQ(std::count(title.begin() + c.caption.size(), title.end(), '\0'),
                  64 - std::ptrdiff_t(c.caption.size()))
            << "zero-padded";
    }
}

TEST_F(PropertySheetLauncherTest, TheCommonControlsInterfaceIsValidOnlyWithAllItsEntries) {
    {
        const GPropertySheetAPI api;
        EXPECT_TRUE(api.isValid());
        EXPECT_EQ(commonControlsInitialisations(), 1);
    }
    ModuleImage lacking;
    // Only one of the entries is there. The interface must then be invalid as a whole: the
    // initialisation count stays at 1 from the first block, and even propertySheet answers 0
    // although its export exists.
    lacking.exports["PropertySheet"] = plainExport(&PropertySheet);
    registerModule(kCommonControlsModuleName, std::move(lacking));
    // Taken before the inner scope, because the library is freed by the time that scope has ended
    // and only the difference belongs to this interface.
    const ModuleCounters before = moduleCounters();
    {
        const GPropertySheetAPI api;
        EXPECT_FALSE(api.isValid());
        EXPECT_EQ(commonControlsInitialisations(), 1);
        EXPECT_EQ(api.propertySheet(1), 0);
        EXPECT_EQ(api.createPage(1), 0u);
        EXPECT_EQ(api.destroyPage(1), 0);
    }
    EXPECT_EQ(moduleCounters().frees - before.frees, 1) << "the library loaded is freed";
}

} // namespace
