// The lists of printer-resident fonts that can stand in for the fonts a job asks for, kept in
// a writer's configuration under object id 414. The lists and their stored form come with the
// font library; until then a composite holds no list, so no resident font matches a request.
#pragma once

#include <cstdint>

#include "foundation/MPersistent.h"
#include "foundation/SettingIds.h"

class GDeviceFontListComposite : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 873;

    GDeviceFontListComposite() : MPersistent(kDeviceFontListId) {}

    GDeviceFontListComposite* newSpecies() const override { return new GDeviceFontListComposite; }
    GDeviceFontListComposite* copy() const override { return new GDeviceFontListComposite(*this); }
    std::uint16_t isA() const override { return kClassId; }
};
