// The face-up filter: for face-up output (1229 = 1) it holds the document and lets the pages
// leave last first. On a printer with a duplex unit (308) for a duplex job (253) it keeps sheets
// whole: the sheets leave last first, each front before its back, and an odd count is made even
// with a blank page on the first page's settings. Only the document end releases the pages; a
// manual-duplex first half is swallowed, and a job that the manual duplex filter takes
// (1123 = 1) is left to it.
#pragma once

#include <cstdint>
#include <string>

#include "filters/GPageStoreFilter.h"

class GFaceUpFilter : public GPageStoreFilter {
public:
    static constexpr std::uint16_t kClassId = 1120;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GFaceUpFilter";

    GFaceUpFilter();
    GFaceUpFilter(std::string name, GState* defaultState, GConfiguration* configuration,
                  std::int32_t attributeId);
    GFaceUpFilter(const GFaceUpFilter& other) : GPageStoreFilter(other) {}

    GFaceUpFilter* newSpecies() const override;
    GFaceUpFilter* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    bool isKindOf(std::uint16_t kindId) const override;

    std::uint16_t visitDocumentStart(GDocumentStart& start) override;
    std::uint16_t visitPageStart(GPageStart& start) override;
    std::uint16_t visitPageEnd(GPageEnd& end) override;
    std::uint16_t visitDocumentEnd(GDocumentEnd& end) override;
    std::uint16_t visitJobAbort(GJobAbort& abort) override;

    bool sheetPairs() const { return sheetPairs_ != 0; }

protected:
    bool releasesOutputAt(const GCommand& command) const override;
    void insertPages(GCommandComposite& output, std::list<GCommandPtr>& pages) override;

private:
    // Blank-page and sheet-pair flag, set and cleared together.
    std::int16_t sheetPairs_ = 0;
    GCountedSmrtPtr<GState> firstPageSettings_;
};
