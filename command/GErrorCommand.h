// A refusal: it stands in the chain in place of a command that a peripheral could not handle,
// with the 16-bit status that the refusing operation returned and the refused command, which
// it keeps alive through a counted reference (copies share it).
//
// Stored form of this part: the command part, version 1, the 16-bit code, a 16-bit flag (1
// when a refused command is held), then, only when the flag is 1, the refused command as an
// object reference. A stored reference to anything but a command reads back as none.
#pragma once

#include <cstdint>

#include "command/GCommand.h"

class GErrorCommand : public GCommand {
public:
    static constexpr std::uint16_t kClassId = 714;

    // Code 0, no refused command.
    explicit GErrorCommand(std::int32_t objectId = 0) : GCommand(objectId) {}
    GErrorCommand(std::int16_t errorCode, GCommand* failedCommand, std::int32_t objectId);
    GErrorCommand(const GErrorCommand&) = default;

    GErrorCommand* newSpecies() const override;
    GErrorCommand* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The same class, the command comparison, the same code and the same refused command
    // (the same object, not an equal one).
    bool isEqualTo(const MPersistent& other) const override;
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;

    std::int16_t errorCode() const { return errorCode_; }
    void setErrorCode(std::int16_t code) { errorCode_ = code; }
    // Sets the code and answers the previous one.
    std::int16_t exchangeErrorCode(std::int16_t code);

    // The refused command, no reference taken.
    GCommand* failedCommand() const { return failedCommand_.get(); }
    // Holds the command in place of the one held (released); the command already held, or
    // this error command itself, changes nothing.
    void setFailedCommand(GCommand* command);
    // Hands the refused command to the caller after lowering its count without deleting it;
    // none is held afterwards.
    GCommand* releaseFailedCommand() { return releaseHeld(failedCommand_); }

private:
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;

    std::int16_t errorCode_ = 0;
    GCommandPtr failedCommand_;
};
