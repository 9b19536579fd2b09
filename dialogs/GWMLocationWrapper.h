// The direction of the watermark text in the details dialog: along the diagonal of the page the
// preview shows, horizontal, or at an angle from 0 to 360 degrees typed or stepped.
#pragma once

#include "dialogs/GWatermarkFeature.h"
#include "dialogs/MPreviewPageSize.h"
#include "ui/GWrapper.h"

#include <cstdint>
#include <optional>

class GGuardian;

class GWMLocationWrapper : public GWrapper {
public:
    static constexpr std::int32_t kDiagonalId = 5008;
    static constexpr std::int32_t kHorizontalId = 5009;
    static constexpr std::int32_t kAngledId = 5021;
    static constexpr std::int32_t kAngleEditId = 5022;
    static constexpr std::int32_t kUpDownId = 5025;
    static constexpr std::int32_t kGroupId = 5007;
    static const ControlEntry kControls[];

    // The page stays the caller's (null: no page, so no diagonal).
    GWMLocationWrapper(GGuardian& owner, MPreviewPageSize* page);

    void onAttached() override;
    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override;
    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    void updateState() override;

    // Truncated degrees of atan(height / width); none when the width is not positive.
    std::optional<std::int16_t> diagonalAngle() const;

    GWatermarkFeature& watermarks() { return feature_; }

private:
    std::int16_t clamped(std::int32_t angle) const;

    GWatermarkFeature feature_;
    MPreviewPageSize* page_;
    std::int16_t maximum_ = 360;
    std::int16_t minimum_ = 0;
    std::int16_t value_ = 0;
};
