// The model of the page preview: every setting the picture of the printed sheet depends on
// (orientation, paper and its size text, pages per sheet and their order, booklet, scaling and
// fit to another paper, the sample colours, the watermark, two-sided binding and finishing),
// and whether one of them changed. A click on the paper turns the orientation, a click on the
// size text switches its units. A model-specific preview derives from it and answers its
// accessory questions.
#pragma once

#include "dialogs/GWatermarkFeature.h"
#include "dialogs/MPreviewPageSize.h"
#include "ui/GDuplexFeature.h"
#include "ui/GFeature.h"
#include "ui/GOrientationFeature.h"
#include "ui/GPaperSizeFeature.h"

#include <cstdint>
#include <string>

class GMedia;

class GPreviewFeature : public GFeature, public MPreviewPageSize {
public:
    // A paper's width and height in dots at the preview resolution.
    struct PaperSize {
        std::int32_t width = 0;
        std::int32_t height = 0;
    };

    // Begins editing the watermark shown, and adds the size-text entry of the UI state (1).
    explicit GPreviewFeature(GGuardian& owner);

    std::int16_t uiState() override { return 0; }
    // 1 when a setting the picture shows changed.
    virtual std::int16_t previewChanged();
    // The output accessory moves the corner mark: the folding unit (part 3 or 4) with 982 = 1.
    virtual std::int16_t hasFoldingAccessory();
    // A model-specific question of the drawing; 0 here.
    virtual std::int16_t accessoryOption(std::int16_t code);

    void readResolution();
    std::int16_t resolution() const { return resolution_; }

    std::int16_t orientation();
    // Pages per sheet and their order (0 right then down, 1 down then right, 2 left then down,
    // 3 down then left), both of the pages-per-sheet group 329.
    std::int16_t readKey266();
    std::int16_t readKey268();
    std::int16_t pageBorder();
    std::int16_t scalePercent();
    std::int16_t fitToPaper();
    std::int16_t scaleToFit();
    std::int16_t bookletBinding();
    // The booklet's paper, 0 without booklet.
    std::int16_t bookletPaper();
    std::int16_t watermarkFirstPageOnly();
    std::int16_t econoMode();
    std::int16_t negativeImage();
    std::int16_t mirrorImage();
    std::int16_t cornerMarkA();
    std::int16_t cornerMarkB();
    // Colour modes 1 and 3.
    std::int16_t grayscaleSamples();
    std::int16_t isEnvelope();
    // 0 without duplex unit and manual duplex, else the duplex option.
    std::int16_t duplexBinding();
    std::int16_t stapleOption();
    std::int16_t punchOption();
    std::int16_t foldOption();
    // The stacker (part 1) on bin 4.
    std::int16_t hasOutputAccessory();

    // The paper, paper 1 when it has no media; zero without media at all.
    PaperSize paperSize();
    PaperSize paperSizeOf(std::int16_t paperId);
    PaperSize targetPaperSize();
    PaperSize largestCustomSize();
    std::string sizeText();
    // Always 1: the size text is drawn whatever the UI state says.
    std::int16_t showsSizeText() { return 1; }

    // 0 and 180 become 90, 90 and 270 become 0; the duplex binding follows.
    void toggleOrientation();
    void toggleSizeUnits();
    void setSizeTextShown(std::int16_t flag);

    std::int32_t previewPageWidth() override { return paperSize().width; }
    std::int32_t previewPageHeight() override { return paperSize().height; }

    GWatermarkFeature& watermark() { return watermark_; }

private:
    std::int16_t setting(std::int32_t key);
    std::int16_t isOne(std::int32_t key) { return setting(key) == 1 ? 1 : 0; }
    // The part number (1 to 6) the installed accessory text names, else 0.
    int accessoryPart();
    // At the settings' orientation and the preview resolution; null without.
    const GMedia* mediaOf(std::int16_t paperId);
    static PaperSize sizeOf(const GMedia* media);

    GDuplexFeature duplex_;
    GOrientationFeature orientation_;
    GPaperSizeFeature paperSize_;
    GWatermarkFeature watermark_;
    std::int16_t resolution_ = 0;
};
