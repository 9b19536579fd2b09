// The letterhead filter: for duplex jobs on letterhead paper while the printer's setting 308
// is on, the document's page order (710) becomes back to front and every page is turned by
// half a turn, so that the letterhead comes out on the right side and edge. It decides at each
// document start.
//
// Stored form after the peripheral part: version 1 and nothing else.
#pragma once

#include <cstdint>
#include <string>

#include "command/GPeripheral.h"

class MJobServices;

class GLetterheadFilter : public GPeripheral {
public:
    static constexpr std::uint16_t kClassId = 1114;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GLetterheadFilter";
    static constexpr std::uint32_t kVersion = 1;
    // The media type the mode is for, compared exactly.
    static constexpr const char* kLetterheadType = "Letterhead";

    GLetterheadFilter() = default;
    // The peripheral's remaining numbers are 0, 6 and 2.
    GLetterheadFilter(std::string name, GState* defaultState, GConfiguration* configuration,
                      std::int32_t attributeId);
    GLetterheadFilter(const GLetterheadFilter& other);
    GLetterheadFilter& operator=(const GLetterheadFilter&) = delete;
    ~GLetterheadFilter() override;

    GLetterheadFilter* newSpecies() const override;
    GLetterheadFilter* copy() const override;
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
    std::uint32_t pipelineTraits() const override { return 0; }

    bool inForce() const { return inForce_ != 0; }

private:
    template <class In> bool restoreFields(In& in);
    void documentStart(GCommand& start);

    std::int16_t inForce_ = 0;
    MJobServices* driver_ = nullptr;
};
