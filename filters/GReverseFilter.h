// The reverse order filter: when the job asks for its pages back to front (710, with the
// inversion 1116 for duplex jobs), it holds the document and lets the pages leave last first.
// For letterhead paper printed through the duplex unit (letterhead mode) it inserts blank pages
// so that every page keeps the sheet side it has in normal order: before a page that would
// print on a back and changes tray or leaves the letterhead, and at the end of an odd count.
// Blanks are made on the first page's settings. A job that the manual duplex filter takes
// (1123 = 1) is left to it.
#pragma once

#include <cstdint>
#include <string>

#include "filters/GPageStoreFilter.h"

class GReverseFilter : public GPageStoreFilter {
public:
    static constexpr std::uint16_t kClassId = 1109;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GReverseFilter";
    static constexpr const char* kLetterhead = "Letterhead";

    GReverseFilter();
    GReverseFilter(std::string name, GState* defaultState, GConfiguration* configuration,
                   std::int32_t attributeId);
    GReverseFilter(const GReverseFilter& other) : GPageStoreFilter(other) {}

    GReverseFilter* newSpecies() const override;
    GReverseFilter* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    bool isKindOf(std::uint16_t kindId) const override;

    std::uint16_t visitDocumentStart(GDocumentStart& start) override;
    std::uint16_t visitPageStart(GPageStart& start) override;
    std::uint16_t visitPageEnd(GPageEnd& end) override;
    std::uint16_t visitDocumentEnd(GDocumentEnd& end) override;
    std::uint16_t visitManualDuplexFirstHalf(GManualDuplexFirstHalf& half) override;
    std::uint16_t visitJobAbort(GJobAbort& abort) override;

    bool letterheadMode() const { return letterhead_ != 0; }

protected:
    void insertPages(GCommandComposite& output, std::list<GCommandPtr>& pages) override;

private:
    std::uint16_t endDocument(GCommand& end);
    // The settings a blank page takes: the first page's.
    GCountedSmrtPtr<GState> blankSettings() const;

    std::int16_t letterhead_ = 0;
    GCountedSmrtPtr<GState> firstPageState_;
    std::int16_t lastTray_ = 0;
    std::int16_t blankNeeded_ = 0;
    std::string lastMediaType_;
};
