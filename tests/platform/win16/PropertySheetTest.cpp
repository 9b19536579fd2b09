/*
 * Runs property sheets without a user: pages come from dialog templates, a queued script plays the
 * clicks, and pageProcedure and pageCallback write what reaches them into one log. The tests
 * compare that log, so they pin the order in which pages are made, entered, left, applied and
 * released. Sheets are opened through PropertySheet itself, through the exports of the common
 * controls module, and through tab sheets. The page functions reach the log by the global events,
 * so they can run only between SetUp and TearDown.
 */
#include "platform/win16/PropertySheet.h"
#include "platform/win16/DialogPictures.h"
#include "platform/win16/DialogScript.h"
#include "platform/win16/Modules.h"

#include "tests/platform/win16/TemplateBytes.h"
#include "tests/support/PlatformTest.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

using namespace platform;

namespace {

// The page functions are plain functions without a fixture, so the running test's log is handed to
// them here. It is null between tests.
std::vector<std::string>* events = nullptr;

// Behaviour a test asks of its pages: refuse to be left.
bool refuseKillActive = false;
// A page handle the first page's WM_INITDIALOG tries to destroy (0: none).
DWORD destroyAtInit = 0;

// Gives the parameter of the page entry behind a reference, or -1 if there is no such entry. The
// pages shown in the tests use parameters from 0 up, so that -1 stays free to mean this.
LONG entryParameter(DWORD entryReference) {
    std::size_t size = 0;
    const BYTE* bytes =
        FarReferenceTable::global().resolveBlock(entryReference, kPropertySheetPageKind, size);
    const std::optional<PropertySheetPage> entry = propertySheetPageOf(bytes, size);
    return entry ? entry->lParam : -1;
}

// Serves all pages and logs each message under the title of the page window, which comes from the
// template. The notices, logged as numbers, are -200 page entered, -201 about to be left, -202
// apply and -203 reset.
BOOL pageProcedure(HWND page, UINT message, WORD wParam, LONG lParam) {
    // The page's text is asked for only here: asking sends it messages of its own.
    const bool recorded = message == WM_INITDIALOG || message == WM_COMMAND ||
                          message == WM_NOTIFY || message == WM_DESTROY;
    const std::string name = recorded ? windowText(page) : std::string();
    switch (message) {
    case WM_INITDIALOG: {
        // An entry's page gets its entry; a tab's page its own parameter.
        if (destroyAtInit != 0) {
            events->push_back(DestroyPropertySheetPage(destroyAtInit) ? "destroyed" : "kept");
            // Cleared after one try, so that pages made later do not repeat it.
            destroyAtInit = 0;
        }
        // A tab passes its bare parameter, which resolves to no entry; the -1 then makes the next
        // statement log lParam itself, so 0x4000 shows as 16384. The text after the number is the
        // caption of the sheet, and without a caption the entry ends in a blank.
        const LONG parameter = entryParameter(DWORD(lParam));
        events->push_back(name + " init " + std::to_string(parameter >= 0 ? parameter : lParam) +
                          " " + windowText(GetParent(page)));
        return TRUE16;
    }
    case WM_COMMAND:
        events->push_back(name + " command " + std::to_string(wParam));
        return TRUE16;
    case WM_NOTIFY: {
        const WORD code = notifyHeaderOf(lParam).value_or(NotifyHeader{}).code;
        // The codes are negative but arrive in an unsigned word: 0xFF38 has to go through INT16 to
        // be logged as -200.
        events->push_back(name + " notify " + std::to_string(INT16(code)));
        // The return value only says that the notice was handled; the real answer goes into
        // DWL_MSGRESULT. A 1 for PSN_KILLACTIVE refuses to leave the page. The 0 is written for
        // the other notices too, so that an earlier 1 cannot linger as their answer.
        SetWindowLong(page, DWL_MSGRESULT, refuseKillActive && code == PSN_KILLACTIVE ? 1 : 0);
        return TRUE16;
    }
    case WM_DESTROY:
        events->push_back(name + " destroy");
        return FALSE16;
    default:
        return FALSE16;
    }
}

// Logs the making and the release of a page by the parameter of its entry. A page that was never
// shown gets its release without a create. The answer 1 lets the page be made.
UINT pageCallback(HWND /*window*/, UINT message, DWORD page) {
    events->push_back(std::string(message == PSPCB_CREATE ? "create " : "release ") +
                      std::to_string(entryParameter(page)));
    return 1;
}

class PropertySheetTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        events = &log;
        // These two are globals, so what one test sets would otherwise reach the next.
        refuseKillActive = false;
        destroyAtInit = 0;
        ModuleImage image;
        image.resources[{RT_DIALOG, 100}] =
            templateBytes("Podstawy", {{10, 0x80, BS_AUTOCHECKBOX, "Dwustronnie"}});
        image.resources[{RT_DIALOG, 200}] = templateBytes("Papier", {{20, 0x80, 0, "Więcej"}});
        instance = registerModule("PAGES.DLL", std::move(image));
        installPropertySheetModules();
    }
    void TearDown() override {
        // The log dies with the fixture, so the pointer is dropped before it can dangle.
        events = nullptr;
        PlatformTest::TearDown();
    }

    // An entry that takes its page from a template of the registered module and has both page
    // functions attached. The parameter is the number by which the log tells the pages apart.
    PropertySheetPage entry(UINT templateId, LONG parameter) const {
        PropertySheetPage page;
        page.flags = 0x10 | PSP_USECALLBACK;
        page.instance = instance;
        page.templateName = templateId;
        page.procedure = dialogProcedureReference(pageProcedure);
        page.lParam = parameter;
        page.callback = pageCallbackReference(pageCallback);
        return page;
    }

    // The two pages Podstawy (lParam 11) and Papier (22) as one array of entries, the sheet
    // opening on the page of that title.
    INT16 showTwoPages(const std::vector<std::string>& script, const std::string& start) {
        std::vector<BYTE> entries;
        for (const PropertySheetPage& page : {entry(100, 11), entry(200, 22)}) {
            const std::array<BYTE, kPropertySheetPageSize> bytes = propertySheetPageBytes(page);
            entries.insert(entries.end(), bytes.begin(), bytes.end());
        }
        // The reference table works on the memory it is given and keeps no copy, so caption,
        // title, entries and header have to live until the sheet has returned and their references
        // are removed.
        std::string caption = "Drukarka";
        std::string startTitle = start;
        FarReferenceTable& table = FarReferenceTable::global();
        PropertySheetHeader header;
        header.flags = PSH_PROPTITLE | PSH_PROPSHEETPAGE | PSH_USEPSTARTPAGE | PSH_HASHELP;
        header.caption = table.add(caption.data(), kMessageTextKind, caption.size() + 1);
        header.pageCount = 2;
        // PSH_USEPSTARTPAGE makes this field a reference to a title; without the flag it is an
        // index.
        header.startPage = table.add(startTitle.data(), kMessageTextKind, startTitle.size() + 1);
        // PSH_PROPSHEETPAGE says that the pages are entries lying one behind the other in a single
        // block; without it they are an array of page handles.
        header.pages = table.add(entries.data(), kPropertySheetPageKind, entries.size());
        std::array<BYTE, kPropertySheetHeaderSize> bytes = propertySheetHeaderBytes(header);
        const FARREF reference = table.add(bytes.data(), kPropertySheetHeaderKind, bytes.size());
        // Queued beforehand, because PropertySheet returns only when the sheet has been closed.
        runScript(script);
        const INT16 result = PropertySheet(reference);
        for (FARREF made : {header.caption, header.startPage, header.pages, reference}) {
            table.remove(made);
        }
        return result;
    }

    // Queues the lines as actions in their order. Each line must be one that parseScriptAction
    // understands, since its result is dereferenced at once.
    static void runScript(const std::vector<std::string>& lines) {
        std::vector<ScriptAction> actions;
        for (const std::string& line : lines) {
            std::string error;
            actions.push_back(*parseScriptAction(line, error));
        }
        addScriptActions(actions);
    }

    HANDLE16 instance = 0;
    std::vector<std::string> log;
};

