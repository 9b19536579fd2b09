// The question-mark button beside a restricted option: when it shows, what a click says, its
// cursor, and what a person sees of it on the paper page.
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "platform/win16/DialogRenderer.h"
#include "platform/win16/MessageBoxes.h"
#include "tests/support/UiPictures.h"
#include "tests/ui/WrapperPage.h"
#include "ui/GPaperSizeConstraint.h"
#include "ui/GQMarkFeature.h"
#include "ui/GQMarkWrapper.h"
#include "ui/GREtConstraint.h"
#include "ui/GTrayXORTypeConstraint.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

using namespace platform;

namespace {

// The tests cover a button that shows itself according to two numbers in the sheet's interface
// state, a restriction state and a message id. Some tests write the numbers directly; others let
// constraint rules produce them by propagation. A wrapper is then opened on a page, and
// visibility, message boxes, cursor calls and rendered pixels are checked. The numbers have to be
// in place before the page is opened. Wrappers are created by the tests, which also dispose of
// them after the page is destroyed.
constexpr std::int32_t kStateKey = kMediaTypeListStateId;
constexpr std::int32_t kMessageKey = kMediaTypeListMessageId;
constexpr INT16 kButton = 11585;
const GWrapper::ControlEntry kButtonTable[] = {{kButton, -1}, {0, 0}};

class ConflictHelpButtonTest : public WrapperPage {
protected:
    // The caller owns the returned wrapper: opening a page with it does not take it over, so each
    // test deletes it or holds it in a smart pointer.
    GQMarkWrapper* button(std::int16_t kind = 0) {
        return new GQMarkWrapper(new GQMarkFeature(sheet.guardian(), kStateKey, kMessageKey),
                                 kButtonTable, kind);
    }
};

// Needs no page, only the feature. Every case builds a sheet of its own, because the sheet flags
// are a constructor argument and an unset key must really be absent.
TEST(ConflictHelpButton, TheStateAndMessageDecideWhetherItShows) {
    struct Case {
        DWORD sheetFlags;
        std::optional<std::int16_t> state;
        std::optional<std::int16_t> message;
        // The expected interface state: 0 means the button is shown and 2 that it is hidden.
        std::int16_t shown;
    };
    // A read-only sheet hides the button whatever the rest says. Ids from 5301 to 5399 in these
    // cases show it even without a restriction, while 5150 needs state 1. So state 0 with 5301
    // gives 0, state 0 with 5150 gives 2, and 11902 stays hidden even with state 1.
    const Case cases[] = {
        {1, 1, 5150, 2},            // read-only sheet
        {0, 1, 5150, 0},            // disabled with a message
        {0, 1, 11902, 2},           // disabled silently
        {0, 0, 5301, 0},            // a hint
        {0, 0, 5150, 2},            // a message while not restricted
        {0, 0, std::nullopt, 2},    // no message key
        {0, 1, std::nullopt, 0},    // disabled, message 0
        {0, std::nullopt, 5399, 0}, // no state key, the last hint
        {0, 2, 5400, 2},            // hidden, past the hints
    };
    for (const Case& c : cases) {
        SheetFixture sheet(c.sheetFlags);
        GSettingsAccessor state = sheet.guardian().uiStateAccessor();
        if (c.state) {
            // Written only when the case has a value, so that an empty optional tests a key that
            // does not exist and not one that holds 0.
            state.setInt(kStateKey, *c.state);
        }
        if (c.message) {
            state.setInt(kMessageKey, *c.message);
        }
        GQMarkFeature feature(sheet.guardian(), kStateKey, kMessageKey);
        EXPECT_EQ(feature.uiState(), c.shown)
            << c.sheetFlags << " " << c.state.value_or(-1) << " " << c.message.value_or(-1);
        EXPECT_EQ(feature.messageId(), c.message.value_or(0));
    }
}

TEST_F(ConflictHelpButtonTest, AClickShowsTheMessageAndTheHandStays) {
    setState(kStateKey, 1);
    setState(kMessageKey, 5164);
    GQMarkWrapper* wrapper = button();
    const HWND page = open(2000, {wrapper});
    const HWND control = GetDlgItem(page, kButton);
    // With a class cursor the system would put that one back whenever the mouse moves, and the
    // hand could not stay.
    EXPECT_EQ(GetClassWord(control, GCW_HCURSOR), 0) << "no class cursor";
    const HCURSOR hand = LoadCursor(resourceInstance(), GQMarkWrapper::kHandCursor);
    // Opening the page ends with the arrow cursor; the hand is expected only after the click
    // below.
    EXPECT_EQ(windowLog().back(), "SetCursor " + std::to_string(LoadCursor(0, IDC_ARROW)));
    EXPECT_TRUE(IsWindowVisible(control));

    EXPECT_EQ(click(*wrapper, page, kButton), 0);
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].owner, page);
    // The literal is split so that the d after \xF3 is not read as part of the hex escape.
    EXPECT_EQ(messageBoxes()[0].text, "Aby u\xBFy\xE6 tej funkcji, wybierz \x9F"
                                      "r\xF3"
                                      "d\xB3o podawania inne ni\xBF dla pierwszej strony.");
    EXPECT_EQ(messageBoxes()[0].caption, "Wskaz\xF3wka ");
    EXPECT_EQ(messageBoxes()[0].style, MB_ICONINFORMATION);
    EXPECT_EQ(windowLog().back(), "SetCursor " + std::to_string(hand));

    EXPECT_EQ(wrapper->onMessage(WM_SETCURSOR, control, 0), 0);
    // A later WM_SETCURSOR sets the hand again, so the cursor does not fall back to the arrow once
    // the box is closed.
    EXPECT_EQ(windowLog().back(), "SetCursor " + std::to_string(hand));
    // Another notification than a click shows nothing.
    wrapper->onMessage(WM_COMMAND, WORD(kButton), LONG(DWORD(5) << 16));
    // In 16-bit Windows the notification code is the high word of lParam. It is 5 here, where a
    // click has 0, so the count of boxes stays at one.
    EXPECT_EQ(messageBoxes().size(), 1u);

    setState(kMessageKey, 0);
    click(*wrapper, page, kButton);
    // A message id of 0 does not suppress the box: the click still opens one, with an empty text.
    ASSERT_EQ(messageBoxes().size(), 2u);
    EXPECT_EQ(messageBoxes()[1].text, "") << "string 0 does not exist";
    delete wrapper;
}

