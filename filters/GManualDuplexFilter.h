// The manual duplex filter: prints both sides of the paper on a printer that cannot, or may not,
// duplex the job's paper; the user turns the printed stack over and feeds it again.
//
// At the document start it decides from the job settings and the printer configuration: the
// job keeps automatic duplex, goes simplex (253 = 0), or is taken. A taken job is held in page
// stores (".dpg"/".dft", keyed by the stored count before the page is counted); the job settings
// get 1123 = 1, so that the job wrapper and the writer leave the copies and the duplex commands
// to this filter, and the holders behind it stand aside. When the driver sends the first half,
// one side leaves in the order the paper path needs (pages turned by half a turn unless the job
// is bound on the short edge, an odd count padded with a blank on the last page's paper); at the
// document end the other side leaves. Each half leaves once per copy.
//
// Half orders, the four ways a half leaves (pages numbered from 1 in stored order): 0 odd pages
// first to last, 1 odd pages last to first, 2 even pages first to last, 3 even pages last to
// first. Within a half each page has an ordinal in leaving order: 1, 3, 5, ... for odd orders,
// 2, 4, 6, ... for even ones.
//
// Stored form: the peripheral part, version 1, the reload tray (16-bit; read only from a
// version-1 record). Reload tray 0 stands for the first page's tray.
#pragma once

#include <cstdint>
#include <string>

#include "filters/GPageStoreFilter.h"

class GConfiguration;
class GTray;
class GBin;

class GManualDuplexFilter : public GPageStoreFilter {
public:
    static constexpr std::uint16_t kClassId = 1110;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GManualDuplexFilter";
    // Trays of the configuration that the filter moves pages to and from.
    static constexpr std::int16_t kTray6 = 6;
    static constexpr std::int16_t kTray18 = 18;
    static constexpr std::int16_t kTray19 = 19;

    explicit GManualDuplexFilter(std::int16_t reloadTray = 0);
    GManualDuplexFilter(std::string name, GState* defaultState, GConfiguration* configuration,
                        std::int32_t attributeId, std::int16_t reloadTray = 0);
    // The peripheral part and the reload tray; a copy starts idle.
    GManualDuplexFilter(const GManualDuplexFilter& other);

    GManualDuplexFilter* newSpecies() const override;
    GManualDuplexFilter* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    bool isKindOf(std::uint16_t kindId) const override;

    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;

    std::uint16_t visitDocumentStart(GDocumentStart& start) override;
    std::uint16_t visitPageStart(GPageStart& start) override;
    std::uint16_t visitPageEnd(GPageEnd& end) override;
    std::uint16_t visitManualDuplexFirstHalf(GManualDuplexFirstHalf& half) override;
    std::uint16_t visitDocumentEnd(GDocumentEnd& end) override;
    std::uint16_t visitJobAbort(GJobAbort& abort) override;

    std::int16_t reloadTray() const { return reloadTray_; }
    std::int16_t firstHalfOrder() const { return firstHalfOrder_; }
    std::int16_t secondHalfOrder() const { return secondHalfOrder_; }
    std::int32_t trayCapacity() const { return trayCapacity_; }
    std::int32_t copies() const { return copies_; }
    std::int16_t outputBin() const { return outputBin_; }
    bool lastPageDiffers() const { return lastPageDiffers_ != 0; }

protected:
    std::uint16_t prepareIncomingPage(GCommand& page) override;

private:
    template <class In> bool restorePart(In& in);
    // The decision of the document start: true when the filter takes the job.
    bool takesJob(GState& job, MJobServices& driver);
    void preparePage(GCommand& start);
    void chooseHalfOrders();
    std::int16_t trayKind(std::int16_t tray);
    std::int16_t binKind(std::int16_t bin) const;
    bool hasTray6() const;
    // Tray 18 of a first-half page: 6 when installed, else 19.
    std::int16_t firstHalfTray(std::int16_t tray) const;
    // The first-half steps up to the pages of the half in the output composite; 0 or 2.
    std::uint16_t sendFirstHalf();
    std::uint16_t applyLastPageMedia();
    std::uint16_t emitHalf(std::int16_t order);
    std::uint16_t emitPage(const GCommandPtr& page, std::int16_t order, std::int16_t ordinal);
    std::uint16_t adjustPageTray(GCommand& page, std::int16_t order, std::int16_t ordinal);
    void clearJob();
    GConfiguration* configuration() const override;

    std::int16_t reloadTray_ = 0;
    std::int16_t otherPagesTray_ = 0;
    GCountedSmrtPtr<GState> keptState_;
    std::int16_t firstHalfCount_ = 0;
    std::int16_t outputBin_ = 0;
    std::int16_t currentTray_ = 0;
    std::int16_t savedTray_ = 0;
    std::int16_t duplexValue_ = 0;
    std::int16_t manualMode_ = 0;
    std::int16_t firstHalfOrder_ = 0;
    std::int16_t secondHalfOrder_ = 0;
    std::int32_t trayCapacity_ = -1;
    std::int16_t firstPageTray_ = 0;
    std::int16_t secondHalf_ = 0;
    std::int16_t lastPageDiffers_ = 0;
    std::string lastPageMediaType_;
    std::int16_t lastPageTray_ = kTray19;
    std::string jobMediaType_;
    std::int32_t copies_ = 1;
};
