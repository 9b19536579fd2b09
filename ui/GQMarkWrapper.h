// The question-mark button beside a restricted option: an owner-drawn button with one of two
// pairs of pictures (normal and pressed), shown or hidden by its feature's state, that shows
// the restriction's message when clicked, with the hand cursor over it.
#pragma once

#include "platform/win16/WindowFunctions.h"
#include "ui/GWrapper.h"

#include <cstdint>

class GQMarkFeature;

class GQMarkWrapper : public GWrapper {
public:
    // The pictures, pressed = normal + 1: kind 1 takes the second pair.
    static constexpr UINT kPicture = 11280;
    static constexpr UINT kSecondPicture = 11282;
    static constexpr UINT kHandCursor = 11270;
    // The message box's caption, "Wskazówka ".
    static constexpr UINT kCaptionId = 11901;

    // Adopts the feature; the table holds the button alone.
    GQMarkWrapper(GQMarkFeature* feature, const ControlEntry* controls, std::int16_t kind);
    ~GQMarkWrapper() override;

    // Draws the button, shows the message on a click, sets the hand over it; always 0 (the
    // button changes no setting).
    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    // Loads the hand, takes the class cursor off the button's class, shows the arrow.
    void onAttached() override;
    std::int16_t updateControls(std::int16_t) override { return 0; }
    void readControls() override {}
    void updateState() override;

    std::int16_t kind() const { return kind_; }

private:
    GQMarkFeature* feature_;
    std::int16_t kind_;
    platform::HCURSOR hand_ = 0;
};
