// The printer picture of the pages "Papier" and "Konfiguruj": one off-screen picture shared by
// the sheet's wrappers, drawn with the lower unit while it is installed, the selected tray
// filled green on the interactive page only, the hand cursor over a tray and the click that
// selects it.
#include "ui/GClikmapWrapper.h"
#include "foundation/SettingIds.h"
#include "platform/win16/ApplicationDC.h"
#include "platform/win16/DialogRenderer.h"
#include "platform/win16/Modules.h"
#include "resources/ResourceModule.h"
#include "tests/support/UiPictures.h"
#include "tests/ui/PaperPartsPage.h"
#include "ui/GSourcemapFeature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using namespace platform;

namespace {

constexpr COLORREF kGreen = RGB(0, 255, 0);
// The fronts of the trays in the pictures of the resources.
constexpr COLORREF kTrayFront = RGB(0xA0, 0xA8, 0xC0);
// Points of the picture: inside tray 6's, tray 1's and tray 3's fronts, and the ground.
constexpr POINT kTray6Front{43, 92};
constexpr POINT kTray1Front{43, 108};
constexpr POINT kTray3Front{43, 131};
constexpr POINT kGround{150, 140};

// Wrappers are made and attached by paperPicture and configurePicture and must be given to detach
// before they die, because forwarded() keeps raw pointers that the dialogs' drawing goes through.
class GClikmapWrapperTest : public PaperPartsPage {
protected:
    void TearDown() override {
        if (configure_ != 0) {
            DestroyWindow(configure_);
        }
        PaperPartsPage::TearDown();
    }

    // Each wrapper gets a feature object of its own, yet all of them reach one shared picture. The
    // last argument is 1 here and 0 in configurePicture: only with 1 do the tests find green
    // trays, the hand and clicks.
    std::unique_ptr<GClikmapWrapper> paperPicture() {
        auto wrapper = std::make_unique<GClikmapWrapper>(new GSourcemapFeature(guardian()),
                                                         GClikmapWrapper::kPaperControls, 1);
        attach(*wrapper, page());
        return wrapper;
    }
    std::unique_ptr<GClikmapWrapper> configurePicture() {
        if (configure_ == 0) {
            configure_ = CreateDialogParam(resourceInstance(), 7000, 0, procedure, 0);
            ShowWindow(configure_, SW_SHOW);
        }
        auto wrapper = std::make_unique<GClikmapWrapper>(new GSourcemapFeature(guardian()),
                                                         GClikmapWrapper::kConfigureControls, 0);
        attach(*wrapper, configure_);
        return wrapper;
    }
    // As the page attaches and refreshes its wrappers at initialisation.
    static void attach(GClikmapWrapper& wrapper, HWND dialog) {
        // Listed before refresh, so that a draw message sent meanwhile already finds the wrapper.
        forwarded().push_back(&wrapper);
        wrapper.setDialog(dialog);
        wrapper.refresh(1);
    }
    // The pointer leaves the list before the wrapper is deleted; otherwise the next WM_DRAWITEM
    // would call a dead object.
    static void detach(std::unique_ptr<GClikmapWrapper>& wrapper) {
        auto& list = forwarded();
        list.erase(std::remove(list.begin(), list.end(), wrapper.get()), list.end());
        wrapper.reset();
    }

