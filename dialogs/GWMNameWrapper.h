// The page's watermark combo box: " (brak)" first, then the stored names sorted without case;
// choosing one selects it for the job.
#pragma once

#include "dialogs/GWMNameFeature.h"
#include "ui/GDlgItem.h"
#include "ui/GWrapper.h"

#include <cstdint>
#include <string>
#include <vector>

class GGuardian;

class GWMNameWrapper : public GWrapper {
public:
    static constexpr std::int32_t kComboId = 6011;
    static constexpr std::int32_t kGroupId = 6010;
    // The combo box and its group box.
    static const ControlEntry kControls[];

    explicit GWMNameWrapper(GGuardian& owner);

    void onAttached() override;
    // Refills after a change of the collection, selects after a change of the selection.
    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override {}
    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    void updateState() override;
    virtual void fillList();

    // Ascending by a copy of each name in small letters (code page 1250), bytes unsigned, a
    // prefix first: a bubble sort, so names equal but for case keep no particular order.
    static void sortNames(std::vector<std::string>& names);

    GWMNameFeature& names() { return feature_; }

private:
    GWMNameFeature feature_;
    GDlgItem combo_;
};