TEST_F(PropertySheetTest, PageActionLeavesMakesAndOkAppliesToEveryPageMade) {
    // The sheet opens on Papier, so page 22 is made first. Page 11 is made only when the script
    // goes to it, after Papier has agreed to be left. Button 1 is OK: it asks the current page
    // with -201 and then sends -202 to both pages. Applying and destroying follow the order of the
    // pages in the sheet, not the order in which they were made.
    EXPECT_EQ(showTwoPages({"page Podstawy", "check 10", "click 1"}, "Papier"), 1);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "create 22", "Papier init 22 Drukarka", "Papier notify -200",
                       "Papier notify -201", "create 11", "Podstawy init 11 Drukarka",
                       "Podstawy notify -200", "Podstawy command 10", "Podstawy notify -201",
                       "Podstawy notify -202", "Papier notify -202", "Podstawy destroy",
                       "release 11", "Papier destroy", "release 22"}));
    EXPECT_TRUE(scriptErrors().empty());
}

TEST_F(PropertySheetTest, CancelResetsThePagesMadeAndAnswersZero) {
    // Button 2 is Cancel, which does not ask the page whether it may be left. Papier was never
    // made, so it gets neither -203 nor a destroy, but its entry is released all the same.
    EXPECT_EQ(showTwoPages({"click 2"}, "Podstawy"), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"create 11", "Podstawy init 11 Drukarka",
                                             "Podstawy notify -200", "Podstawy notify -203",
                                             "Podstawy destroy", "release 11", "release 22"}));
}

