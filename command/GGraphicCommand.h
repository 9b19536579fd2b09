// The root of every drawable command. Its state is always a graphic bundle, kept under the
// graphic set id 244.
//
// Stored form of this part: the command part, then version 1, which a reader ignores.
#pragma once

#include <cstdint>

#include "command/GCommand.h"
#include "command/GGraphicBundle.h"

class GGraphicCommand : public GCommand {
public:
    static constexpr std::uint16_t kKindId = 602;

    explicit GGraphicCommand(std::int32_t objectId = 0) : GCommand(objectId) {}
    // The bundle (or null) is adopted as adoptState does.
    GGraphicCommand(GGraphicBundle* state, std::int32_t objectId);
    GGraphicCommand(const GGraphicCommand&) = default;
    GGraphicCommand& operator=(const GGraphicCommand&) = default;

    std::uint32_t binaryStoreSize() const override { return GCommand::binaryStoreSize() + 4; }
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // A graphic bundle is taken and renumbered 244; anything else is refused (deleted unless
    // others hold it) and the state held stays.
    void adoptState(MPersistent* set) override;
};
