// The commands that enclose a page. Each holds a page set (a state set whose id is always
// 256).
//
// Stored form of this part: the command part, then version 1, which a reader ignores.
#pragma once

#include <cstdint>

#include "command/GCommand.h"

class GPageCommand : public GCommand {
public:
    static constexpr std::uint16_t kKindId = 708;

    // An empty page set.
    explicit GPageCommand(std::int32_t objectId = 0);
    // The given set renumbered 256, or a new empty one when null.
    GPageCommand(GState* state, std::int32_t objectId);
    GPageCommand(const GPageCommand&) = default;
    GPageCommand& operator=(const GPageCommand&) = default;

    std::uint32_t binaryStoreSize() const override { return GCommand::binaryStoreSize() + 4; }
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // A state set of any kind is taken and renumbered 256; anything else is refused.
    void adoptState(MPersistent* set) override;
};
