// Booklet printing: the binding (279: 0 none, 1 stapled on the left, 2 on the right) and the
// paper of the booklet's sheet (280), shown as one choice 0-14 of a fixed table. Also made
// without a wrapper by the duplex features, which read its value.
#pragma once

#include "ui/GValueFeature.h"

#include <cstdint>
#include <vector>

class GBookletFeature : public GValueFeature {
public:
    explicit GBookletFeature(GGuardian& owner);

    std::int16_t uiState() override;
    // 1-14 write the binding, then the paper; 0 and any other value only the binding 0.
    bool setValue(std::int16_t choice) override;
    bool wasChanged() override;
    // The choice of binding and paper; 0 for a paper the table does not hold.
    std::int16_t value() override;

    // The choices offered with the current paper: 0, then the device data's list for the
    // paper or the built-in one. The 11x17 and A3 choices need media for both sizes.
    void availableChoices(std::vector<std::int16_t>& choices);
    std::int32_t labelId(std::int16_t choice) const;

private:
    bool hasLargeMedia();
};
