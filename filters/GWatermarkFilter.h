// The watermark filter: draws a text watermark over every page of a job, or over its first
// page only, after the page's own content. It reads the watermark group (379) at document
// start; at the end of each watermark page the print driver realises the rotated font and
// builds the text command, which goes on before the page end. The filter never draws itself;
// it supplies the dithered brush pattern the text is filled with.
//
// Stored form after the peripheral part: version 1 and nothing else; a read clears the job
// fields.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "command/GPeripheral.h"
#include "driver/GAppFontRequest.h"
#include "image/GBitmap.h"
#include "image/GRGBColor.h"
#include "media/GMedia.h"

class MJobServices;

class GWatermarkFilter : public GPeripheral {
public:
    static constexpr std::uint16_t kClassId = 1102;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GWatermarkFilter";
    static constexpr std::uint32_t kVersion = 1;
    // Page selections.
    static constexpr std::int16_t kNoPages = 0;
    static constexpr std::int16_t kFirstPage = 1;
    static constexpr std::int16_t kEveryPage = 2;

    // The logical font handed to the driver.
    struct LogFont {
        std::string faceName;
        std::int16_t height = 0;
        std::int16_t width = 0;
        std::int16_t charSet = 1;
        std::int16_t outPrecision = 4;
        std::int16_t clipPrecision = 0;
        std::int16_t pitchAndFamily = 0;
        std::int16_t quality = 0;
        std::int16_t weight = 0;
        std::int16_t italic = 0;
        std::int16_t underline = 0;
        std::int16_t strikeOut = 0;
    };
    struct TextWatermark {
        std::string text;
        std::uint16_t length = 0;
        LogFont font;
        std::int16_t size = 0;
        GRGBColor colour;
        std::int16_t shading = 0;
        std::int16_t position = 0;
        std::int16_t angle = 0;
    };

    GWatermarkFilter() = default;
    // The peripheral's remaining numbers are 0, 6 and 2.
    GWatermarkFilter(std::string name, GState* defaultState, GConfiguration* configuration,
                     std::int32_t attributeId);
    // The peripheral part; the job fields start cleared.
    GWatermarkFilter(const GWatermarkFilter& other);
    GWatermarkFilter& operator=(const GWatermarkFilter&) = delete;
    ~GWatermarkFilter() override;

    GWatermarkFilter* newSpecies() const override;
    GWatermarkFilter* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;

    GCommandPtr filterCommand(GCommandPtr command) override;
    void applyAttributeSet(GState*) override {}
    void emitAttributeSet(std::int32_t) override {}
    std::uint32_t pipelineTraits() const override { return 0; }
    std::uint16_t visitDocumentStart(GDocumentStart& start) override;
    std::uint16_t visitDocumentEnd(GDocumentEnd&) override { return endWatermarkJob(); }
    std::uint16_t visitManualDuplexFirstHalf(GManualDuplexFirstHalf&) override { return 0; }
    std::uint16_t visitJobAbort(GJobAbort&) override { return endWatermarkJob(); }

    // The colour of shading S (255 reads as 232) and the three selectors.
    virtual GRGBColor watermarkColor(std::int16_t shading, bool red, bool green, bool blue) const;
    virtual void readWatermarkSettings(const MPersistent* settings);
    virtual void buildWatermarkGraphic();
    virtual void releaseWatermarkGraphic();
    virtual std::uint16_t endWatermarkJob();
    virtual void setupTextWatermark(const MPersistent* settings);

    // The 16 x 16 brush pattern of 1 bit per pixel for the colour: a pixel is 0 (the colour with
    // every component below 255 set to 0) where the threshold is at most the darkness
    // 255 - min(r, g, b), else 1 (white). Rows of 2 bytes, most significant bit first.
    static GBitmap makeDitherBrushBitmap(const GRGBColor& colour);

    std::int16_t pageSelection() const { return pageSelection_; }
    std::int16_t pageCounter() const { return pageCounter_; }
    const TextWatermark& textWatermark() const { return text_; }
    // The font request of the current media (its paper size is the direction).
    GAppFontRequest fontRequest() const;

private:
    template <class In> bool restoreFields(In& in);
    void clearJob();
    bool isWatermarkPage() const;
    void pageStart(GCommand& start);
    GCommandPtr pageEnd(GCommandPtr end);

    MJobServices* driver_ = nullptr;
    std::int16_t pageCounter_ = 0;
    std::int16_t pageSelection_ = kNoPages;
    std::int16_t textFlag_ = 0;
    GCommandPtr pending_;
    std::unique_ptr<GMedia> currentMedia_;
    std::unique_ptr<GMedia> nextMedia_;
    TextWatermark text_;
    // The driver's captured font value (0: none) and its physical font, as the driver gave them.
    std::uint32_t fontValue_ = 0;
    const std::uint8_t* physicalFont_ = nullptr;
};
