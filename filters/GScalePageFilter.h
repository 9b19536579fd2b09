// The scale-page filter: prints every page at a percentage of its size (269), about the page
// origin. Each page start gets the scale into its page transform and is followed by a null
// command whose graphic state carries the same transform; the transforms other commands carry
// are scaled after their own.
//
// Stored form after the peripheral part: version 1 and nothing else; a read sets the
// transform back to the identity and the factor to 1.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "command/GPeripheral.h"
#include "foundation/GTransformAttribute.h"

class GScalePageFilter : public GPeripheral {
public:
    static constexpr std::uint16_t kClassId = 1104;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GScalePageFilter";
    static constexpr std::uint32_t kVersion = 1;
    // Traits once a document has scaled: pass-through refused, pages scaled.
    static constexpr std::uint32_t kScalingTraits = 10;

    GScalePageFilter() = default;
    // The peripheral's remaining numbers are 0, 6 and 2.
    GScalePageFilter(std::string name, GState* defaultState, GConfiguration* configuration,
                     std::int32_t attributeId);
    GScalePageFilter(const GScalePageFilter&) = default;
    GScalePageFilter& operator=(const GScalePageFilter&) = delete;
    ~GScalePageFilter() override;

    GScalePageFilter* newSpecies() const override;
    GScalePageFilter* copy() const override;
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
    // (0, 0) when another filter answered; the settings' percentage as a factor on both axes;
    // else (1, 1).
    GPageScale pageScale(const MPersistent* settings, const MPersistent* pageSettings,
                         std::int16_t pageIndex, std::int16_t& flag) override;
    std::uint32_t pipelineTraits() const override;

    // The factor of a percentage setting: its value / 100 in single precision; none without
    // the setting or for a value of 0 or below (which would blank or flip every page).
    static std::optional<float> factorOf(const MPersistent* settings);

    const GTransformAttribute& scaleTransform() const { return scaleTransform_; }
    float scale() const { return scale_; }
    bool scaled() const { return scaled_ != 0; }

private:
    template <class In> bool restoreFields(In& in);
    GCommandPtr pageStart(GCommandPtr command);

    GTransformAttribute scaleTransform_;
    float scale_ = 1.0f;
    // Set by the first document that scales, kept by later ones.
    std::int16_t scaled_ = 0;
};
