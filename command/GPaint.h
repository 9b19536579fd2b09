// What a pen or a brush lays down: a solid colour or a repeating pattern. A writer that
// visits a pen or a brush hands itself to the paint, which calls the writer operation of its
// own kind. Kind id 151; abstract, not registered. Paints are not graphic attributes: their
// classId is their class id.
//
// Stored form after the root part: version 1.
#pragma once

#include <cstdint>

#include "command/MPaintWriter.h"
#include "foundation/MPersistent.h"

class GPaint : public MPersistent {
public:
    static constexpr std::uint16_t kKindId = 151;

    GPaint() = default;
    GPaint(const GPaint&) = default;
    GPaint& operator=(const GPaint&) = default;

    std::uint32_t binaryStoreSize() const override { return MPersistent::binaryStoreSize() + 4; }
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;

    virtual std::int16_t applyAsPen(MPaintWriter& writer) = 0;
    virtual std::int16_t applyAsBrush(MPaintWriter& writer) = 0;
};
