// The "&Format:" combo box of the page "Papier" over the paper size feature, and beside it the
// owner-drawn button showing the paper's size as text: clicking it (or Alt+X, the text's
// mnemonic) switches the unit between inches and millimetres. The list holds the host's paper
// sizes that the installed trays accept, each carrying its id as item data.
#pragma once

#include "platform/win16/MessageRecords.h"
#include "platform/win16/WindowFunctions.h"
#include "ui/GDlgItem.h"
#include "ui/GWrapper.h"

#include <cstdint>
#include <memory>
#include <string>

class GCustomFeature;
class GPaperSizeFeature;

class GPaperSizeWrapper : public GWrapper {
public:
    // The control table of the page: the combo box, the size button and the label.
    static const ControlEntry kControls[];

    // Owns both features; the custom size feature may be null.
    GPaperSizeWrapper(GPaperSizeFeature* paper, GCustomFeature* custom,
                      const ControlEntry* controls);
    ~GPaperSizeWrapper() override;

    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    void onAttached() override;
    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override;
    void updateState() override;
    void fillList();
    // Lists the size when the trays accept it.
    void addSize(std::int16_t id, const std::string& name);

    GPaperSizeFeature& paperFeature() const { return *paper_; }
    GCustomFeature* customFeature() const { return custom_.get(); }

private:
    void updateSizeLabel();
    // The selection's text is there and not empty.
    bool showsPaper() const;
    bool rightToLeft() const;
    void drawSizeText(const platform::DrawItem& item);
    void drawFocus(const platform::DrawItem& item);
    void setCursorShape();

    std::unique_ptr<GPaperSizeFeature> paper_;
    std::unique_ptr<GCustomFeature> custom_;
    GDlgItem combo_;
    platform::HCURSOR handCursor_ = 0;
};
