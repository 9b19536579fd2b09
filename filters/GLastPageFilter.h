// The last page filter: the last page of a document (or the last sheet of a duplex document)
// prints from a tray and on a media type of its own (1212, 1213), the other pages from those the
// job gives them (263, 262). The last page is known only at the document end, so the filter
// holds the document and then rewrites the page starts of the last page or sheet in their
// stores. Under the separate-sheet rule, letterhead and preprinted paper make the last page
// duplex with a blank back, and a blank page the print driver added (1246 = 1) is dropped.
//
// A duplex job that may be printed by hand (245 of the printer configuration) is left to the
// manual duplex filter behind it, so that the two never hold one job.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "filters/GPageStoreFilter.h"

class GLastPageFilter : public GPageStoreFilter {
public:
    static constexpr std::uint16_t kClassId = 1119;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GLastPageFilter";
    // A last-page tray that takes the paper from any tray.
    static constexpr std::int16_t kAnyTray = 19;

    GLastPageFilter();
    GLastPageFilter(std::string name, GState* defaultState, GConfiguration* configuration,
                    std::int32_t attributeId);
    GLastPageFilter(const GLastPageFilter& other) : GPageStoreFilter(other) {}

    GLastPageFilter* newSpecies() const override;
    GLastPageFilter* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    bool isKindOf(std::uint16_t kindId) const override;

    std::uint16_t visitDocumentStart(GDocumentStart& start) override;
    std::uint16_t visitPageStart(GPageStart& start) override;
    std::uint16_t visitPageEnd(GPageEnd& end) override;
    std::uint16_t visitDocumentEnd(GDocumentEnd& end) override;
    std::uint16_t visitJobAbort(GJobAbort& abort) override;

    bool separateSheet() const { return separateSheet_ != 0; }

protected:
    // Only the document end: a first half is swallowed.
    bool releasesOutputAt(const GCommand& command) const override;
    // The held pages in order, the last b of them on the last-page tray and media type.
    void insertPages(GCommandComposite& output, std::list<GCommandPtr>& pages) override;

private:
    bool readSettings(const GState& job, MJobServices* driver);
    // The last-page tray and media type on a page's settings.
    void applyLastPageMedia(GState& settings) const;
    // On held page stores only (other entries are left alone): a blank the print driver added,
    // and the duplex value of its page start, written back to the store.
    static bool isInsertedBlank(GCommand& entry);
    static void setPageDuplex(GCommand& entry, std::int16_t value);
    // The separate-sheet cases at the document end; answers how many entries at the end take
    // the last-page media, or nothing when the blank back could not be held.
    std::optional<std::size_t> applySeparateSheetRule();

    std::int16_t duplex_ = 0;
    std::int16_t lastPageTray_ = 0;
    std::string lastPageMediaType_;
    std::int16_t otherTray_ = 0;
    std::string otherMediaType_;
    std::int16_t separateSheet_ = 0;
    // The entries at the end that take the last-page tray and media type.
    std::size_t lastEntries_ = 0;
    // The blank back a preprinted last page gets; it is no page store.
    GCommandPtr addedBlank_;
};