// The share of the button's pixels that are not the button face.
double picturePart(const Raster& picture, HWND page, HWND control) {
    RECT at;
    GetWindowRect(control, &at);
    RECT origin;
    GetWindowRect(page, &origin);
    // The reference colour is taken one pixel up and left of the control's corner, so the control
    // must not touch the page's edge and nothing else may be drawn at that spot.
    const std::uint32_t face =
        picture.pixel(INT16(at.left - origin.left - 1), INT16(at.top - origin.top - 1));
    int other = 0;
    int all = 0;
    for (int y = at.top; y < at.bottom; ++y) {
        for (int x = at.left; x < at.right; ++x) {
            ++all;
            other += picture.pixel(INT16(x - origin.left), INT16(y - origin.top)) != face ? 1 : 0;
        }
    }
    // The guard avoids a division by zero for an empty rectangle. A control of 20 by 10 pixels
    // with 90 differing ones gives 0.45, which passes the 0.4 limit used by the tests.
    return all == 0 ? 0.0 : double(other) / all;
}

TEST_F(ConflictHelpButtonTest, ThePaperPageShowsTheQuestionMarkOnlyWhileRestricted) {
    // The unrestricted pass has to come first: the state is kept in the same sheet, so a
    // restriction once set would still hold in the next pass.
    for (const bool restricted : {false, true}) {
        if (restricted) {
            setState(kStateKey, 1);
            setState(kMessageKey, 5164);
        }
        GQMarkWrapper* wrapper = button();
        const HWND page = open(2000, {wrapper});
        const HWND control = GetDlgItem(page, kButton);
        EXPECT_EQ(IsWindowVisible(control) != 0, restricted);
        const Raster picture = renderWindow(page);
        const std::string name =
            restricted ? "paper-question-mark.png" : "paper-no-question-mark.png";
        EXPECT_TRUE(renderWindowToPng(page, (uiPictureFolder() / name).string()));
        if (restricted) {
            EXPECT_GT(picturePart(picture, page, control), 0.4) << "the disc";
        } else {
            EXPECT_EQ(picturePart(picture, page, control), 0.0);
        }
        // The page is destroyed while its wrapper still exists, and the forwarded messages are
        // cleared so that the next pass starts with none.
        DestroyWindow(page);
        forwarded().clear();
        delete wrapper;
    }
}