TEST_F(PropertySheetTest, APageThatRefusesToBeLeftKeepsTheSheetOnIt) {
    refuseKillActive = true;
    EXPECT_EQ(showTwoPages({"page Podstawy", "page Efekty"}, "Papier"), 0)
        << "a script ending with the sheet open closes it with OK, here refused, then Cancel";
    // Papier is asked twice, once for the page action and once for the OK at the end of the
    // script. The action for Efekty asks nobody, as no such page exists. The closing Cancel sends
    // -203, and Podstawy is released without ever having been made.
    EXPECT_EQ(log, (std::vector<std::string>{"create 22", "Papier init 22 Drukarka",
                                             "Papier notify -200", "Papier notify -201",
                                             "Papier notify -201", "Papier notify -203",
                                             "release 11", "Papier destroy", "release 22"}));
    EXPECT_EQ(scriptErrors(),
              (std::vector<std::string>{
                  "page Podstawy: the page \"Papier\" refused to be left",
                  "page Efekty: the sheet has no page \"Efekty\"",
                  "property sheet \"Drukarka\" still open after its actions and OK"}));
}

TEST_F(PropertySheetTest, WithAPictureFolderEachPageIsShownInTurnAndPicturedBeforeOk) {
    setPictureFolder(home().string());
    EXPECT_EQ(showTwoPages({}, "Papier"), 1);
    // The sheet opens on Papier, the second page, but the pictures start with the first. So Papier
    // is left for Podstawy and then entered again, which sends another -200 without making it
    // anew. Its second -201 belongs to the OK at the end.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "create 22", "Papier init 22 Drukarka", "Papier notify -200",
                       "Papier notify -201", "create 11", "Podstawy init 11 Drukarka",
                       "Podstawy notify -200", "Podstawy notify -201", "Papier notify -200",
                       "Papier notify -201", "Podstawy notify -202", "Papier notify -202",
                       "Podstawy destroy", "release 11", "Papier destroy", "release 22"}));
    EXPECT_EQ(picturesTaken(), (std::vector<std::string>{(home() / "page1.png").string(),
                                                         (home() / "page2.png").string()}));
    EXPECT_TRUE(std::filesystem::exists(home() / "page2.png"));

    // A page that refuses to be left keeps the pass on it.
    log.clear();
    refuseKillActive = true;
    // The sheet cannot get from Papier to page 1, and the OK at the end is refused as well, so it
    // closes by Cancel and answers 0.
    EXPECT_EQ(showTwoPages({}, "Papier"), 0);
    EXPECT_EQ(scriptErrors().front(),
              "no picture of page 1: the page \"Papier\" refused to be left");
}

