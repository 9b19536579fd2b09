// The page preview's owner-drawn control: it keeps the values of the preview model read at the
// last refresh, repaints when one changed, turns the orientation on a click on the paper and
// switches the size text's units on a click on that text, shows the hand cursor over both, and
// draws its focus around the paper and the size text. A model-specific preview derives from it
// and fills its hooks.
#pragma once

#include "dialogs/GPreviewFeature.h"
#include "platform/win16/ApplicationDC.h"
#include "platform/win16/MessageRecords.h"
#include "ui/GWrapper.h"

#include <cstdint>

class GPreviewWrapper : public GWrapper {
public:
    // The hand cursor over the paper and the size text.
    static constexpr UINT kCursorId = 11270;

    // The values the picture is drawn from, as the last refresh read them.
    struct Values {
        std::int16_t pagesPerSheet = 0;
        std::int16_t grayscaleSamples = 0;
        std::int16_t econoMode = 0;
        std::int16_t negative = 0;
        std::int16_t mirror = 0;
        std::int16_t cornerMarkA = 0;
        std::int16_t cornerMarkB = 0;
        std::int16_t envelope = 0;
        std::int16_t orientation = 0;
        std::int16_t scale = 0;
        std::int16_t border = 0;
        std::int16_t duplexBinding = 0;
        std::int16_t watermarkFirstPageOnly = 0;
        std::int16_t resolution = 0;
        std::int16_t fitToPaper = 0;
        std::int16_t bookletPaper = 0;
        std::int16_t scaleToFit = 0;
        std::int16_t outputAccessory = 0;
        std::int16_t punch = 0;
        std::int16_t fold = 0;
        std::int16_t staple = 0;
        std::int16_t foldingAccessory = 0;
        GPreviewFeature::PaperSize paperSize;
    };

    // The feature is adopted.
    GPreviewWrapper(GPreviewFeature* feature, const ControlEntry* controls);
    ~GPreviewWrapper() override;

    // Reads the values and repaints when a setting the picture shows changed, or when forced;
    // answers whether one changed.
    std::int16_t refresh(std::int16_t force) override;
    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    void onAttached() override;
    // Reads every value in order; the folding accessory, when there is no output accessory,
    // draws corner mark A.
    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override {}
    void updateState() override { applyState(0); }

    // The hooks of a model-specific preview; nothing here.
    virtual void drawAccessory(platform::HDC) {}
    virtual void drawPunchMarks(platform::HDC) {}
    virtual void drawFoldMarks(platform::HDC) {}
    virtual void drawStapleMarks(platform::HDC) {}
    virtual void beforeSheet(platform::HDC) {}
    virtual void afterMarks(platform::HDC) {}
    virtual void beforeSheetLate(platform::HDC) {}
    // The focus around the paper and the size text, inside the control.
    virtual void drawFocus(const platform::DrawItem& item);
    // The picture of the sheet.
    virtual void paint(const platform::DrawItem& item);
    // The paper and the document's pages laid out on it, in page order.
    void drawSheet(platform::HDC dc);
    // Places the page of row i and column j (from 1) and draws it; the counter counts it.
    void drawCell(platform::HDC dc, std::int32_t row, std::int32_t column, std::int32_t& counter,
                  std::int32_t horizontalSpacing, std::int32_t verticalSpacing,
                  std::int32_t cellHeight, std::int32_t cellWidth);
    // One document page: the frames of an inexact fit, its border, its white face inside the
    // clip, grey text lines in paragraphs, and on the first page (the second of a booklet) the
    // sample shape and chart.
    void drawPage(platform::HDC dc, std::int32_t page);
    // One envelope: the return address and the address as grey lines.
    void drawEnvelopePage(platform::HDC dc, std::int32_t page);
    // The sample shape (a filled H) in the page's upper left corner.
    void drawSampleShape(platform::HDC dc);
    // The sample bar chart in the page's lower left corner.
    void drawSampleChart(platform::HDC dc);
    // The colour after the negative (255 - v) and then EconoMode (128 + v / 2).
    platform::COLORREF previewColor(std::int16_t red, std::int16_t green, std::int16_t blue) const;
    // The page being drawn, and the spaces of the layout.
    const platform::RECT& cellRectangle() const { return cell_; }
    std::int32_t gap() const { return gap_; }
    std::int32_t innerMargin() const { return innerMargin_; }
    std::int32_t lineSpacing() const { return lineSpacing_; }

    const Values& values() const { return values_; }
    GPreviewFeature& preview() { return *feature_; }
    // In device pixels of the control, for the hit tests.
    const platform::RECT& paperDeviceRectangle() const { return paperDevice_; }
    const platform::RECT& sizeTextRectangle() const { return sizeText_; }
    const platform::RECT& paperRectangle() const { return paper_; }
    const platform::RECT& sheetRectangle() const { return sheet_; }
    std::int32_t extent() const { return extent_; }

private:
    void setPreviewCursor();
    // A logical length made a whole number of device pixels.
    std::int32_t roundedToPixels(platform::HDC dc, std::int32_t length) const;
    void frameCell(platform::HDC dc);
    // The paper's size in a tooltip-coloured box below the paper: the hit area for the units.
    void drawSizeText(platform::HDC dc);
    // Exchanges the pixels of the paper's left half with those of its right half, pixel by
    // logical pixel.
    void mirrorPaper(platform::HDC dc);
    // Fit to another paper without an exact fit: the page dotted grey (on a light grey
    // background when asked), the target paper in black.
    void frameInexactFit(platform::HDC dc, bool lightBackground);
    // Clips to the logical area in device pixels, its left and top moved in by `in`, its right
    // and bottom by `inEnd`; removeClip takes the clip away.
    void clipTo(platform::HDC dc, const platform::RECT& area, std::int16_t in, std::int16_t inEnd);
    void removeClip(platform::HDC dc);
    void drawTextLines(platform::HDC dc, std::int32_t page);
    // One logical unit's worth of device pixel: the logical length of one pixel.
    std::int32_t onePixel(platform::HDC dc) const;
    // The cursor's position in the control's client pixels.
    platform::POINT cursorInControl() const;

    GPreviewFeature* feature_;
    Values values_;
    platform::HDC paintContext_ = 0;
    platform::RECT paperDevice_;
    platform::RECT sizeText_;
    platform::RECT sheet_;
    platform::RECT paper_;
    std::int16_t fitsExactly_ = 0;
    // The larger side of the largest custom paper.
    std::int32_t largestSize_ = 0;
    std::int32_t extent_ = 0;
    platform::RECT item_;
    platform::RECT cell_;
    std::int32_t gap_ = 0;
    std::int32_t innerMargin_ = 0;
    std::int32_t lineSpacing_ = 0;
};
