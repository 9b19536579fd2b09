// The symmetrical duplex filter: the printer's imageable area is not centred on the sheet, so on
// a two-sided sheet the back page's margins fall on the other edges. For duplex jobs on a
// printer with a duplex unit (204) whose job settings carry 983, every duplex page start gets a
// page transform that shrinks the page just enough to fit inside equal margins (unless 983 is
// non-zero) and centres the imageable area on the paper. The page start carries it in its page
// set and is followed by a null command whose graphic state holds it; the transform of every
// later command is composed with it.
//
// Stored form after the peripheral part: version 1 and nothing else; reading version 1 sets
// the transform back to the identity and the three words to 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "command/GPeripheral.h"
#include "foundation/GTransformAttribute.h"

class GMedia;

class GSymetricalDuplexFilter : public GPeripheral {
public:
    static constexpr std::uint16_t kClassId = 1117;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GSymetricalDuplexFilter";
    static constexpr std::uint32_t kVersion = 1;
    // Traits while the filter scales: those of the other page-scaling filters.
    static constexpr std::uint32_t kScalingTraits = 10;

    GSymetricalDuplexFilter() = default;
    // The peripheral's remaining numbers are 0, 6 and 2.
    GSymetricalDuplexFilter(std::string name, GState* defaultState, GConfiguration* configuration,
                            std::int32_t attributeId);
    GSymetricalDuplexFilter(const GSymetricalDuplexFilter&) = default;
    GSymetricalDuplexFilter& operator=(const GSymetricalDuplexFilter&) = delete;
    ~GSymetricalDuplexFilter() override;

    GSymetricalDuplexFilter* newSpecies() const override;
    GSymetricalDuplexFilter* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;

    GCommandPtr filterCommand(GCommandPtr command) override;
    void applyAttributeSet(GState*) override {}
    void emitAttributeSet(std::int32_t) override {}
    // (0, 0) when another filter answered; with scaling on and a duplex page, the factor its
    // media 259 gives on both axes; else (1, 1).
    GPageScale pageScale(const MPersistent* settings, const MPersistent* secondSettings,
                         std::int16_t value, std::int16_t& flag) override;
    std::uint32_t pipelineTraits() const override;

    // The factor that fits the media's imageable area inside equal margins: the smaller of
    // 1 - |right - left| / width and 1 - |bottom - top| / height (single precision). None for
    // a media whose factor would divide by zero, blank, flip or be infinite.
    static std::optional<float> factorFor(const GMedia& media);
    // The factor on both axes and the origin that centres the media's scaled imageable area on
    // the paper; the identity for a media without a usable factor.
    static GTransformAttribute transformFor(const GMedia& media);

    const GTransformAttribute& pageTransform() const { return pageTransform_; }
    std::int16_t duplexMode() const { return duplexMode_; }
    std::int16_t scalingOff() const { return scalingOff_; }
    std::int16_t backSide() const { return backSide_; }

private:
    template <class In> bool restoreFields(In& in);
    void documentStart(GCommand& start);
    GCommandPtr pageStart(GCommandPtr command);
    bool transformIsIdentity() const;

    GTransformAttribute pageTransform_;
    std::int16_t duplexMode_ = 0;
    std::int16_t scalingOff_ = 0;
    // 1 while the next duplex page is a back side.
    std::int16_t backSide_ = 0;
};
