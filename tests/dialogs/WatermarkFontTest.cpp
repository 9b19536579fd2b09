// The watermark's font controls: the screen's TrueType families with their character sets, the
// fallback of a face not installed, the shade, style and colour lists, and the colour items
// drawn with their swatches.
#include "dialogs/GWMFontWrapper.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "platform/win16/ApplicationDC.h"
#include "platform/win16/DeviceContexts.h"
#include "platform/win16/FontEngine.h"
#include "tests/dialogs/WatermarkSheet.h"
#include "tests/ui/OptionPageFixture.h"
#include "ui/GDlgItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr UINT kDetailsDialog = 5000;

// Adds two made-up faces to the font catalogue, so the tests know a face and its character set
// whatever else is installed.
class WatermarkFontTest : public OptionPageTest {
protected:
    void SetUp() override {
        OptionPageTest::SetUp();
        const std::vector<const FontCatalogueEntry*> sans = catalogueFonts("DejaVu Sans");
        ASSERT_FALSE(sans.empty());
        FontCatalogueEntry mine = *sans.front();
        mine.face = "Frydek";
        mine.standIn = false;
        registerCatalogueFont(mine);
        mine.face = "Zgrzyt";
        // 238 is the Eastern European character set. It differs from the 0 expected for the other
        // faces, so a set that is lost or mixed up shows in the checks.
        mine.charSet = 238;
        registerCatalogueFont(mine);
        setColor(1);
        watermarksheet::collection(sheet.settings()).clear();
    }
    void TearDown() override {
        // The catalogue is shared by the whole process; without the reset the two faces would
        // still be there in later tests.
        resetFontCatalogue();
        OptionPageTest::TearDown();
    }
    // Replaces the device's colour value. The old attribute is taken out and deleted first so that
    // there are not two under one key; deleting a null pointer does nothing.
    void setColor(std::int16_t value) {
        delete sheet.deviceData().removeById(kCachedSettingId);
        sheet.deviceData().insert(new GValueAttribute(value, kCachedSettingId));
    }
    static std::vector<std::string> comboTexts(const GDlgItem& combo) {
        std::vector<std::string> texts(static_cast<std::size_t>(combo.comboGetCount()));
        for (std::size_t i = 0; i < texts.size(); ++i) {
            combo.comboItemText(static_cast<WORD>(i), texts[i]);
        }
        return texts;
    }
    // Finds an item by its text and gives its data. A missing text gives -2, which stays apart
    // from the -1 that a combo box returns as its own error.
    LONG dataOf(const GDlgItem& combo, const std::string& text) {
        const std::vector<std::string> texts = comboTexts(combo);
        const auto at = std::find(texts.begin(), texts.end(), text);
        return at == texts.end() ? -2
                                 : combo.comboGetItemData(static_cast<WORD>(at - texts.begin()));
    }
};

TEST_F(WatermarkFontTest, TrueTypeFacesWithTheirCharacterSetsAndTheLists) {
    openPage(kDetailsDialog);
    GWMFontWrapper font(sheet.guardian());
    // Editing begins before the dialog is attached, so the wrapper has a working watermark when
    // its controls are set up.
    font.watermarks().beginEditing();
    font.setDialog(page_);
    const GDlgItem faces(page_, GWMFontWrapper::kFaceId);
    // Each face carries its character set as item data, which is where the set is taken from when
    // the user picks a face.
    EXPECT_EQ(dataOf(faces, "Zgrzyt"), 238);
    EXPECT_EQ(dataOf(faces, "Frydek"), 0);
    EXPECT_EQ(dataOf(faces, "Arial"), 0);
    const std::vector<std::string> texts = comboTexts(faces);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Arial"), 1);
    EXPECT_EQ(texts.size(), catalogueFonts("").size() / 2 + 1) << "no raster family";

    EXPECT_EQ(
        comboTexts(GDlgItem(page_, GWMFontWrapper::kStyleId)),
        (std::vector<std::string>{"Standardowy", "Pogrubienie", "Kursywa", "Pogrubiona kursywa"}));
    const GDlgItem shades(page_, GWMFontWrapper::kShadeId);
    ASSERT_EQ(shades.comboGetCount(), 9);
    // The item data are string ids running on without a gap: nine shades from 11089 to 11097.
    EXPECT_EQ(shades.comboGetItemData(0), 11089);
    EXPECT_EQ(shades.comboGetItemData(8), 11097);
    const GDlgItem colors(page_, GWMFontWrapper::kColorId);
    EXPECT_EQ(comboTexts(colors).front(), "Szary");
    EXPECT_EQ(colors.comboGetCount(), 7);

    // With the value 2 only grey is left of the seven colours. A list of exactly one item also
    // shows that fillColors empties the combo first and does not add to it.
    setColor(2);
    font.fillColors();
    EXPECT_EQ(comboTexts(colors), std::vector<std::string>{"Szary"});
}

