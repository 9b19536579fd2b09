// The font of the watermark in the details dialog: the face (the screen's TrueType families but
// the printer's own fonts, each with its character set), the shade, the style and the colour
// (an owner-drawn combo box of swatches; grey alone when the printer prints no colour).
#pragma once

#include "dialogs/GWatermarkFeature.h"
#include "platform/win16/MessageRecords.h"
#include "ui/GDlgItem.h"
#include "ui/GWrapper.h"

#include <cstdint>

class GGuardian;

class GWMFontWrapper : public GWrapper {
public:
    static constexpr std::int32_t kFaceId = 5012;
    static constexpr std::int32_t kShadeId = 5014;
    static constexpr std::int32_t kStyleId = 5019;
    static constexpr std::int32_t kColorId = 5024;
    // The four combo boxes, the group box, the four labels and the help button.
    static const ControlEntry kControls[];

    explicit GWMFontWrapper(GGuardian& owner);

    void onAttached() override;
    // A face not listed falls back to "Arial", then to the first face, written back.
    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override {}
    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    void updateState() override;
    virtual void fillShades();
    virtual void fillColors();
    virtual void fillStyles();

    // One item of the colour combo: the swatch of the item's colour framed in black, the rest
    // in the window or highlight colour with the label.
    static void drawColorItem(const platform::DrawItem& item);

    GWatermarkFeature& watermarks() { return feature_; }

private:
    static INT16 addFontFamily(const BYTE* logicalFont, const BYTE* textMetric, UINT16 fontType,
                               void* wrapper);
    // The colour combo's selection, or the face combo's with its character set, into the
    // working copy.
    void takeFace();

    GWatermarkFeature feature_;
    GDlgItem face_;
    GDlgItem color_;
    GDlgItem shade_;
    GDlgItem style_;
};
