// The PJL job wrapper: the peripheral that brackets every job stream with PJL. At document
// start it writes the universal exit language sequence and the job header (job name, comments,
// accounting, the print-feature, finishing, storage and resolution lines, then ENTER LANGUAGE)
// to the job's channel in one write; at document end the trailer (the sequence again, the extra
// lines, EOJ and, unless switched off, a closing sequence), also when the job is aborted after
// its header went out. The
// printer hands it the document start before the page-language writer, and the document end
// and the abort after it, so the header precedes and the trailer follows the writer's bytes.
//
// Settings come from the document set (246) of its current state, its own configuration and
// the printer configuration of the job's print driver (absent without one).
//
// Stored form after the composite part: version 1, the media store as an object, the job name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "command/GPeripheralComposite.h"
#include "command/GState.h"

class GPJL : public GPeripheralComposite {
public:
    static constexpr std::uint16_t kClassId = 769;
    // The universal exit language sequence.
    static constexpr std::string_view kUEL = "\x1B%-12345X";

    // Empty media store and job name, a page break after the header; the default and the
    // current state each hold empty graphic, page and document sets.
    GPJL();
    explicit GPJL(std::int32_t attributeId);
    // The given default state is used as it is; the current state gains whichever of the three
    // sets it lacks.
    GPJL(std::string name, GState* defaultState, GConfiguration* configuration,
         std::int32_t attributeId, std::int32_t addOnSettingId, std::int16_t addOnKind,
         std::int16_t addOnMode);
    // The composite copy; the media store's members and the job name are shared.
    GPJL(const GPJL& other);

    GPJL* newSpecies() const override;
    GPJL* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // A peripheral that the wrapper is applied to visits it as the job wrapper (the printer
    // adopts a copy).
    std::uint16_t applyToPeripheral(MAttributeVisitor& target) override;

    // Document start, end and abort are visited, unless the document set has 579 = 0; a
    // non-zero status becomes an error command. Every other command passes unchanged.
    GCommandPtr processCommand(GCommandPtr command) override;
    // The configuration from its own and the children's; fresh current and default states
    // merged from its own parts and the children's, handed to every child; then the dependents.
    void collectAttributeSets(GPeripheral* source) override;

    std::uint16_t visitDocumentStart(GDocumentStart& start) override;
    std::uint16_t visitDocumentEnd(GDocumentEnd& end) override;
    // The trailer when the header went out; an owned channel is aborted. Always 0.
    std::uint16_t visitJobAbort(GJobAbort& abort) override;
    // Keeps a copy of the media in the media store.
    std::uint16_t visitMedia(GMedia& media) override;

    // Control bytes but TAB, and double quotes, become "~".
    static std::string sanitizeText(std::string_view text);

    const GState& mediaStore() const { return mediaStore_; }
    const std::string& jobName() const { return jobName_; }
    bool pageBreakAfterHeader() const { return pageBreakAfterHeader_ != 0; }

private:
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;
    // Empty graphic, page and document sets in the set where it has none of that id.
    static void addMissingSets(GState& state);
    // The header text of the job (items 1 to 40).
    std::string jobHeader(GDocumentStart& start, GState& documentSet);
    // The trailer: the universal exit, the extra lines, EOJ and (unless 1006 says no) the
    // closing universal exit.
    std::string jobTrailer();
    // Each child receives the command; the results are not looked at.
    void passToChildren(const GCommandPtr& command);
    // Each string member of 985 with CR LF.
    static void appendExtraLines(std::string& text, const MPersistent& documentSet);

    GState mediaStore_{0};
    std::string jobName_;
    std::int16_t pageBreakAfterHeader_ = 1;
};