TEST_F(WatermarkFontTest, AFaceNotInstalledFallsBackToArialAndIsWrittenBack) {
    openPage(kDetailsDialog);
    GWMFontWrapper font(sheet.guardian());
    GWatermarkFeature& watermarks = font.watermarks();
    watermarks.beginEditing();
    watermarks.selectWatermark("Szkic");
    watermarks.beginEditing();
    watermarks.setFontName("Nieznana");
    // A character set that does not belong to Arial, so the 0 expected below shows that the set is
    // replaced together with the face.
    watermarks.setCharSet(77);
    font.setDialog(page_);
    // The refresh does more than show the fallback: it stores Arial in the working watermark, so
    // what is shown and what is kept are the same.
    font.updateControls(1);
    std::string face;
    watermarks.fontName(face);
    EXPECT_EQ(face, "Arial");
    EXPECT_EQ(watermarks.charSet(), 0);

    watermarks.setFontName("Zgrzyt");
    font.updateControls(1);
    watermarks.fontName(face);
    EXPECT_EQ(face, "Zgrzyt") << "an installed face stays";
    const GDlgItem styles(page_, GWMFontWrapper::kStyleId);
    EXPECT_EQ(styles.comboSelectedData(), 11062) << "the factory's bold";

    // The styles have consecutive ids, and bold at index 1 is 11062, so bold italic at index 3 is
    // 11064.
    styles.comboSetCurSel(3);
    EXPECT_EQ(notifyCommand(font, GWMFontWrapper::kStyleId, CBN_SELCHANGE), 1);
    EXPECT_EQ(watermarks.styleStringId(), 11064);
    const GDlgItem colors(page_, GWMFontWrapper::kColorId);
    // Grey comes first and the other six run from 11083 at index 1, so index 5 is 11087, blue.
    colors.comboSetCurSel(5);
    notifyCommand(font, GWMFontWrapper::kColorId, CBN_SELCHANGE);
    EXPECT_EQ(watermarks.colorStringId(), 11087);
    const GDlgItem faces(page_, GWMFontWrapper::kFaceId);
    faces.comboSelectText("Zgrzyt");
    notifyCommand(font, GWMFontWrapper::kFaceId, CBN_SELCHANGE);
    // Picking a face stores its character set too: the 0 left by the fallback to Arial becomes
    // 238.
    EXPECT_EQ(watermarks.charSet(), 238);
}