TEST_F(PropertySheetTest, AnUnknownStartTitleOpensTheFirstPage) {
    // An empty script ends in OK, hence the 1.
    EXPECT_EQ(showTwoPages({}, "Efekty"), 1);
    ASSERT_GE(log.size(), 2u);
    // The first entry is the create of the callback, so the page that opened is named in the
    // second.
    EXPECT_EQ(log[1], "Podstawy init 11 Drukarka");
}

TEST_F(PropertySheetTest, CommonControlsExportPagesByHandleAndStartByIndex) {
    const HANDLE16 module = LoadLibrary(kCommonControlsModuleName);
    ASSERT_GE(module, HINSTANCE_ERROR);
    using Sheet = INT16 (*)(DWORD);
    using Create = DWORD (*)(DWORD);
    using Destroy = BOOL (*)(DWORD);
    using Init = void (*)();
    const ModuleExport* sheet = GetProcAddress(module, "PropertySheet");
    const ModuleExport* create = GetProcAddress(module, "CreatePropertySheetPage");
    const ModuleExport* destroy = GetProcAddress(module, "DestroyPropertySheetPage");
    const ModuleExport* init = GetProcAddress(module, ordinalExportName(17));
    ASSERT_TRUE(sheet && create && destroy && init);
    // Exports hold an untyped entry, so the function types declared above have to match the
    // exported functions exactly: nothing checks the cast.
    reinterpret_cast<Init>(init->entry)();
    EXPECT_EQ(commonControlsInitialisations(), 1);

    FarReferenceTable& table = FarReferenceTable::global();
    std::array<DWORD, 3> handles{};
    for (std::size_t i = 0; i < handles.size(); ++i) {
        // Handles 0 and 2 come from template 100 (Podstawy) and handle 1 from template 200
        // (Papier). The index is the parameter and so the number in the log.
        PropertySheetPage page = entry(i == 1 ? 200 : 100, LONG(i));
        std::array<BYTE, kPropertySheetPageSize> bytes = propertySheetPageBytes(page);
        const FARREF reference = table.add(bytes.data(), kPropertySheetPageKind, bytes.size());
        handles[i] = reinterpret_cast<Create>(create->entry)(reference);
        table.remove(reference); // the page keeps a copy of its entry
        ASSERT_NE(handles[i], 0u);
    }
    EXPECT_TRUE(reinterpret_cast<Destroy>(destroy->entry)(handles[2]));
    EXPECT_EQ(log, std::vector<std::string>{"release 2"}) << "a page never shown is released";

    std::array<BYTE, 12> array{}; // the first page given twice
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t b = 0; b < 4; ++b) {
            // Page handles lie in the array as 4 bytes each, low byte first. The remainder i % 2
            // gives the handles 0, 1 and 0.
            array[4 * i + b] = BYTE(handles[i % 2] >> (8 * b));
        }
    }
    PropertySheetHeader header;
    header.pageCount = 3;
    // The flags stay 0, so this is an index and opens Papier, and the pages are read as handles.
    // Three are counted, but only two differ.
    header.startPage = 1;
    header.pages = table.add(array.data(), kPageHandleArrayKind, array.size());
    std::array<BYTE, kPropertySheetHeaderSize> bytes = propertySheetHeaderBytes(header);
    const FARREF reference = table.add(bytes.data(), kPropertySheetHeaderKind, bytes.size());
    log.clear();
    // Papier is made first and then tries to destroy Podstawy, which belongs to the sheet but has
    // not been made yet. The log must say kept, and the script must still be able to go there.
    destroyAtInit = handles[0];
    runScript({"page Podstawy"});
    EXPECT_EQ(reinterpret_cast<Sheet>(sheet->entry)(reference), 1);
    EXPECT_EQ(log, (std::vector<std::string>{
                       "create 1", "kept", "Papier init 1 ", "Papier notify -200",
                       "Papier notify -201", "create 0", "Podstawy init 0 ", "Podstawy notify -200",
                       "Podstawy notify -201", "Podstawy notify -202", "Papier notify -202",
                       "Podstawy destroy", "release 0", "Papier destroy", "release 1"}))
        << "a page the sheet owns is not destroyed under it, nor shown twice";
    EXPECT_FALSE(reinterpret_cast<Destroy>(destroy->entry)(handles[0])) << "the sheet ended it";
    // This reference is live but names a sheet header, and the kind is checked as well as the
    // number.
    EXPECT_EQ(reinterpret_cast<Create>(create->entry)(reference), 0u) << "not a page entry";
}

