// The fit-to-size filter: prints a job on another paper than the one it was laid out for.
// A document start with fitting on (270 = 1) and a target media (273) puts the target into
// the document set; every page whose media differs from the target is printed on the target
// turned to the page's orientation, either centred at its own size (271 = 0) or scaled into
// the target's imageable area (271 = 1). The filter works only on state: the sheet media and
// a page transform go into the page set, and the transforms other commands carry are composed
// with the last fitted page's.
//
// Stored form after the peripheral part: version 1, then the target media as an object. The
// fit transform and the page media are not stored; a read sets them back to the identity and
// a default media.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "command/GPeripheral.h"
#include "foundation/GTransformAttribute.h"
#include "media/GMedia.h"

class MJobServices;

class GFitToSizeFilter : public GPeripheral {
public:
    static constexpr std::uint16_t kClassId = 1103;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GFitToSizeFilter";
    static constexpr std::uint32_t kVersion = 1;
    // Traits while pages are scaled to fit: pass-through refused, pages scaled.
    static constexpr std::uint32_t kScalingTraits = 10;

    GFitToSizeFilter() = default;
    // The peripheral's remaining numbers are 0, 6 and 2.
    GFitToSizeFilter(std::string name, GState* defaultState, GConfiguration* configuration,
                     std::int32_t attributeId);
    GFitToSizeFilter(const GFitToSizeFilter&) = default;
    GFitToSizeFilter& operator=(const GFitToSizeFilter&) = delete;
    ~GFitToSizeFilter() override;

    GFitToSizeFilter* newSpecies() const override;
    GFitToSizeFilter* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;

    GCommandPtr filterCommand(GCommandPtr command) override;
    // The filter neither merges nor re-emits the sets of the commands that pass it.
    void applyAttributeSet(GState*) override {}
    void emitAttributeSet(std::int32_t) override {}
    bool isReady() const override { return true; }
    // (0, 0) when another filter answered; the scale of the fit of the page's media onto the
    // target when fitting is on and the page's media differs from 273; else (1, 1).
    GPageScale pageScale(const MPersistent* settings, const MPersistent* pageSettings,
                         std::int16_t pageIndex, std::int16_t& flag) override;
    std::uint32_t pipelineTraits() const override;

    // The fit of a page onto a sheet (angle 0); null when scaling to fit and an imageable
    // extent of either is 0 or negative.
    std::optional<GTransformAttribute> fitOf(const GMedia& page, const GMedia& sheet) const;

    const GTransformAttribute& fitTransform() const { return fitTransform_; }
    const GMedia& pageMedia() const { return pageMedia_; }
    const GMedia& targetMedia() const { return targetMedia_; }
    std::int16_t scaleToFit() const { return scaleToFit_; }
    MJobServices* driver() const { return driver_; }

private:
    template <class In> bool restoreFields(In& in);
    template <class Out> void saveFields(Out& out) const;
    GCommandPtr documentStart(GCommandPtr command);
    GCommandPtr pageStart(GCommandPtr command);
    // The target turned to the orientation, with the media type of the page's media.
    GMedia sheetFor(const GMedia& page, std::int16_t orientation) const;

    GTransformAttribute fitTransform_;
    GMedia pageMedia_;
    GMedia targetMedia_;
    std::int16_t scaleToFit_ = 0;
    MJobServices* driver_ = nullptr;
};
