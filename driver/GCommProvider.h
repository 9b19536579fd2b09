// A communication provider: makes the output channels (kind bits in the low 16 bits of its
// mask) or the status channels (the high 16 bits) that users ask the provider registry for.
//
// Stored form after the persistent root: version 1.
#pragma once

#include "foundation/MPersistent.h"

#include <string>

class GDriver;
class GPrintChannel;
class GPrintDriver;
class GStatusChannel;

class GCommProvider : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 952;

    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;

    // New channels owned by the caller; the base makes none.
    virtual GStatusChannel* createStatusChannel(GDriver* driver, const std::string& name,
                                                std::uint32_t mask, const std::string& argument);
    virtual GPrintChannel* createOutputChannel(GPrintDriver* driver, const std::string& name,
                                               std::uint32_t mask, const std::string& port);
    virtual std::uint32_t kindMask() const = 0;
    // True when every bit of the mask is in the kind mask; a provider may also look whether
    // what it reaches is there.
    virtual bool supportsKind(std::uint32_t mask) { return (kindMask() & mask) == mask; }
};