// The colour items drawn on a bitmap: the swatch, its frame, the background and the label.
TEST_F(WatermarkFontTest, ColourItemsShowTheirSwatch) {
    openPage(kDetailsDialog);
    const HDC screen = GetDC(0);
    const HDC dc = CreateCompatibleDC(screen);
    // Made compatible with the screen, not with the new memory DC, which starts with a monochrome
    // bitmap and would give a canvas without colours.
    const HBITMAP canvas = CreateCompatibleBitmap(screen, 120, 20);
    const HGDIOBJ old = SelectObject(dc, canvas);
    struct Case {
        DWORD id;
        COLORREF swatch;
    };
    // The last id, 4711, is none of the colours and is drawn with the grey of 11067.
    for (const Case c : {Case{11067, RGB(127, 127, 127)}, Case{11083, RGB(255, 0, 0)},
                         Case{11084, RGB(255, 255, 0)}, Case{11085, RGB(0, 255, 0)},
                         Case{11086, RGB(0, 255, 255)}, Case{11087, RGB(0, 0, 255)},
                         Case{11088, RGB(255, 0, 255)}, Case{4711, RGB(127, 127, 127)}}) {
        // Being selected changes the background and the text colour but must leave the swatch
        // alone, so every colour is drawn in both states.
        for (const WORD state : {WORD(0), ODS_SELECTED}) {
            SCOPED_TRACE(std::to_string(c.id) + (state != 0 ? " selected" : ""));
            DrawItem item;
            item.controlId = GWMFontWrapper::kColorId;
            item.dc = dc;
            item.rectangle = RECT{0, 0, 120, 20};
            item.itemData = c.id;
            item.itemState = state;
            // Logging is on just for the one drawing call, and the log is copied before it is
            // turned off, so the checks do not see the calls of the test itself.
            setDCLogging(true);
            GWMFontWrapper::drawColorItem(item);
            const std::vector<std::string> log = dcLog();
            setDCLogging(false);
            // Compares the beginning of a line, because the fills end with a value that differs
            // from run to run.
            const auto has = [&](const std::string& start) {
                return std::any_of(log.begin(), log.end(), [&](const std::string& line) {
                    return line.rfind(start, 0) == 0;
                });
            };
            const std::string context = std::to_string(dc);
            // Right and bottom edges are exclusive: the fill 2 3 28 17 covers columns 2 to 27 and
            // rows 3 to 16, and the frame lies one pixel outside it. The remaining area starts at
            // column 28, where the frame has its right edge, so the pixels read below cover the
            // left, top and bottom sides.
            EXPECT_TRUE(has("FillRect " + context + " 2 3 28 17 ")) << "the swatch";
            EXPECT_TRUE(has("Rectangle " + context + " 1 2 29 18")) << "its frame";
            EXPECT_TRUE(has("FillRect " + context + " 28 0 120 20 ")) << "the rest";
            // As many objects must be deleted as solid brushes were created. Drawing happens for
            // each item again and again, so one brush left over each time would use up the drawing
            // resources.
            EXPECT_EQ(std::count_if(
                          log.begin(), log.end(),
                          [](const std::string& l) { return l.rfind("CreateSolidBrush", 0) == 0; }),
                      std::count_if(log.begin(), log.end(), [](const std::string& l) {
                          return l.rfind("DeleteObject", 0) == 0;
                      }));
            EXPECT_EQ(GetPixel(dc, 10, 10), c.swatch);
            // The first and last pixels of the swatch, at opposite corners, show that the fill
            // reaches its full extent and is not covered by the frame.
            EXPECT_EQ(GetPixel(dc, 2, 3), c.swatch);
            EXPECT_EQ(GetPixel(dc, 27, 16), c.swatch);
            EXPECT_EQ(GetPixel(dc, 1, 10), RGB(0, 0, 0)) << "the frame, left";
            EXPECT_EQ(GetPixel(dc, 10, 2), RGB(0, 0, 0)) << "top";
            EXPECT_EQ(GetPixel(dc, 10, 17), RGB(0, 0, 0)) << "bottom";
            const COLORREF background = GetSysColor(state != 0 ? COLOR_HIGHLIGHT : COLOR_WINDOW);
            EXPECT_EQ(GetPixel(dc, 119, 1), background);
            const COLORREF ink = GetSysColor(state != 0 ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
            // Goes through the columns from left to right and stops at the first with a pixel in
            // the text colour. The label may not start before 28 + 120 / 8 = 43. If no such pixel
            // is found the value stays -1 and the check fails, so a missing label is noticed too.
            int firstInk = -1;
            for (INT16 x = 28; x < 120 && firstInk < 0; ++x) {
                for (INT16 y = 0; y < 20; ++y) {
                    if (GetPixel(dc, x, y) == ink) {
                        firstInk = x;
                        break;
                    }
                }
            }
            EXPECT_GE(firstInk, 28 + 120 / 8) << "the label starts at swatch right + width / 8";
        }
    }
    // The old bitmap is selected back first, since a bitmap cannot be deleted while a DC holds it.
    // The created DC is deleted, while the one from GetDC is released.
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    ReleaseDC(0, screen);
}

} // namespace
