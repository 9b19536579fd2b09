// The commands that bracket a job and carry its names: document start and end, and the end of
// the first pass of a manually duplexed job. Each holds a document set (a state set whose id
// is always 246). The output channel, attached by the peripheral that opens it, is never
// stored and never owned by the command.
//
// Stored form of this part: the command part, version 1, the document name, the output name.
#pragma once

#include <cstdint>
#include <string>

#include "command/GCommand.h"

class GPrintChannel;

class GDocumentCommand : public GCommand {
public:
    static constexpr std::uint16_t kKindId = 704;

    // An empty document set and empty names.
    explicit GDocumentCommand(std::int32_t objectId = 0);
    // The given set renumbered 246, or a new empty one when null.
    GDocumentCommand(GState* state, std::int32_t objectId);
    GDocumentCommand(std::string documentName, std::string outputName, std::int32_t objectId);
    GDocumentCommand(std::string documentName, std::string outputName, GState* state,
                     std::int32_t objectId);
    // Copies the names and the channel pointer and shares the set.
    GDocumentCommand(const GDocumentCommand& other) = default;
    GDocumentCommand& operator=(const GDocumentCommand& other) = default;
    ~GDocumentCommand() override;

    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The command comparison, then equal output and document names.
    bool isEqualTo(const MPersistent& other) const override;
    // A state set of any kind is taken and renumbered 246; anything else is refused.
    void adoptState(MPersistent* set) override;

    const std::string& documentName() const { return documentName_; }
    void setDocumentName(std::string name) { documentName_ = std::move(name); }
    const std::string& outputName() const { return outputName_; }
    void setOutputName(std::string name) { outputName_ = std::move(name); }

    GPrintChannel* outputChannel() const { return outputChannel_; }
    // Deletes the channel held before and holds the new one; the channel already held changes
    // nothing.
    void setOutputChannel(GPrintChannel* channel);
    // Hands the channel to the caller without deleting it; none is held afterwards.
    GPrintChannel* takeOutputChannel();

private:
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;

    std::string documentName_;
    std::string outputName_;
    GPrintChannel* outputChannel_ = nullptr;
};
