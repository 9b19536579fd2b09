// The width of the custom paper size dialog: an edit box with an up-down control and the unit
// labels "cale" and "mm", of which the one of the unit in use shows. Typed text is taken when
// the box loses the focus or an arrow is used: inches with the system's decimal character, to
// the hundredth, millimetres as whole numbers; the value is kept within the printer's smallest
// and largest width. The up-down control gets the range 0 to 1: the wrapper steps itself, by a
// tenth of an inch or a millimetre. The length wrapper is the same over the height.
#pragma once

#include "ui/GWrapper.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class GCustomFeature;

class GCustomMediaWidthWrapper : public GWrapper {
public:
    // Entries: 0 the edit, 1 the up-down control, 2 "cale", 3 "mm", 4 the label, 5-8 the
    // pictures, 9 the group.
    static const ControlEntry kControls[];
    // The most characters of the edit read.
    static constexpr std::size_t kEditLimit = 15;

    // Owns the feature.
    GCustomMediaWidthWrapper(GCustomFeature* feature, const ControlEntry* controls);
    ~GCustomMediaWidthWrapper() override;

    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    void onAttached() override;
    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override {}
    void updateState() override {}

    void showAll();
    // The label of the unit in use shows, the other is hidden.
    void syncUnitLabels();
    void showValue();
    // The typed value, when it reads as one, becomes the working dimension within the limits.
    void readEdit();
    void commitEdit();
    // A step up (positive) or down from the typed value.
    void step(std::int16_t direction);
    std::uint32_t clamp(std::uint32_t value) const;

    // The dimension a text of the unit reads as (hundredths of an inch for code 0, micrometres
    // else), not yet kept within the limits; nothing when it is no number or is refused. A
    // number above the largest dimension reads as the largest.
    std::optional<std::uint32_t> parse(const std::string& text, std::uint16_t unit,
                                       char decimal) const;
    // The text of a dimension in the unit.
    static std::string format(std::uint32_t value, std::uint16_t unit, char decimal);

protected:
    virtual std::uint32_t working() const;
    virtual void setWorking(std::uint32_t value);
    virtual std::uint32_t minimum() const;
    virtual std::uint32_t maximum() const;

    GCustomFeature& feature() const { return *feature_; }

private:
    std::unique_ptr<GCustomFeature> feature_;
};

// The same over the height: entries 0 the edit, 1 the up-down control, 2 "cale", 3 "mm", 4 the
// label.
class GCustomMediaLengthWrapper : public GCustomMediaWidthWrapper {
public:
    static const ControlEntry kControls[];

    using GCustomMediaWidthWrapper::GCustomMediaWidthWrapper;

protected:
    std::uint32_t working() const override;
    void setWorking(std::uint32_t value) override;
    std::uint32_t minimum() const override;
    std::uint32_t maximum() const override;
};
