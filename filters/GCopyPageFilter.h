// The copy page filter: makes uncollated copies itself instead of the printer, for a job whose
// tray-1 temperature choice (907) the printer configuration's list 906 maps to "LOW". It tells
// the rest of the chain that one copy is wanted (291 and 257 become 1), holds every page in a
// page store (".cpg"/".cft", keyed by the page counter after it is raised) and at the document
// end passes on one composite in which each page store occurs once per copy, one page after
// another. It takes the two halves of a manual-duplex job in turn: the pages held when the first
// half comes leave with it, those held after it leave at the document end.
//
// Stored form: the peripheral part and a version word (1; read, its value ignored).
#pragma once

#include <cstdint>
#include <string>

#include "filters/GPageStoreFilter.h"

class GCopyPageFilter : public GPageStoreFilter {
public:
    static constexpr std::uint16_t kClassId = 1113;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GCopyPageFilter";
    // The temperature text that makes the filter take the copies.
    static constexpr const char* kLowTemperature = "LOW";

    GCopyPageFilter();
    GCopyPageFilter(std::string name, GState* defaultState, GConfiguration* configuration,
                    std::int32_t attributeId);
    GCopyPageFilter(const GCopyPageFilter& other) : GPageStoreFilter(other) {}

    GCopyPageFilter* newSpecies() const override;
    GCopyPageFilter* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    bool isKindOf(std::uint16_t kindId) const override;

    std::uint16_t visitDocumentStart(GDocumentStart& start) override;
    std::uint16_t visitPageStart(GPageStart& start) override;
    std::uint16_t visitPageEnd(GPageEnd& end) override;
    std::uint16_t visitManualDuplexFirstHalf(GManualDuplexFirstHalf& half) override;
    std::uint16_t visitDocumentEnd(GDocumentEnd& end) override;
    std::uint16_t visitJobAbort(GJobAbort& abort) override;

    std::int16_t documentCopies() const { return documentCopies_; }

protected:
    std::uint16_t prepareIncomingPage(GCommand& page) override;

private:
    static bool appliesTo(const GState& job, const MJobServices* driver);
    // A page start's own copies (257) above 1 become the document's, and the page asks for one.
    void takePageCopies(GCommand& start);
    // The copies of a page by its page end: its own 257 (set to 1), else the document's; at
    // least 1.
    std::int16_t pageCopies(GCommand& end) const;
    // The held pages from the first not passed on yet go into the output composite.
    std::uint16_t appendStoredPages();
    void clearJob();

    std::uint32_t pageCounter_ = 0;
    std::int16_t documentCopies_ = 1;
    // Held pages that left with the first half of a manual-duplex job.
    std::size_t firstHalfEntries_ = 0;
    std::int16_t secondHalf_ = 0;
};