TEST_F(PropertySheetTest, TabSheetModuleShowsTheDescriptorsTabs) {
    const HANDLE16 module = LoadLibrary(kTabSheetModuleName);
    const ModuleExport* found = GetProcAddress(module, "DoTabSheetDlg");
    ASSERT_NE(found, nullptr);
    FarReferenceTable& table = FarReferenceTable::global();
    std::string titles[2] = {"Ogólne", "Papier"};
    std::array<BYTE, 2 * kTabEntrySize> tabs{};
    std::vector<FARREF> made;
    for (std::size_t i = 0; i < 2; ++i) {
        BYTE* tab = tabs.data() + i * kTabEntrySize;
        const DWORD fields[] = {instance, i == 0 ? 100u : 200u,
                                table.add(titles[i].data(), kMessageTextKind, titles[i].size() + 1),
                                dialogProcedureReference(pageProcedure), DWORD(0x4000 + i)};
        const std::size_t offsets[] = {8, 10, 18, 22, 26};
        for (std::size_t f = 0; f < 5; ++f) {
            // The module handle takes 2 bytes and the other four fields 4 each, low byte first.
            for (std::size_t b = 0; b < (f == 0 ? 2u : 4u); ++b) {
                tab[offsets[f] + b] = BYTE(fields[f] >> (8 * b));
            }
        }
        tab[30] = 2;
        made.push_back(fields[2]);
    }
    // Filled by offset: the caption from 0 on, ended by the zeros already there, the reference to
    // the tabs at 68 and the size of one tab entry at 72.
    std::array<BYTE, kTabSheetDescriptorSize> descriptor{};
    const std::string name = "Drukarka";
    std::copy(name.begin(), name.end(), descriptor.begin());
    descriptor[64] = 2;
    const FARREF tabReference = table.add(tabs.data(), kTabSheetKind, tabs.size());
    for (std::size_t b = 0; b < 4; ++b) {
        descriptor[68 + b] = BYTE(tabReference >> (8 * b));
    }
    descriptor[72] = BYTE(kTabEntrySize);
    const FARREF reference = table.add(descriptor.data(), kTabSheetKind, descriptor.size());
    using TabSheet = INT16 (*)(HWND, DWORD);
    runScript({"page Papier", "click 1"});
    EXPECT_EQ(reinterpret_cast<TabSheet>(found->entry)(0, reference), 1);
    // Tabs have no page callback, so the log holds no create or release. The script finds a page
    // by the title of its tab, Papier.
    EXPECT_EQ(log, (std::vector<std::string>{"Podstawy init 16384 Drukarka", "Podstawy notify -200",
                                             "Podstawy notify -201", "Papier init 16385 Drukarka",
                                             "Papier notify -200", "Papier notify -201",
                                             "Podstawy notify -202", "Papier notify -202",
                                             "Podstawy destroy", "Papier destroy"}))
        << "a tab is titled by its title, a page by its template";
    // Changed in place: the reference names this memory, so the next call sees the new size
    // without a new reference.
    descriptor[72] = 31;
    EXPECT_EQ(reinterpret_cast<TabSheet>(found->entry)(0, reference), -1) << "short tab entries";
    EXPECT_EQ(DoTabSheetDlg(0, tabReference + 1000), -1);
}

