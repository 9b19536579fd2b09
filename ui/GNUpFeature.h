// Pages per sheet (266), with the border around each page (267) and the order of the pages on
// the sheet (268), all inside the pages-per-sheet group 329.
#pragma once

#include "ui/GValueFeature.h"

#include <cstdint>
#include <vector>

class GSettingsAccessor;

class GNUpFeature : public GValueFeature {
public:
    explicit GNUpFeature(GGuardian& owner);

    std::int16_t uiState() override;
    bool setValue(std::int16_t value) override;
    bool wasChanged() override;
    // 0 when absent.
    std::int16_t value() override;

    bool bordersOn();
    void setBorders(std::int16_t on);
    std::int16_t pageOrder();
    void setPageOrder(std::int16_t order);

    // 1, 2, 4, 6, 9, 16.
    void pagesPerSheetChoices(std::vector<std::int16_t>& choices) const;
    // 0, 1, and 2, 3 when the layout choice count is above 2.
    void pageOrderChoices(std::vector<std::int16_t>& choices) const;

private:
    // The settings accessor inside the group (left on the settings when there is none).
    GSettingsAccessor group() const;
    std::int16_t groupValue(std::int32_t key) const;
    bool setGroupValue(std::int32_t key, std::int16_t value);
};
