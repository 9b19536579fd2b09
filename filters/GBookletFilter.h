// The booklet filter: prints a job on sheets printed on both sides with two pages per side,
// which, folded in the middle and stacked, read in page order. Every page is held in a page
// store of its own (".pg", with its fonts in ".fnt"). At the document end, or at the end of a
// manual-duplex first half, the job is padded with blank pages to a multiple of four, cover
// pages are added when a cover sheet is wanted, the pages are put into booklet order for the
// binding edge (279: 1 left, 2 right) and sheet order (288: 1 inner sheet first, else outer
// sheet first), the outer sheet's pages take one paper source and media type, and the job is
// imposed two-up by an inner N-up filter; what it makes leaves in place of the closing command.
//
// Stored form: the peripheral part and a version word (1). Nothing of a job is stored; a copy
// takes the peripheral part and starts with no job.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "filters/GNupFilter.h"
#include "filters/GPageStoreFilter.h"

class GBookletFilter : public GPageStoreFilter {
public:
    static constexpr std::uint16_t kClassId = 1105;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GBookletFilter";
    static constexpr const char* kInnerNupName = "Booklet::NupFilter";
    // Traits once a booklet is on: pass-through refused, pages held, rearranged and scaled.
    static constexpr std::uint32_t kBookletTraits = 62;
    // The sheet order that starts with the inner sheet.
    static constexpr std::int16_t kInnerSheetFirst = 1;
    // The right-edge binding.
    static constexpr std::int16_t kRightEdge = 2;

    GBookletFilter();
    GBookletFilter(std::string name, GState* defaultState, GConfiguration* configuration,
                   std::int32_t attributeId);
    // The job fields belong to the original's job: the copy starts without one.
    GBookletFilter(const GBookletFilter& other) : GPageStoreFilter(other) {}
    ~GBookletFilter() override;

    GBookletFilter* newSpecies() const override;
    GBookletFilter* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    bool isKindOf(std::uint16_t kindId) const override;

    void resetState() override;
    GCommandPtr filterCommand(GCommandPtr command) override;
    bool isReady() const override { return true; }
    // The inner two-up filter's scale on the booklet's settings, once per page: the flag
    // becomes 3; with the flag at 3, or before a booklet document, (0, 0).
    GPageScale pageScale(const MPersistent* settings, const MPersistent* pageSettings,
                         std::int16_t pageIndex, std::int16_t& flag) override;
    std::uint32_t pipelineTraits() const override { return traits_; }

    std::uint16_t visitDocumentStart(GDocumentStart& start) override;
    std::uint16_t visitPageStart(GPageStart& start) override;
    std::uint16_t visitPageEnd(GPageEnd& end) override;
    std::uint16_t visitDocumentEnd(GDocumentEnd& end) override;
    // The same steps as the document end, through the virtual operation.
    std::uint16_t visitManualDuplexFirstHalf(GManualDuplexFirstHalf& half) override;
    std::uint16_t visitJobAbort(GJobAbort& abort) override;

    std::uint16_t pageCount() const { return pageCount_; }
    bool coverSheet() const { return coverSheet_ != 0; }
    std::int16_t binding() const { return binding_; }
    std::int16_t sheetOrder() const { return sheetOrder_; }
    const GState* settingsCopy() const { return settingsCopy_.get(); }

protected:
    bool pageStoreOpened() override;
    std::uint16_t prepareIncomingPage(GCommand& page) override;
    void insertPages(GCommandComposite& output, std::list<GCommandPtr>& pages) override;
    // Runs the document end's steps for the closing command (a document end or a first half).
    virtual std::uint16_t endDocument(GCommand& closing);

private:
    // The paper source and media type of a held page's start.
    struct Paper {
        std::int16_t source = 0;
        std::string mediaType;
    };

    // Cover wanted (1218 with 1214 and 1215) and the printer able to take it.
    bool coverWanted(const GState& job);
    static bool coverCheck(GState& job, MJobServices& driver);
    // The sheet media of the booklet (281) in place of the job's media, turned to the job.
    static void putSheetMedia(GState& job);
    // The first page's settings: the blank pages' and, with a cover sheet, the covers'.
    void takeFirstPage(GState& page);
    bool holdCovers();
    // False when the padded count of that many pages, covers included, exceeds an output
    // composite.
    bool fits(std::uint32_t pages) const;
    // The held pages in booklet order, with the outer sheet's paper matched; false when a held
    // page could not be read or written back.
    bool orderPages();
    bool matchSources(int index, GCommand& first, GCommand& second, bool& changed);
    // The paper of a page's start; false when it has none or its store failed (failed set).
    bool readPaper(GCommand& page, Paper& paper, bool& failed) const;
    GNupFilter* innerNup();
    // Everything of the job goes and the filter stands aside.
    void discardJob();

    std::int16_t firstHalfSeen_ = 0;
    std::int16_t binding_ = 0;
    std::int16_t sheetOrder_ = 0;
    std::uint16_t pageCount_ = 0;
    std::uint32_t traits_ = 0;
    std::int16_t coverSheet_ = 0;
    std::int16_t coverSource_ = 0;
    std::string coverMediaType_;
    std::int16_t referenceSource_ = 0;
    std::int16_t secondSource_ = 0;
    std::string referenceMediaType_;
    std::string secondMediaType_;
    GCountedSmrtPtr<GState> blankPageState_;
    GCountedSmrtPtr<GState> coverPageState_;
    std::unique_ptr<GState> settingsCopy_;
    std::unique_ptr<GNupFilter> innerNup_;
    // The held pages in the order they leave, between the ordering and the imposition.
    std::vector<GCommandPtr> ordered_;
};