// Holds the records to fixed bytes, so that a changed field width or added padding shows. Numbers
// lie low byte first and fields follow each other without gaps for alignment.
TEST(PropertySheetRecords, PageAndHeaderBytesAreTheSixteenBitLayouts) {
    PropertySheetPage page;
    page.flags = 0x30;
    page.instance = 0x1234;
    page.templateName = 7000;
    page.title = 0x01020304;
    page.procedure = 0x0A0B0C0D;
    page.lParam = -2;
    page.callback = 0x11223344;
    const std::array<BYTE, kPropertySheetPageSize> bytes = propertySheetPageBytes(page);
    // The record starts with its own size, 0x26 or 38. The template number 7000 is 0x1B58 and so
    // lies as 58 1B, and -2 fills its 4 bytes as FE FF FF FF.
    const std::array<BYTE, kPropertySheetPageSize> golden{
        0x26, 0,    0,    0,    0x30, 0,    0,    0,    0x34, 0x12, 0x58, 0x1B, 0,
        0,    0,    0,    0,    0,    0x04, 0x03, 0x02, 0x01, 0x0D, 0x0C, 0x0B, 0x0A,
        0xFE, 0xFF, 0xFF, 0xFF, 0x44, 0x33, 0x22, 0x11, 0,    0,    0,    0};
    EXPECT_EQ(bytes, golden);
    const std::optional<PropertySheetPage> read = propertySheetPageOf(bytes.data(), bytes.size());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->lParam, -2);
    EXPECT_EQ(read->callback, 0x11223344u);
    EXPECT_FALSE(propertySheetPageOf(bytes.data(), bytes.size() - 1));
    std::array<BYTE, kPropertySheetPageSize> shortSize = bytes;
    // The size in the record is checked by itself: 37 is too small for a page entry although 38
    // bytes are given, and 39 claims more than there are.
    shortSize[0] = 37;
    EXPECT_FALSE(propertySheetPageOf(shortSize.data(), shortSize.size()));
    shortSize[0] = 39;
    EXPECT_FALSE(propertySheetPageOf(shortSize.data(), shortSize.size())) << "beyond the block";

    PropertySheetHeader header;
    header.flags = 0x249;
    header.parent = 0x55;
    header.caption = 0xC0C0C0C0;
    header.pageCount = 3;
    header.startPage = 0x5A5A5A5A;
    header.pages = 0x01000002;
    // The size is 0x22 or 34. The page count takes 2 bytes at offset 20, so the start page follows
    // at 22, which is not a multiple of 4.
    const std::array<BYTE, kPropertySheetHeaderSize> golden34{
        0x22, 0,    0,    0, 0x49, 0x02, 0,    0,    0x55, 0, 0, 0, 0, 0, 0, 0, 0xC0,
        0xC0, 0xC0, 0xC0, 3, 0,    0x5A, 0x5A, 0x5A, 0x5A, 2, 0, 0, 1, 0, 0, 0, 0};
    EXPECT_EQ(propertySheetHeaderBytes(header), golden34);
    const std::optional<PropertySheetHeader> back =
        propertySheetHeaderOf(golden34.data(), golden34.size());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pageCount, 3);
    EXPECT_EQ(back->pages, 0x01000002u);
    // One byte less than the 34 that the record claims is refused.
    EXPECT_FALSE(propertySheetHeaderOf(golden34.data(), 33));
}

