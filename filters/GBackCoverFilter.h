// The back cover filter: a job asking for a back cover (920) gets a blank cover page after its
// last page, from the first page's tray and media type (choice 1) or from a tray and media type
// of its own (choice 2: 921, 973). In a duplex job whose last sheet is half used a blank page
// comes first, so that the cover starts a sheet of its own; a printer that may print duplex by
// hand and holds 1010 gets no such page. Under the separate-sheet rule a letterhead or
// preprinted cover of a size the duplex unit takes is printed as duplex on two sides. The filter
// holds no pages: it watches the page starts and replaces the document end by the cover and
// the document end. A job the manual duplex filter takes gets its cover ahead of the first half
// instead, as a whole sheet of the two passes: the fill page whenever the last sheet is half
// used, the cover and a blank back on the cover's paper.
#pragma once

#include <cstdint>
#include <string>

#include "command/GState.h"
#include "filters/GCoverFilter.h"

class GBackCoverFilter : public GCoverFilter {
public:
    static constexpr std::uint16_t kClassId = 1111;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GBackCoverFilter";
    // The back cover choices.
    static constexpr std::int16_t kNoCover = 0;
    static constexpr std::int16_t kLikeFirstPage = 1;
    static constexpr std::int16_t kOwnPaper = 2;

    GBackCoverFilter() = default;
    GBackCoverFilter(std::string name, GState* defaultState, GConfiguration* configuration,
                     std::int32_t attributeId);
    // A copy takes the peripheral part; its job fields start cleared.
    GBackCoverFilter(const GBackCoverFilter& other) : GCoverFilter(other) {}

    GBackCoverFilter* newSpecies() const override;
    GBackCoverFilter* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    bool isKindOf(std::uint16_t kindId) const override;

    GCommandPtr filterCommand(GCommandPtr command) override;
    std::uint16_t visitDocumentStart(GDocumentStart& start) override;

    // Counts the page starts; its low bit is forced whenever a page's paper size, media type or
    // tray differs from the previous page's, and then tells a half-used last sheet.
    std::uint16_t pageWord() const { return pageWord_; }
    bool noFill() const { return noFill_ != 0; }

private:
    void watchPageStart(GState* settings);
    GCommandPtr replaceDocumentEnd(GCommandPtr end);
    // A copy of the last page's settings on the cover's tray and media type.
    GState* coverSettings() const;

    GCountedSmrtPtr<GState> lastPageState_;
    std::uint16_t pageWord_ = 0;
    std::int16_t choice_ = 0;
    std::int16_t duplex_ = 0;
    std::int16_t coverTray_ = 0;
    std::string coverMediaType_;
    std::int16_t lastPaperSize_ = 0;
    std::int16_t lastTray_ = 0;
    std::string lastMediaType_;
    std::int16_t noFill_ = 0;
    std::int16_t separateSheet_ = 0;
};
