// The front cover filter: a job asking for a front cover (1218, with its tray 1214 and media
// type 1215) gets blank cover pages before its first page: one, or two in a duplex job (front
// and back of the cover sheet). Under the separate-sheet rule a letterhead or preprinted cover
// of a size the duplex unit takes gets two sides printed as duplex, any other one side. The
// filter holds no pages: the first page start is replaced by the cover pages and itself, then
// the filter stands aside for the rest of the job. Booklets that would need duplex by hand get
// no cover.
#pragma once

#include <cstdint>
#include <string>

#include "filters/GCoverFilter.h"

class GFrontCoverFilter : public GCoverFilter {
public:
    static constexpr std::uint16_t kClassId = 1118;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GFrontCoverFilter";

    GFrontCoverFilter() = default;
    GFrontCoverFilter(std::string name, GState* defaultState, GConfiguration* configuration,
                      std::int32_t attributeId);
    // A copy takes the peripheral part; its job fields start cleared.
    GFrontCoverFilter(const GFrontCoverFilter& other) : GCoverFilter(other) {}
    GFrontCoverFilter& operator=(const GFrontCoverFilter&) = delete;

    GFrontCoverFilter* newSpecies() const override;
    GFrontCoverFilter* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    bool isKindOf(std::uint16_t kindId) const override;

    // Every document start is visited, active or not; the first page start is replaced.
    GCommandPtr filterCommand(GCommandPtr command) override;
    std::uint16_t visitDocumentStart(GDocumentStart& start) override;

    // The job would print both sides by hand: duplex asked for, manual duplex allowed, and the
    // duplex unit missing or unable to take the job's paper.
    bool needsManualDuplex(const GState& job) const;
    // Booklet printing (279 above 0) that the application does not lay out itself.
    bool bookletWithoutPostScriptOption(const GState& job) const;

private:
    GCommandPtr insertCover(GPageStart& start);
    // A copy of the page's settings on the cover's tray and media type.
    GState* coverSettings(const GState* page) const;

    std::uint16_t pageCounter_ = 0;
    std::int16_t duplex_ = 0;
    std::int16_t coverOn_ = 0;
    std::int16_t coverTray_ = 0;
    std::string coverMediaType_;
    std::int16_t separateSheet_ = 0;
};