TEST_F(ConflictHelpButtonTest, ThePaperPageShowsWhatThePaperAndTrayRulesFind) {
    // The value under the key wherever the settings hold it, else at the root.
    const auto put = [this](std::int32_t key, std::int16_t value) {
        // The cast gives null both for a missing key and for an attribute of another type; in
        // either case a new value is added at the root.
        if (auto* found = dynamic_cast<GValueAttribute*>(findSetting(&sheet.settings(), key))) {
            found->setValue(value);
        } else {
            sheet.settings().insert(new GValueAttribute(value, key));
        }
    };
    const GWrapper::ControlEntry paperTable[] = {{2024, -1}, {0, 0}};
    sheet.driver().paperNames = {{1, "Letter"}, {23, "A4"}};
    sheet.guardian().addConstraint(new GPaperSizeConstraint(sheet.guardian()));
    sheet.guardian().addConstraint(new GTrayXORTypeConstraint(sheet.guardian()));
    struct Case {
        const char* name;
        bool sharedTray; // the last page fed from the other pages' tray
        bool fitted;     // fitted to a paper other than the one chosen
    };
    for (const Case& c : {Case{"paper-rules-none.png", false, false},
                          Case{"paper-rules-shared-tray.png", true, false},
                          Case{"paper-rules-fitted.png", false, true}}) {
        put(kPaperSourceId, 1);
        put(kFrontCoverSourceId, 7);
        put(kOtherSourceId, 6);
        // Other pages are fed from 6, so 6 here makes the last page share their tray, while 19
        // keeps it apart.
        put(kLastPageSourceId, c.sharedTray ? 6 : 19);
        put(kPaperSizeId, 23);
        put(kFitToSizeId, c.fitted ? 1 : 0);
        // The document's paper is 23. Fitting to 1 makes the two sizes differ; otherwise both are
        // 23 and fitting is switched off.
        put(kSecondPaperSizeId, c.fitted ? 1 : 23);
        setState(kPagePartChoiceId, 4);
        // Runs the two rules, which write the states and messages that the features read. It has
        // to come before the page is opened, or the buttons would show the previous case.
        sheet.guardian().propagate(1);
        const std::unique_ptr<GQMarkWrapper> media(button());
        GQMarkWrapper paper(
            new GQMarkFeature(sheet.guardian(), kPaperSizeStateId, kPaperSizeMessageId), paperTable,
            0);
        const HWND page = open(2000, {media.get(), &paper});
        const Raster picture = renderWindow(page);
        EXPECT_TRUE(renderWindowToPng(page, (uiPictureFolder() / c.name).string()));
        // Each button must answer to its own rule only: the shared tray marks the first button and
        // the fitted paper the second, so a mark on the wrong one fails as well.
        EXPECT_EQ(picturePart(picture, page, GetDlgItem(page, kButton)) > 0.4, c.sharedTray)
            << c.name;
        EXPECT_EQ(picturePart(picture, page, GetDlgItem(page, 2024)) > 0.4, c.fitted) << c.name;
        DestroyWindow(page);
        forwarded().clear();
    }
}

// A button drawn as the system draws it while it is held down.
class HeldButton : public GQMarkWrapper {
public:
    using GQMarkWrapper::GQMarkWrapper;
    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override {
        // Messages that carry no draw record, or are not WM_DRAWITEM, go to the base unchanged.
        // Otherwise a copy of the record gets the selected flag, is written into a buffer of its
        // own and passed on by a new far reference, which must live until the base has finished
        // drawing.
        std::optional<DrawItem> record = drawItemOf(lParam);
        if (message != WM_DRAWITEM || !record) {
            return GQMarkWrapper::onMessage(message, wParam, lParam);
        }
        record->itemState |= ODS_SELECTED;
        auto bytes = drawItemBytes(*record);
        const ScopedFarReference held(bytes.data(), kDrawItemKind, bytes.size());
        return GQMarkWrapper::onMessage(message, wParam, held.lParam());
    }
};

