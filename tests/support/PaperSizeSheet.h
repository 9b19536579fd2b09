// The sheet of the paper size tests: the sample sheet with more papers in its media list
// (Legal 6, 11x17 21, A3 22, a poster 64 beyond every limit, envelope 20, the limit pseudo
// sizes, some at all four orientations), the paper settings the paper size rules write, a tray
// paper list (978) and, on request, the capability set that lets the TrueType option stay.
#pragma once

#include "foundation/GAttributeComposite.h"
#include "foundation/GCapabilities.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "media/GCustomMediaSize.h"
#include "media/GMedia.h"
#include "media/GMediaPool.h"
#include "media/GOptMediaComposite.h"
#include "tests/support/SheetFixture.h"

#include <cstdint>
#include <initializer_list>
#include <string>

namespace papersheet {

inline constexpr std::int16_t kLegal = 6;
inline constexpr std::int16_t kLedger = 21;
inline constexpr std::int16_t kA3 = 22;
inline constexpr std::int16_t kA4 = 23;
inline constexpr std::int16_t kEnvelope = 20;
inline constexpr std::int16_t kPoster = 64;
inline constexpr std::uint16_t kDpi = 600;

struct Paper {
    std::int16_t id;
    std::int16_t width; // portrait, dots at 600 dpi
    std::int16_t height;
    bool allOrientations;
};
// 17384 (the largest custom size) is smaller than 11x17 and A3; 17386/17387 are the limits of
// the optional unit's trays.
inline constexpr Paper kPapers[] = {
    {kLegal, 5100, 8400, true},
    {kLedger, 6600, 10200, false},
    {kA3, 7016, 9921, true},
    {kPoster, 12000, 16000, false},
    {kEnvelope, 2598, 5700, false},
    {kLargestMediaSize, 7000, 9000, true},
    {kSmallestMediaSize, 1800, 3000, true},
    {kLargestUnitMediaSize, 5100, 6600, true},
    {kSmallestUnitMediaSize, 2400, 3600, true},
};

// The value under the key anywhere in the tree, made a member of the tree when missing.
inline void setValue(MPersistent& composite, std::int32_t key, std::int16_t value) {
    if (auto* found = findSettingAs<GValueAttribute>(&composite, key)) {
        found->setValue(value);
    } else {
        composite.insert(new GValueAttribute(value, key));
    }
}

inline void addPapers(MPersistent& deviceData) {
    auto* pool = findSettingAs<GMediaPool>(&deviceData, kMediaPoolId);
    if (pool == nullptr) {
        return;
    }
    for (const Paper& paper : kPapers) {
        for (const std::int16_t orientation : {0, 90, 180, 270}) {
            if (!paper.allOrientations && orientation >= 180) {
                continue;
            }
            const bool turned = orientation == 90 || orientation == 270;
            const std::int16_t x = turned ? paper.height : paper.width;
            const std::int16_t y = turned ? paper.width : paper.height;
            pool->insert(new GMedia("paper", {x, y}, {std::int16_t(x - 200), std::int16_t(y - 200)},
                                    {100, 100}, orientation, paper.id, kDpi, kDpi, kMediaId, 0,
                                    nullptr, nullptr));
        }
    }
}

// The settings the paper rules read and write, at the root of the settings (pages per sheet in
// its group 329).
inline void addPaperSettings(MPersistent& settings) {
    auto* nUp = new GAttributeComposite(kNUpId);
    nUp->insert(new GValueAttribute(1, kPagesPerSheetId));
    settings.insert(nUp);
    for (const auto& [key, value] : std::initializer_list<std::pair<std::int32_t, std::int16_t>>{
             {kScaleId, 100},
             {kFitToSizeId, 0},
             {kBookletId, 0},
             {kBookletPaperSizeId, kA4},
             {kSizeUnitId, 1},
             {kTrueTypeAsBitmapId, 0},
             {kScaleFromLargePaperId, 0}}) {
        setValue(settings, key, value);
    }
}

// Tray 15 of the main input device takes Legal, A3, the poster and the sample papers; the
// optional unit's tray 3 (not installed) takes the envelope.
inline void addTrayPapers(MPersistent& deviceData) {
    auto* lists = new GAttributeComposite(kTrayPaperListsId);
    auto* main = new GOptMediaComposite(15, 0);
    for (const std::int16_t id : {kLegal, kA3, kPoster, kA4, std::int16_t{1}, std::int16_t{2}}) {
        main->addId(id);
    }
    lists->insert(main);
    auto* unit = new GOptMediaComposite(3, 0);
    unit->addId(kEnvelope);
    lists->insert(unit);
    deviceData.insert(lists);
}

// The capability set 135 of the host driver's printer, bit 0 set or clear.
inline void setPaperChangeCapability(GDriver& driver, bool keepsTrueType) {
    MPersistent* configuration = driver.printerConfiguration();
    MPersistent* capabilities = driver.capabilityComposite();
    if (capabilities == nullptr) {
        capabilities = new GAttributeComposite(kCapabilitiesId);
        configuration->insert(capabilities);
    }
    delete capabilities->removeById(kPaperChangeCapabilitiesId);
    capabilities->insert(keepsTrueType ? new GCapabilities(kPaperChangeCapabilitiesId, 8, {0})
                                       : new GCapabilities(kPaperChangeCapabilitiesId, 8, {}));
}

// A custom size of the list, in hundredths of an inch.
inline GCustomMediaSize* customSize(std::int16_t id, const std::string& name, std::uint32_t width,
                                    std::uint32_t height) {
    return new GCustomMediaSize(id, name, GCustomMediaSize::kHundredthsOfInch, width, height,
                                kCustomSizeTemplateId);
}

// The sample sheet with all of the above but the capability set.
class PaperSheet : public SheetFixture {
public:
    PaperSheet() {
        addPapers(deviceData());
        addPaperSettings(settings());
    }
    MPersistent& customList() { return *findSetting(&settings(), kCustomSizesId); }
};

} // namespace papersheet