    // A point of the picture on the dialog's picture, and in the button's client area.
    static POINT inButton(const GClikmapWrapper& wrapper, POINT picture) {
        // The origin packs x in the low word and y in the high one, both signed. With origin 1 and
        // -4 the picture's point 43, 131 lies at 44, 127 in the button.
        const DWORD origin = wrapper.map().origin();
        return {INT16(INT16(origin & 0xFFFF) + picture.x), INT16(INT16(origin >> 16) + picture.y)};
    }
    static POINT onDialog(const GClikmapWrapper& wrapper, POINT picture) {
        POINT button = inButton(wrapper, picture);
        ClientToScreen(GetDlgItem(wrapper.dialogWindow(), GClikmapWrapper::kButtonId), &button);
        POINT dialog;
        ClientToScreen(wrapper.dialogWindow(), &dialog);
        return {INT16(button.x - dialog.x), INT16(button.y - dialog.y)};
    }
    static COLORREF shown(const GClikmapWrapper& wrapper, POINT picture) {
        const POINT at = onDialog(wrapper, picture);
        // Renders the whole dialog at each call, which sends the button's WM_DRAWITEM through the
        // dialog procedure. So reading a pixel can also build the shared picture.
        return renderWindow(wrapper.dialogWindow()).pixel(at.x, at.y);
    }
    static int greenPixels(const Raster& raster) {
        int green = 0;
        for (INT16 y = 0; y < raster.height; ++y) {
            for (INT16 x = 0; x < raster.width; ++x) {
                green += raster.pixel(x, y) == kGreen ? 1 : 0;
            }
        }
        return green;
    }
    // The cursor put on the picture's point, then the message.
    static std::int16_t at(GClikmapWrapper& wrapper, POINT picture, UINT message) {
        // Neither message carries a point, so the wrapper can learn it only from the cursor's
        // position, which must be set first.
        POINT screen = inButton(wrapper, picture);
        const HWND button = GetDlgItem(wrapper.dialogWindow(), GClikmapWrapper::kButtonId);
        ClientToScreen(button, &screen);
        SetCursorPos(screen.x, screen.y);
        // WM_COMMAND has the control id in wParam and the button's handle in the low word of
        // lParam; the high word stays 0, which is BN_CLICKED. The other message has the handle in
        // wParam.
        const LONG lParam = message == WM_COMMAND ? LONG(button) : 0;
        return wrapper.onMessage(
            message, message == WM_COMMAND ? GClikmapWrapper::kButtonId : WORD(button), lParam);
    }
    static std::size_t logged(const std::vector<std::string>& log, const std::string& prefix) {
        return std::size_t(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
            return line.rfind(prefix, 0) == 0;
        }));
    }

    HWND configure_ = 0;

private:
    static BOOL procedure(HWND, UINT message, WORD wParam, LONG lParam) {
        if (message == WM_DRAWITEM) {
            // Goes by control id alone: with both pages open, a draw message reaches each listed
            // wrapper that has the id, whichever dialog sent it. A wrapper listed but without its
            // dialog yet is passed over.
            for (GWrapper* wrapper : forwarded()) {
                if (wrapper->hasControlId(static_cast<std::int16_t>(wParam)) &&
                    wrapper->dialogWindow() != 0) {
                    wrapper->onMessage(message, wParam, lParam);
                }
            }
            return TRUE16;
        }
        return message == WM_INITDIALOG ? TRUE16 : FALSE16;
    }
};

