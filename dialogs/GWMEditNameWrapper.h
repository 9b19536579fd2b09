// The watermark list of the details dialog with its New and Delete buttons and the text edit:
// the stored watermarks and the one being made, chosen with the mouse or the arrow keys; the
// text typed renames the working copy (a text reserved for the none entry is refused when the
// edit loses the focus).
#pragma once

#include "dialogs/GWatermarkFeature.h"
#include "ui/GDlgItem.h"
#include "ui/GWrapper.h"

#include <cstdint>
#include <string>

class GGuardian;

class GWMEditNameWrapper : public GWrapper {
public:
    static constexpr std::int32_t kListId = 5002;
    static constexpr std::int32_t kNewId = 5003;
    static constexpr std::int32_t kDeleteId = 5004;
    static constexpr std::int32_t kTextId = 5006;
    // The list, New, Delete, the text edit and the two group boxes.
    static const ControlEntry kControls[];

    explicit GWMEditNameWrapper(GGuardian& owner);

    void onAttached() override;
    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override {}
    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    void updateState() override;
    // The stored watermarks (" (brak)" for the none entry) and the one not yet stored.
    virtual void fillList();

    GWatermarkFeature& watermarks() { return feature_; }

private:
    // The list's selection becomes the watermark edited.
    void editSelected();
    std::int16_t onArrowKey(WORD key);
    void onDelete();
    void onNew();
    std::int16_t onTextChange();
    std::int16_t onTextDone();
    // The working copy takes the text (name and mark follow; a typed text makes a new
    // watermark of the none entry or New, a changed one of a stored one) and the list shows it.
    void retype(const std::string& text, bool advanceState);
    // The edit's text, at most 255 characters.
    std::string editText() const;

    GWatermarkFeature feature_;
    GDlgItem list_;
    std::int16_t word_ = 0;
    std::int16_t reservedText_ = 0;
};