TEST_F(PropertySheetTest, BadSheetsAnswerMinusOne) {
    EXPECT_EQ(PropertySheet(0), -1);
    // The reference is live but names a dialog procedure, so it is refused by its kind.
    EXPECT_EQ(PropertySheet(dialogProcedureReference(pageProcedure)), -1) << "a foreign reference";
    PropertySheetHeader header;
    header.flags = PSH_PROPSHEETPAGE;
    std::array<BYTE, kPropertySheetHeaderSize> bytes = propertySheetHeaderBytes(header);
    const FARREF reference =
        FarReferenceTable::global().add(bytes.data(), kPropertySheetHeaderKind, bytes.size());
    EXPECT_EQ(PropertySheet(reference), -1) << "no pages";
    PropertySheetPage missing = entry(4321, 0);
    std::array<BYTE, kPropertySheetPageSize> page = propertySheetPageBytes(missing);
    EXPECT_EQ(CreatePropertySheetPage(FarReferenceTable::global().add(
                  page.data(), kPropertySheetPageKind, page.size())),
              0u)
        << "no such template";
    // The refused entry has a callback, yet not even a release reaches it: a page that could not
    // be made was never owned.
    EXPECT_TRUE(log.empty());
}

} // namespace

namespace {

TEST_F(PropertySheetTest, APageFromATemplateInMemoryIsTitledByItsEntry) {
    FarReferenceTable& table = FarReferenceTable::global();
    std::vector<BYTE> bytes = templateBytes("Wewnętrzny", {{30, 0x80, 0, "OK?"}});
    std::string title = "Efekty";
    PropertySheetPage page = entry(0, 33);
    // With PSP_DLGINDIRECT the template field holds a reference to template bytes instead of a
    // resource id, which is why the 0 given to entry is replaced below. PSP_USETITLE makes the
    // title field count.
    page.flags |= PSP_DLGINDIRECT | PSP_USETITLE;
    page.templateName = table.add(bytes.data(), kDialogTemplateKind, bytes.size());
    page.title = table.add(title.data(), kMessageTextKind, title.size() + 1);
    std::array<BYTE, kPropertySheetPageSize> record = propertySheetPageBytes(page);
    const DWORD made =
        CreatePropertySheetPage(table.add(record.data(), kPropertySheetPageKind, record.size()));
    // The array of one page handle, written low byte first.
    std::array<BYTE, 4> handles{BYTE(made), BYTE(made >> 8), BYTE(made >> 16), BYTE(made >> 24)};
    PropertySheetHeader header;
    header.pageCount = 1;
    header.pages = table.add(handles.data(), kPageHandleArrayKind, handles.size());
    std::array<BYTE, kPropertySheetHeaderSize> headerBytes = propertySheetHeaderBytes(header);
    // The sheet knows the page by the title of its entry, so Efekty is found and the template's
    // title is an error. Efekty is already showing, so going to it sends no notice.
    runScript({"page Efekty", "page Wewnętrzny", "click 2"});
    EXPECT_EQ(
        PropertySheet(table.add(headerBytes.data(), kPropertySheetHeaderKind, headerBytes.size())),
        0);
    // The window itself keeps the title of its template, and that is the one logged.
    EXPECT_EQ(log, (std::vector<std::string>{"create 33", "Wewnętrzny init 33 ",
                                             "Wewnętrzny notify -200", "Wewnętrzny notify -203",
                                             "Wewnętrzny destroy", "release 33"}));
    EXPECT_EQ(scriptErrors(),
              std::vector<std::string>{"page Wewnętrzny: the sheet has no page \"Wewnętrzny\""});
}

} // namespace