TEST_F(GClikmapWrapperTest, TheSheetsWrappersShareOnePictureThatTheLastOneDeletes) {
    setText(kTrayDeviceNameId, "XXXX1");
    // Counted before the first wrapper exists; the end of the test must come back to these
    // numbers.
    const std::size_t bitmapsBefore = liveBitmapCount();
    const std::size_t contextsBefore = liveContextCount();
    setDCLogging(true);
    auto paper = paperPicture();
    auto configure = configurePicture();
    EXPECT_EQ(logged(dcLog(), "CreateCompatibleDC"), 1u);
    EXPECT_EQ(paper->map().useCount(), 2);
    const HDC memory = paper->map().memoryContext();
    ASSERT_NE(memory, 0);
    EXPECT_EQ(configure->map().memoryContext(), memory);
    // The paper page's button is lower than the picture: cut evenly, halves toward zero.
    EXPECT_EQ(paper->map().origin(), DWORD(WORD(1)) | DWORD(WORD(-4)) << 16);
    EXPECT_EQ(configure->map().origin(), 1u);

    // The first draw builds the picture with the lower unit; the next only copies it.
    const std::string module = "LoadBitmap " + std::to_string(resourceInstance()) + " ";
    const auto loads = [&](UINT id) { return logged(dcLog(), module + std::to_string(id)); };
    // Taking the size loads the bitmap too, so these loads are in the counts before anything is
    // drawn. Later checks compare with built, not with zero.
    const std::size_t sizeProbes = loads(12014);
    EXPECT_EQ(sizeProbes, 2u) << "each wrapper takes the picture's size";
    EXPECT_EQ(paper->map().drawnState(), -1);
    // This read is the first draw: drawnState goes from -1, nothing built, to 2, built with the
    // unit.
    EXPECT_EQ(shown(*paper, kTray3Front), kTrayFront);
    EXPECT_EQ(paper->map().drawnState(), 2);
    EXPECT_EQ(loads(12016), 1u);
    const std::size_t built = loads(12014);
    EXPECT_EQ(paper->map().overlayWidth(), 160);
    EXPECT_EQ(paper->map().overlayHeight(), 165);
    // The second page draws from the picture the first one built, so the load count stays at
    // built.
    EXPECT_EQ(shown(*configure, kTray3Front), kTrayFront);
    EXPECT_EQ(shown(*configure, kGround), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(loads(12014), built);

    // Without the unit: rebuilt without it.
    newBatch();
    // The text is changed and both wrappers refreshed inside one bracket. Both report 1, but the
    // next draw rebuilds the picture once for the two: built + 1 loads.
    guardian().beginChanges(0);
    writeText(kTrayDeviceNameId, "");
    EXPECT_EQ(paper->refresh(0), 1);
    EXPECT_EQ(configure->refresh(0), 1);
    guardian().endChanges();
    EXPECT_EQ(shown(*configure, kTray3Front), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(shown(*paper, kTray1Front), kTrayFront);
    EXPECT_EQ(paper->map().drawnState(), 0);
    EXPECT_EQ(loads(12014), built + 1);
    EXPECT_EQ(loads(12016), 1u);

    detach(paper);
    // Down from 2 to 1: the remaining wrapper keeps context and picture alive.
    EXPECT_EQ(configure->map().useCount(), 1);
    EXPECT_EQ(logged(dcLog(), "DeleteDC " + std::to_string(memory)), 0u);
    EXPECT_EQ(shown(*configure, kTray6Front), kTrayFront);
    const HBITMAP picture = configure->map().pictureBitmap();
    ASSERT_NE(bitmapRaster(picture), nullptr);
    {
        // A bare feature object reads the shared state once the last wrapper is gone. It does not
        // count as a user itself: useCount is 0 while it exists.
        GSourcemapFeature shared(guardian());
        detach(configure);
        EXPECT_EQ(shared.useCount(), 0);
        EXPECT_EQ(shared.memoryContext(), 0) << "no handle outlives its object";
        EXPECT_EQ(shared.pictureBitmap(), 0);
        EXPECT_EQ(shared.savedBitmap(), 0);
        EXPECT_EQ(shared.drawnState(), -1);
    }
    EXPECT_EQ(logged(dcLog(), "DeleteDC " + std::to_string(memory)), 1u);
    EXPECT_EQ(bitmapRaster(picture), nullptr);
    EXPECT_EQ(liveBitmapCount(), bitmapsBefore);
    EXPECT_EQ(liveContextCount(), contextsBefore);

    // A wrapper made later in the sheet builds a picture of its own.
    const std::size_t contexts = logged(dcLog(), "CreateCompatibleDC");
    // A full release leaves the shared state ready for use again: one new context, and the picture
    // is drawn as before.
    auto later = paperPicture();
    EXPECT_EQ(logged(dcLog(), "CreateCompatibleDC"), contexts + 1);
    EXPECT_EQ(shown(*later, kTray1Front), kTrayFront);
    setDCLogging(false);
    detach(later);
    EXPECT_EQ(liveBitmapCount(), bitmapsBefore);
}

TEST_F(GClikmapWrapperTest, TheSelectedTrayIsGreenOnScreenOnly) {
    set(kPaperSourceId, 1);
    setText(kTrayDeviceNameId, "XXXX1");
    auto paper = paperPicture();
    const Raster picture = renderWindow(page());
    const POINT tray1 = onDialog(*paper, kTray1Front);
    EXPECT_EQ(picture.pixel(tray1.x, tray1.y), kGreen);
    const POINT tray6 = onDialog(*paper, kTray6Front);
    EXPECT_EQ(picture.pixel(tray6.x, tray6.y), kTrayFront);
    const POINT ground = onDialog(*paper, kGround);
    EXPECT_EQ(picture.pixel(ground.x, ground.y), GetSysColor(COLOR_BTNFACE));
    // The green is put on the screen copy alone. In the shared bitmap it would turn up on the
    // configuration page as well, which shows no selection.
    const Raster* offScreen = bitmapRaster(paper->map().pictureBitmap());
    ASSERT_NE(offScreen, nullptr);
    EXPECT_EQ(offScreen->pixel(kTray1Front.x, kTray1Front.y), kTrayFront);
    EXPECT_EQ(greenPixels(*offScreen), 0);
    EXPECT_TRUE(renderWindowToPng(page(), (uiPictureFolder() / "paper-page-printer.png").string()));

    // The configuration page shows the same picture without the selection.
    auto configure = configurePicture();
    const Raster shownThere = renderWindow(configure_);
    EXPECT_EQ(greenPixels(shownThere), 0);
    EXPECT_EQ(shown(*configure, kTray3Front), kTrayFront);
    EXPECT_TRUE(
        renderWindowToPng(configure_, (uiPictureFolder() / "configure-page-printer.png").string()));
    detach(configure);
    detach(paper);
}

TEST_F(GClikmapWrapperTest, AutomaticSelectionAndACoverSwitchedOffAreNeverGreen) {
    set(kPaperSourceId, GClikmapWrapper::kAutomaticRegion);
    set(kBackCoverSourceId, 6);
    auto paper = paperPicture();
    // Region 19 is what the automatic choice gives; no tray stands for it, so nothing turns green.
    EXPECT_EQ(paper->selectedRegion(), 19);
    EXPECT_EQ(greenPixels(renderWindow(page())), 0);
    // The back cover is off: nothing selected; a click on tray 1 selects it and turns it on.
    choosePart(2);
    // Part 2 makes the wrapper follow the back cover. Its source is 6, but with the cover off the
    // region is 0.
    paper->refresh(1);
    EXPECT_EQ(paper->selectedRegion(), 0);
    EXPECT_EQ(greenPixels(renderWindow(page())), 0);
    windowLog();
    // One click writes two settings, the source and the cover's choice; the green pixel shows that
    // the selection follows without a further refresh from the test.
    EXPECT_EQ(at(*paper, {20, 120}, WM_COMMAND), 1);
    EXPECT_EQ(valueOf(kBackCoverSourceId), 1);
    EXPECT_EQ(valueOf(kBackCoverChoiceId), 2);
    EXPECT_EQ(paper->selectedRegion(), 1);
    EXPECT_EQ(shown(*paper, kTray1Front), kGreen);
    // A click beside the trays changes nothing.
    EXPECT_EQ(at(*paper, {150, 20}, WM_COMMAND), 0);
    EXPECT_EQ(valueOf(kBackCoverSourceId), 1);
    detach(paper);
}

TEST_F(GClikmapWrapperTest, TheHandShowsOverATrayOnlyWhereAClickWouldSelect) {
    auto paper = paperPicture();
    const std::string hand = "SetCursor " + std::to_string(LoadCursor(resourceInstance(), 11270));
    const std::string arrow = "SetCursor " + std::to_string(LoadCursor(0, IDC_ARROW));
    const HWND button = GetDlgItem(page(), GClikmapWrapper::kButtonId);
    EXPECT_EQ(GetClassWord(button, GCW_HCURSOR), 0) << "the class shows no cursor";
    // The log may already have lines from the set-up, so calls() takes only what follows this
    // index.
    const std::size_t start = windowLog().size();
    const auto calls = [&] {
        return std::vector<std::string>(windowLog().begin() + std::ptrdiff_t(start),
                                        windowLog().end());
    };
    EXPECT_EQ(at(*paper, {40, 100}, WM_SETCURSOR), 0);
    EXPECT_EQ(paper->handShown(), 1);
    EXPECT_EQ(at(*paper, {20, 120}, WM_SETCURSOR), 0) << "still the hand";
    EXPECT_EQ(at(*paper, {150, 20}, WM_SETCURSOR), 0);
    EXPECT_EQ(paper->handShown(), 0);
    // Three moves, two calls: the cursor is set when handShown changes, not again while it stays
    // over a tray.
    EXPECT_EQ(calls(), (std::vector<std::string>{hand, arrow}));
    // Locked: nothing is hit, the cursor stays the arrow and clicks select nothing.
    ASSERT_TRUE(guardian().uiStateAccessor().setInt(kSourceListStateId, 1));
    // The lock is a UI state entry and takes effect here without a refresh of the wrapper.
    EXPECT_EQ(at(*paper, {40, 100}, WM_SETCURSOR), 0);
    EXPECT_EQ(at(*paper, {40, 100}, WM_COMMAND), 0);
    EXPECT_EQ(paper->handShown(), 0);
    EXPECT_EQ(calls().size(), 2u);
    EXPECT_EQ(valueOf(kPaperSourceId), kAutomaticTray);
    detach(paper);
}

TEST_F(GClikmapWrapperTest, ReadOnlyAndTheConfigurationPageTakeNoClicks) {
    set(kPaperSourceId, 1);
    auto paper = paperPicture();
    auto configure = configurePicture();
    // 1 in the sheet flags makes the sheet read-only. It is cleared again before the configuration
    // page is tried, so that page's refusal does not come from the flag.
    sheet().hostBlock().setField32(uihost::kSheetFlagsOffset, 1);
    const std::size_t start = windowLog().size();
    EXPECT_EQ(at(*paper, {40, 100}, WM_SETCURSOR), 0);
    EXPECT_EQ(at(*paper, {40, 100}, WM_COMMAND), 0);
    EXPECT_EQ(paper->handShown(), 0);
    EXPECT_EQ(valueOf(kPaperSourceId), 1);
    EXPECT_EQ(shown(*paper, kTray1Front), kGreen) << "the selection is still shown";
    sheet().hostBlock().setField32(uihost::kSheetFlagsOffset, 0);
    EXPECT_EQ(at(*configure, {40, 100}, WM_SETCURSOR), 0);
    EXPECT_EQ(at(*configure, {40, 100}, WM_COMMAND), 0);
    EXPECT_EQ(valueOf(kPaperSourceId), 1);
    EXPECT_EQ(logged({windowLog().begin() + std::ptrdiff_t(start), windowLog().end()}, "SetCursor"),
              0u);
    detach(configure);
    detach(paper);
}

TEST_F(GClikmapWrapperTest, OtherDrawingsAndStaleRecordsDrawNothing) {
    auto paper = paperPicture();
    // Logging starts after the wrapper has taken the picture's size, so a single logged line is
    // already a drawing too many.
    setDCLogging(true);
    // The number does not refer to a filed draw record; the wrapper must turn it down instead of
    // reading through it.
    EXPECT_EQ(paper->onMessage(WM_DRAWITEM, GClikmapWrapper::kButtonId, 0x12345678), 0);
    EXPECT_EQ(paper->onMessage(WM_DRAWITEM, 2014, 0), 0);
    EXPECT_EQ(paper->onMessage(WM_LBUTTONDOWN, GClikmapWrapper::kButtonId, 0), 0);
    EXPECT_TRUE(dcLog().empty());
    setDCLogging(false);
    detach(paper);
}

TEST_F(GClikmapWrapperTest, AMissingPictureDrawsNothingAndReleasesCleanly) {
    // The resource module without the printer's pictures.
    freeResourceModule();
    // image is a copy, so the erased bitmap is missing only in the module registered as
    // NOPICT.DLL. The old module is freed first, then the new one takes its place.
    platform::ModuleImage image = resources::resourceModuleImage();
    image.resources.erase({RT_BITMAP, GClikmapFeature::kPrinterPicture});
    platform::registerModule("NOPICT.DLL", image);
    ASSERT_EQ(loadResourceModule("NOPICT.DLL"), 1);
    const std::size_t bitmapsBefore = liveBitmapCount();
    auto paper = paperPicture();
    // With no picture size to subtract, the origin is half the button: 81 and 78 instead of 1 and
    // -4.
    EXPECT_EQ(paper->map().origin(), DWORD(WORD(81)) | DWORD(WORD(78)) << 16);
    EXPECT_EQ(greenPixels(renderWindow(page())), 0);
    detach(paper);
    EXPECT_EQ(liveBitmapCount(), bitmapsBefore);
}

} // namespace
