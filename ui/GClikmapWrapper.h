// The owner-drawn button 2021 that shows a clickable printer picture: the shared off-screen
// picture copied to the button, and on an interactive page (the paper page) the hand cursor
// over a region, a click selecting the region and the selection filled green. Every wrapper
// of a sheet counts itself in the feature's use count; the first to attach builds the shared
// picture, the last to go deletes it.
#pragma once

#include "platform/win16/MessageRecords.h"
#include "platform/win16/WindowFunctions.h"
#include "ui/GClikmapFeature.h"
#include "ui/GWrapper.h"

#include <cstdint>
#include <memory>

class GClikmapWrapper : public GWrapper {
public:
    static constexpr std::int32_t kButtonId = 2021;
    // The picture's control table on the paper page and on the configuration page.
    static const ControlEntry kPaperControls[];
    static const ControlEntry kConfigureControls[];
    // The region that stands for automatic selection: never highlighted.
    static constexpr std::int16_t kAutomaticRegion = 19;

    // Owns the feature. Interactive: 1 on the paper page, 0 on the configuration page.
    GClikmapWrapper(GClikmapFeature* feature, const ControlEntry* controls,
                    std::int16_t interactive);
    ~GClikmapWrapper() override;

    // Rereads the feature and repaints after a change or when forced; the feature's
    // hasChanged.
    std::int16_t refresh(std::int16_t force) override;
    // 1 when a click selected a region.
    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    void onAttached() override;
    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override;
    void updateState() override;

    GClikmapFeature& map() const { return *feature_; }
    std::int16_t selectedRegion() const { return selectedRegion_; }
    std::int16_t handShown() const { return handShown_; }

private:
    void drawPicture(const platform::DrawItem& item);
    void updateCursor(platform::POINT point);
    void loadBasePicture();
    void rebuildPicture();
    // The cursor's place in the button's client area.
    platform::POINT cursorInButton() const;
    bool readOnly() const { return (feature_->accessFlags() & 1) != 0; }

    std::unique_ptr<GClikmapFeature> feature_;
    std::int16_t interactive_;
    platform::HCURSOR handCursor_ = 0;
    std::int16_t handShown_ = 0;
    std::int16_t selectedRegion_ = 0;
    std::int16_t pictureState_ = 0;
    std::int16_t pictureWidth_ = 0;
    std::int16_t pictureHeight_ = 0;
};
