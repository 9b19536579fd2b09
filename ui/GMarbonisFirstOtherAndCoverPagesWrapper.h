// The owner-drawn list of page parts on the paper page: one item per part, in the feature's
// display order, with a tick before each part whose paper differs. Choosing an item makes
// its part the one the source and media type lists edit.
#pragma once

#include "platform/win16/ApplicationDC.h"
#include "platform/win16/MessageRecords.h"
#include "ui/GDlgItem.h"
#include "ui/GMarbonisFirstOtherAndCoverPagesFeature.h"
#include "ui/GWrapper.h"

#include <cstdint>

class GGuardian;

class GMarbonisFirstOtherAndCoverPagesWrapper : public GWrapper {
public:
    static constexpr std::int32_t kListId = 11553;
    static constexpr std::int16_t kItemHeight = 15;
    // The tick before a part that differs, and the width of its column.
    static constexpr UINT kTickBitmapId = 11288;
    static constexpr INT16 kTickWidth = 15;
    // The list box alone.
    static const ControlEntry kControls[];

    explicit GMarbonisFirstOtherAndCoverPagesWrapper(GGuardian& owner);
    ~GMarbonisFirstOtherAndCoverPagesWrapper() override;

    // Refills after a change (or when forced), then applies the state in every case.
    std::int16_t refresh(std::int16_t force) override;
    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    void onAttached() override;
    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override;
    void updateState() override;

    // Empties the list and adds the parts; switches the covers off while all pages use the
    // same paper; selects the current part (the selection stays when no item has it).
    void fillList();
    void drawItem(const platform::DrawItem& record, std::int16_t different, bool selected) const;

    GMarbonisFirstOtherAndCoverPagesFeature& pages() { return feature_; }

private:
    GMarbonisFirstOtherAndCoverPagesFeature feature_;
    GDlgItem list_;
    platform::HBITMAP tick_ = 0;
};
