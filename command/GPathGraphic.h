// The shapes drawn between the begin-path and end-path escapes, sent (to be filled or stroked)
// or made a clip path as one command. Walkers that look into composite commands generically
// see a path as one leaf; the writers and boundingBox walk its segments with a
// GGraphicCompositeIterator. closed asks a writer to end the figure with a close-subpath.
//
// Stored form of this part: the graphic composite part, version 1, closed (16 bits).
#pragma once

#include <cstdint>
#include <memory>

#include "command/GGraphicComposite.h"
#include "foundation/GBox.h"

class GPathGraphic : public GGraphicComposite {
public:
    static constexpr std::uint16_t kClassId = 603;
    static constexpr std::uint16_t kKindId = kClassId;

    explicit GPathGraphic(std::int32_t objectId = 0) : GGraphicComposite(objectId) {}
    GPathGraphic(GGraphicBundle* state, std::int32_t objectId)
        : GGraphicComposite(state, objectId) {}
    GPathGraphic(const GPathGraphic&) = default;

    GPathGraphic* newSpecies() const override;
    GPathGraphic* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override {
        return GGraphicComposite::binaryStoreSize() + 6;
    }
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // Also closed must be equal.
    bool isEqualTo(const MPersistent& other) const override;

    MPersistentComposite* asComposite() override { return nullptr; }
    // Never positioned on a member.
    std::unique_ptr<MPersistentIterator> createIterator() const override;
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;

    void setClosed() { closed_ = 1; }
    std::int16_t isClosed() const { return closed_; }
    // The boxes of the vector segments and nested paths merged; (0, 0, 0, 0) without any.
    GBox boundingBox() const;

private:
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;

    std::int16_t closed_ = 0;
};
