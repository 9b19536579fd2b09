// Asks the PostScript writer to deal with its procedure-set header; the other writers ignore
// it. The header kind is the selector of the escape that made the command (19 before form
// data).
//
// Stored form of this part: the command part, version 1, the 16-bit header kind.
#pragma once

#include <cstdint>

#include "command/GCommand.h"

class GDownloadHeaderCommand : public GCommand {
public:
    static constexpr std::uint16_t kClassId = 610;

    GDownloadHeaderCommand() = default;
    GDownloadHeaderCommand(std::int16_t headerKind, std::int32_t objectId)
        : GCommand(objectId), headerKind_(headerKind) {}
    GDownloadHeaderCommand(const GDownloadHeaderCommand&) = default;
    GDownloadHeaderCommand& operator=(const GDownloadHeaderCommand&) = default;

    GDownloadHeaderCommand* newSpecies() const override;
    GDownloadHeaderCommand* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The same class, the same header kind and the command comparison.
    bool isEqualTo(const MPersistent& other) const override;
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;

    std::int16_t headerKind() const { return headerKind_; }

private:
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;

    std::int16_t headerKind_ = 0;
};
