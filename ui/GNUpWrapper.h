// Pages per sheet on "Wykończenie": the list of page counts, the page-border box and the list
// of page orders. At one page per sheet the border and order controls are off and their
// settings go back to 0.
#pragma once

#include "ui/GDlgItem.h"
#include "ui/GWrapper.h"

#include <cstdint>

class GNUpFeature;

class GNUpWrapper : public GWrapper {
public:
    // Entries: 0 the page-count list, 1 its label, 2 the border box, 3 the order label, 4 the
    // page-order list.
    static const ControlEntry kControls[];

    // Adopts the feature.
    GNUpWrapper(GNUpFeature* feature, const ControlEntry* controls);
    ~GNUpWrapper() override;

    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    void onAttached() override;
    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override;
    void updateState() override;
    virtual void fillPageOrderList();
    virtual void fillPagesPerSheetList();

private:
    void enableLayoutControls(std::int16_t enable);

    GNUpFeature* feature_;
    GDlgItem orderList_;
    GDlgItem countList_;
};
