// The margin-emulation filter: an application lays its pages out for the imageable area of the
// paper it asked for, while the printer's own definition of that paper (its media pool) has
// other margins. Each page gets the printer's media in place of its own. In margin emulation
// (711 = 1) a transform also scales and shifts the requested imageable area into the area the
// printer's margins leave, the margins taken symmetric; in layout keeping (713 = 1) the page
// transform is handed on unchanged. The printer's media and the transform are looked up again
// only when a page's media differs from the last one's.
//
// Stored form after the peripheral part: version 1 and nothing else; a read sets the mode to
// emulation, the transform to the identity and both media to default media.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "command/GPeripheral.h"
#include "foundation/GTransformAttribute.h"
#include "media/GMedia.h"

class MJobServices;

class GEmulateMarginsFilter : public GPeripheral {
public:
    static constexpr std::uint16_t kClassId = 1108;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GEmulateMarginsFilter";
    static constexpr std::uint32_t kVersion = 1;
    // Traits outside a document, while active in one, and while inactive.
    static constexpr std::uint32_t kIdleTraits = 0x8000;
    static constexpr std::uint32_t kActiveTraits = 42;
    static constexpr std::int16_t kEmulateMode = 0;
    static constexpr std::int16_t kKeepLayoutMode = 1;
    // The pool's custom-paper template, whose margins custom sizes take.
    static constexpr std::int16_t kFirstCustomSize = 0x4000;
    static constexpr std::int16_t kCustomTemplateSize = 0x43E8;

    GEmulateMarginsFilter() = default;
    // The peripheral's remaining numbers are 0, 6 and 2.
    GEmulateMarginsFilter(std::string name, GState* defaultState, GConfiguration* configuration,
                          std::int32_t attributeId);
    GEmulateMarginsFilter(const GEmulateMarginsFilter&) = default;
    GEmulateMarginsFilter& operator=(const GEmulateMarginsFilter&) = delete;
    ~GEmulateMarginsFilter() override;

    GEmulateMarginsFilter* newSpecies() const override;
    GEmulateMarginsFilter* copy() const override;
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
    // (0, 0) when another filter answered; with 711 = 1 the scale of the transform for the
    // page's media (updating the filter's media as a page start would); else (1, 1).
    GPageScale pageScale(const MPersistent* settings, const MPersistent* pageSettings,
                         std::int16_t pageIndex, std::int16_t& flag) override;
    std::uint32_t pipelineTraits() const override { return traits_; }

    // The transform that maps the requested media's imageable area into the one the emulated
    // media's margins leave on the requested paper; null when an extent is 0 or negative.
    std::optional<GTransformAttribute> emulationOf(const GMedia& requested,
                                                   const GMedia& emulated) const;

    std::int16_t mode() const { return mode_; }
    bool symmetric() const { return symmetric_ != 0; }
    const GTransformAttribute& transform() const { return transform_; }
    const GMedia& requestedMedia() const { return requestedMedia_; }
    const GMedia& emulatedMedia() const { return emulatedMedia_; }
    MJobServices* driver() const { return driver_; }

private:
    template <class In> bool restoreFields(In& in);
    GCommandPtr documentStart(GCommandPtr command);
    GCommandPtr pageStart(GCommandPtr command);
    // The media update of a page's media.
    void updateMedia(const GMedia& media);
    // The printer's definition of the paper from the pool, or null.
    std::optional<GMedia> printerMedia(const GMedia& media) const;

    std::uint32_t traits_ = kIdleTraits;
    std::int16_t mode_ = kEmulateMode;
    GTransformAttribute transform_;
    GMedia requestedMedia_;
    GMedia emulatedMedia_;
    std::int16_t symmetric_ = 0;
    MJobServices* driver_ = nullptr;
};
