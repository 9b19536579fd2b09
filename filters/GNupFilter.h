// The N-up filter: several logical pages on one sheet. At the first document start it reads
// pages per sheet, order and borders (group 329: 266, 268, 267), picks the grid and sheet
// orientation whose cells come nearest the paper's proportions and cuts the sheet into cells.
// Each logical page gets a page transform that turns, scales and centres it in its cell; the
// transform goes downstream as graphics state and is composed with the transforms that
// commands carry; a clip to the page becomes a clip to the logical page. Page starts and ends
// merge into the sheets', an open last sheet is closed before the document end, and borders
// are drawn around the filled cells when asked.
//
// Stored form after the peripheral part: version 3, the four margins (16-bit), row and column
// gap (32-bit), pages per sheet, page order, job orientation, page orientation, draw borders
// (16-bit each), then the page media and the sheet media as objects. The layout (scale, grid,
// sheet orientation, cells, transform), the job media, the driver and the configured flag are
// not stored; a read sets the layout back to nothing.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "command/GPeripheral.h"
#include "filters/GCell.h"
#include "filters/PageState.h"
#include "foundation/GTransformAttribute.h"
#include "media/GMedia.h"

class MJobServices;

class GNupFilter : public GPeripheral {
public:
    static constexpr std::uint16_t kClassId = 1101;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GNupFilter";
    static constexpr std::uint32_t kVersion = 3;
    // Traits while pages are rearranged: pass-through refused, pages rearranged and scaled.
    static constexpr std::uint32_t kRearrangingTraits = 42;
    // The page-scale flag of a page another filter has answered for.
    static constexpr std::int16_t kAnsweredFlag = kScaleAnsweredFlag;

    GNupFilter();
    // The peripheral's remaining numbers are 0, 6 and 2; the driver is not owned.
    GNupFilter(std::string name, GState* defaultState, GConfiguration* configuration,
               std::int32_t attributeId, MJobServices* driver);
    GNupFilter(const GNupFilter&) = default;
    GNupFilter& operator=(const GNupFilter&) = delete;
    ~GNupFilter() override;

    GNupFilter* newSpecies() const override;
    GNupFilter* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;

    void resetState() override;
    GCommandPtr filterCommand(GCommandPtr command) override;
    // The filter neither merges nor re-emits the sets of the commands that pass it.
    void applyAttributeSet(GState*) override {}
    void emitAttributeSet(std::int32_t) override {}
    bool isReady() const override { return true; }
    // The scale the page of that index gets: (0, 0) when the flag says another filter
    // answered, (1, 1) with one page per sheet.
    GPageScale pageScale(const MPersistent* settings, const MPersistent* pageSettings,
                         std::int16_t pageIndex, std::int16_t& flag) override;
    std::uint32_t pipelineTraits() const override;

    // Back to one page per sheet, default margins, gaps and media, no layout, no driver.
    virtual void reset();
    // Pages per sheet, order and borders from the N-up group; one page per sheet without a
    // group, under the PostScript application option or when the group's members are missing
    // or no values.
    virtual void readNupSettings(const MPersistent* settings);
    // The job and sheet media and the job orientation from the settings (259, 265), and the
    // margins from the sheet media; a missing or foreign media leaves them as they were.
    virtual void readMediaSettings(const MPersistent* settings);
    // Reads the settings, lays the sheet out and builds the cells; writes the sheet
    // orientation into 1235 when the settings hold it.
    virtual void configure(MPersistent* settings);

    bool configured() const { return configured_ != 0; }
    std::int16_t pagesPerSheet() const { return pagesPerSheet_; }
    std::int16_t pageOrder() const { return pageOrder_; }
    bool drawsBorders() const { return drawBorders_ != 0; }
    std::int16_t rows() const { return rows_; }
    std::int16_t columns() const { return columns_; }
    std::int16_t sheetOrientation() const { return sheetOrientation_; }
    std::int16_t jobOrientation() const { return jobOrientation_; }
    std::int16_t pageOrientation() const { return pageOrientation_; }
    std::int16_t cellIndex() const { return cellIndex_; }
    GScalePair sheetScale() const { return sheetScale_; }
    const GTransformAttribute& pageTransform() const { return pageTransform_; }
    const std::vector<GCell>& cells() const { return cells_; }
    const GMedia& pageMedia() const { return pageMedia_; }
    const GMedia& sheetMedia() const { return sheetMedia_; }
    const GMedia& jobMedia() const { return jobMedia_; }
    MJobServices* driver() const { return driver_; }
    // The four candidates of the last layout, for the choice of grid.
    const std::array<std::int32_t, 4>& candidates() const { return candidates_; }

private:
    template <class In> bool restoreFields(In& in);
    template <class Out> void saveFields(Out& out) const;
    void defaults();
    // One page per sheet: deactivated, 1235 takes the job orientation.
    void singlePage(MPersistent* settings);
    void readMargins();
    // The grid and sheet orientation; false when the paper leaves no room for the cells.
    bool layOut();
    bool buildCells();
    GCommandPtr documentStart(GCommandPtr command);
    GCommandPtr pageStart(GCommandPtr command);
    GCommandPtr pageEnd(GCommandPtr command);
    GCommandPtr closeSheet(GCommandPtr command);
    GCommandPtr commonStep(GCommandPtr command);
    GCommand* cellBorder(const GCell& cell) const;
    // The page cell of a media turned to the orientation.
    GCell pageCell(const GMedia& media, std::int16_t orientation) const;

    std::int16_t configured_ = 0;
    std::int16_t leftMargin_ = 120;
    std::int16_t rightMargin_ = 120;
    std::int16_t topMargin_ = 120;
    std::int16_t bottomMargin_ = 120;
    std::int32_t rowGap_ = 30;
    std::int32_t columnGap_ = 30;
    std::int16_t pagesPerSheet_ = 2;
    std::int16_t pageOrder_ = 0;
    GScalePair sheetScale_{0.0f, 0.0f};
    std::int16_t cellIndex_ = 0;
    std::int16_t rows_ = 0;
    std::int16_t columns_ = 0;
    std::int16_t sheetOrientation_ = 0;
    GTransformAttribute pageTransform_;
    std::int16_t jobOrientation_ = 0;
    std::int16_t pageOrientation_ = 0;
    std::int16_t drawBorders_ = 0;
    GMedia pageMedia_;
    GMedia sheetMedia_;
    GMedia jobMedia_;
    std::vector<GCell> cells_;
    MJobServices* driver_ = nullptr;
    std::array<std::int32_t, 4> candidates_{};
};