TEST_F(ConflictHelpButtonTest, EachKindHasItsPicturesNormalAndPressedAndTheFocusIsMarked) {
    setState(kStateKey, 1);
    setState(kMessageKey, 5164);
    struct Case {
        std::int16_t kind;
        bool held;
        bool focused;
        // A COLORREF is 0x00bbggrr, so 0x602810 means red 0x10, green 0x28 and blue 0x60.
        COLORREF top; // the disc's top edge, 12 pixels into the picture; 0: the face
    };
    // The four cases pair each kind with its normal and pressed picture and give the focus once to
    // each kind, once normal and once pressed, so a focus mark cannot be mistaken for a part of
    // either picture.
    const Case cases[] = {{0, false, false, 0x602810},
                          {0, true, true, 0},
                          {1, false, true, 0x006080},
                          {1, true, false, 0}};
    for (const Case& c : cases) {
        auto* feature = new GQMarkFeature(sheet.guardian(), kStateKey, kMessageKey);
        GQMarkWrapper* wrapper = c.held ? new HeldButton(feature, kButtonTable, c.kind)
                                        : new GQMarkWrapper(feature, kButtonTable, c.kind);
        const HWND page = open(2000, {wrapper});
        const HWND control = GetDlgItem(page, kButton);
        if (c.focused) {
            // The focus must be set before the page is drawn, because the rectangle is looked for
            // in that one picture.
            SetFocus(control);
        }
        const Raster picture = renderWindow(page);
        RECT at;
        GetWindowRect(control, &at);
        RECT origin;
        GetWindowRect(page, &origin);
        const INT16 left = INT16(at.left - origin.left);
        const INT16 top = INT16(at.top - origin.top);
        const COLORREF face = picture.pixel(INT16(left - 1), INT16(top - 1));
        // The picture is centred: 25 x 19 in the button.
        const INT16 x = INT16(left + (at.right - at.left - 25) / 2 + 12);
        // For a button of 31 by 25 at the page's corner, the centred picture starts at 3, 3 and
        // the sampled point is 15, 4. In the pressed pictures this point shows the face colour.
        const INT16 y = INT16(top + (at.bottom - at.top - 19) / 2 + 1);
        EXPECT_EQ(picture.pixel(x, y), c.top != 0 ? c.top : face) << c.kind << c.held;
        // The corner lies outside the centred picture, so any colour there other than the face
        // comes from the focus rectangle.
        EXPECT_EQ(picture.pixel(left, top) != face, c.focused) << "the focus rectangle";
        DestroyWindow(page);
        forwarded().clear();
        delete wrapper;
    }
}

TEST_F(ConflictHelpButtonTest, TheQualityDetailsShowTheEnhancementQuestionMarkAt1200Only) {
    const GWrapper::ControlEntry table[] = {{9018, -1}, {0, 0}};
    for (const std::int16_t dpi : {600, 1200}) {
        for (const std::int32_t key : {kXResolutionId, kYResolutionId}) {
            auto* resolution = dynamic_cast<GValueAttribute*>(findSetting(&sheet.settings(), key));
            // Both resolutions must already be in the sample settings; the assertion stops the
            // test before a null pointer is used.
            ASSERT_NE(resolution, nullptr);
            resolution->setValue(dpi);
        }
        sheet.guardian().addConstraint(new GREtConstraint(sheet.guardian()));
        // The rule turns the resolution into the enhancement state and message read by the feature
        // below, so it has to run after both directions are set.
        sheet.guardian().propagate(1);
        GQMarkWrapper wrapper(
            new GQMarkFeature(sheet.guardian(), kEnhancementStateId, kEnhancementMessageId), table,
            0);
        const HWND dialog = open(13000, {&wrapper});
        const HWND control = GetDlgItem(dialog, 9018);
        EXPECT_EQ(IsWindowVisible(control) != 0, dpi == 1200) << dpi;
        const Raster picture = renderWindow(dialog);
        EXPECT_TRUE(renderWindowToPng(
            dialog,
            (uiPictureFolder() / ("quality-details-" + std::to_string(dpi) + ".png")).string()));
        // The pixels are checked as well as the visibility: at 600 the area must look like the
        // plain dialog, and at 1200 the mark must really be drawn.
        EXPECT_EQ(picturePart(picture, dialog, control) > 0.4, dpi == 1200) << dpi;
        DestroyWindow(dialog);
        forwarded().clear();
    }
}

} // namespace
