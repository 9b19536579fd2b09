// The media type combo box of the paper page ("Rodzaj:"): the built-in types by their names,
// then up to five of the user's own, each with its string id as item data (11385 on for the
// user's types), the current part's type selected by its text.
#pragma once

#include "ui/GDlgItem.h"
#include "ui/GMediaTypeFeature.h"
#include "ui/GWrapper.h"

#include <cstdint>

class GGuardian;

class GMediaTypeWrapper : public GWrapper {
public:
    static constexpr std::int32_t kComboId = 11582;
    static constexpr std::int32_t kLabelId = 11581;
    // The combo box and its label.
    static const ControlEntry kControls[];

    explicit GMediaTypeWrapper(GGuardian& owner);

    void onAttached() override;
    // Only when forced or after a change: refills and selects the first item of exactly the
    // current part's text (the selection stays when none has it).
    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override;
    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    void updateState() override;

    GMediaTypeFeature& mediaTypes() { return feature_; }

private:
    void fillCombo();

    GMediaTypeFeature feature_;
    GDlgItem combo_;
};
