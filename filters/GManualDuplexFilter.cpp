/*
 * Prints a duplex job in two passes on a printer that does not turn the sheets itself. At the
 * document start takesJob decides whether the job is one for this filter; if so, pages are held in
 * stores and preparePage fits each page's tray and orientation to the pass it belongs to. The
 * first pass leaves at the first-half command, or at the document end if none came, and the second
 * pass follows at the document end. The first page fixes both page orders, which the later steps
 * rely on, and firstHalfCount_ marks whether the first pass has gone.
 */
#include "filters/GManualDuplexFilter.h"

#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GManualDuplexFirstHalf.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "driver/MJobServices.h"
#include "foundation/GConfiguration.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "foundation/StoredValue.h"
#include "media/GBin.h"
#include "media/GMedia.h"
#include "media/GPaperHandlingDevice.h"
#include "media/GTray.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <optional>
#include <vector>

namespace {
constexpr const char* kPageExtension = ".dpg";
constexpr const char* kFontExtension = ".dft";
// Media that the paper path cannot turn over.
constexpr const char* kNotDuplexable[] = {"Transparency", "Labels"};
// The document end's operator message when the second pass is fed from the first page's tray.
constexpr const char* kReloadMessage = "test";

// The value setting of the set, in a member of the set's own: sets share their members with
// others (the driver's settings among them), which keep their values.
void putValue(GState* set, std::int32_t id, std::int16_t value) {
    if (set == nullptr) {
        return;
    }
    delete set->removeById(id);
    set->insert(new GValueAttribute(value, id));
}

// Half a turn: 0 and 180, 90 and 270 swap; other values stay.
std::int16_t turned(std::int16_t degrees) {
    switch (degrees) {
    case 0:
        return 180;
    case 90:
        return 270;
    case 180:
        return 0;
    case 270:
        return 90;
    default:
        return degrees;
    }
}

// The first installed paper-path member of the class with the id, among the devices of the
// kind in the configuration's paper-handling devices (90).
template <class Member>
const Member* installedMember(const GConfiguration* configuration, std::int16_t deviceId,
                              std::int16_t id) {
    // The outer walk cannot be stopped, so the tests on found keep the first match. The pointer
    // leads into the configuration, which goes on owning the member; it is null when nothing
    // matches.
    const Member* found = nullptr;
    forEachMember(findSetting(configuration, kPaperHandlingDevicesId),
                  [&](const MPersistent& entry) {
                      const auto* device = dynamic_cast<const GPaperHandlingDevice*>(&entry);
                      if (found != nullptr || device == nullptr || device->id() != deviceId ||
                          device->isInstalled() == 0) {
                          return;
                      }
                      forEachMember(device, [&](const MPersistent& inner) {
                          const auto* member = dynamic_cast<const Member*>(&inner);
                          if (found == nullptr && member != nullptr && member->id() == id) {
                              found = member;
                          }
                      });
                  });
    return found;
}
} // namespace

GManualDuplexFilter::GManualDuplexFilter(std::int16_t reloadTray)
    : GPageStoreFilter(kPageExtension, kFontExtension), reloadTray_(reloadTray) {}

GManualDuplexFilter::GManualDuplexFilter(std::string name, GState* defaultState,
                                         GConfiguration* configuration, std::int32_t attributeId,
                                         std::int16_t reloadTray)
    : GPageStoreFilter(std::move(name), defaultState, configuration, attributeId, kPageExtension,
                       kFontExtension),
      reloadTray_(reloadTray) {}

GManualDuplexFilter::GManualDuplexFilter(const GManualDuplexFilter& other)
    : GPageStoreFilter(other), reloadTray_(other.reloadTray_) {}

GManualDuplexFilter* GManualDuplexFilter::newSpecies() const {
    return new (std::nothrow) GManualDuplexFilter;
}

GManualDuplexFilter* GManualDuplexFilter::copy() const {
    return new (std::nothrow) GManualDuplexFilter(*this);
}

bool GManualDuplexFilter::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GPeripheral::isKindOf(kindId);
}

// The 2 bytes are the reload tray that saveGuts appends.
std::uint32_t GManualDuplexFilter::binaryStoreSize() const {
    return GPageStoreFilter::binaryStoreSize() + 2;
}

// Reads the version itself, because the version decides whether a reload tray follows. With any
// other version the restore still succeeds and reloadTray_ keeps the value it had.
template <class In> bool GManualDuplexFilter::restorePart(In& in) {
    std::uint32_t version = 0;
    if (!GPeripheral::restoreGuts(in) || !stored::getU32(in, version)) {
        return false;
    }
    return version != kStoredVersion || stored::getI16(in, reloadTray_);
}

bool GManualDuplexFilter::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GManualDuplexFilter::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GManualDuplexFilter::saveGuts(KitBinaryFile& file) const {
    GPageStoreFilter::saveGuts(file);
    stored::putI16(file, reloadTray_);
}
void GManualDuplexFilter::saveGuts(KitVOStream& stream) const {
    GPageStoreFilter::saveGuts(stream);
    stored::putI16(stream, reloadTray_);
}

GConfiguration* GManualDuplexFilter::configuration() const {
    return documentDriver() != nullptr ? documentDriver()->printerConfiguration() : nullptr;
}

// firstHalfCount_ at 0 means that the first pass has not been sent, and a capacity of -1 that no
// tray has been looked up. A value left over from one job would make the next one skip its first
// pass.
void GManualDuplexFilter::clearJob() {
    keptState_.reset();
    firstHalfCount_ = 0;
    secondHalf_ = 0;
    trayCapacity_ = -1;
}

std::uint16_t GManualDuplexFilter::visitDocumentStart(GDocumentStart& start) {
    GState* job = start.state();
    if (job == nullptr) {
        return 0;
    }
    // Read before takesJob, which may set the job's duplex setting to 0; preparePage needs the
    // value the job came with.
    duplexValue_ = settingValue(job, kDuplexId).value_or(0);
    MJobServices* driver = start.driver();
    if (duplexValue_ == 0 || driver == nullptr || !takesJob(*job, *driver)) {
        deactivate();
        return 0;
    }
    activate();
    clearJob();
    // Every job sets its own bin and copies: nothing carries over from the last one.
    outputBin_ = plainSettingValue(job, kBinId).value_or(0);
    const std::uint16_t status = beginDocument(start);
    // A missing, zero or negative count still prints one copy.
    copies_ = std::max<std::int32_t>(1, plainSettingValue(job, kCopiesId).value_or(1));
    putValue(job, kManualDuplexPassId, 1);
    return status;
}

// Answers whether the job is to be duplexed by hand. On the way it records the trays and media
// types that later steps use, and it may switch off the job's own duplex setting, even when the
// answer is no.
bool GManualDuplexFilter::takesJob(GState& job, MJobServices& driver) {
    const GConfiguration* configuration = driver.printerConfiguration();
    manualMode_ = plainSettingValue(configuration, kManualDuplexEnabledId).value_or(0);
    const std::int16_t automatic = plainSettingValue(configuration, kDuplexUnitId).value_or(1);
    const auto* media = findSettingAs<GMedia>(&job, kDefaultMediaId);
    const std::int16_t size = media != nullptr ? media->sizeId() : 0;
    jobMediaType_ = media != nullptr ? media->mediaType() : std::string();
    const std::string otherPagesMedia = settingTextOr(&job, kOtherMediaTypeId);
    lastPageMediaType_ = settingTextOr(&job, kLastPageMediaTypeId);
    const std::string frontCoverMedia = settingTextOr(&job, kFrontCoverMediaTypeId);
    const std::string backCoverMedia = settingTextOr(&job, kBackCoverMediaTypeId);
    otherPagesTray_ = plainSettingValue(&job, kOtherSourceId).value_or(kTray19);
    lastPageTray_ = plainSettingValue(&job, kLastPageSourceId).value_or(kTray19);
    // Tray 19 as the last-page tray, or an empty media type, counts as no wish of its own. With
    // other pages from 19 and the last page from 3 the flag is 1; with the last page from 19 only
    // its media type can set it.
    lastPageDiffers_ =
        (lastPageTray_ != kTray19 && lastPageTray_ != otherPagesTray_) ||
                (!lastPageMediaType_.empty() && lastPageMediaType_ != otherPagesMedia)
            ? 1
            : 0;
    bool duplexable = true;
    for (const char* type : kNotDuplexable) {
        duplexable = duplexable && jobMediaType_ != type;
    }
    // A straight paper path, or one disallowed type among the five, is enough to make the job
    // unsupported.
    bool unsupported = settingValue(&job, kStraightPaperPathId).value_or(0) != 0;
    const std::string* types[] = {&jobMediaType_, &frontCoverMedia, &backCoverMedia,
                                  &lastPageMediaType_, &otherPagesMedia};
    for (const std::string* type : types) {
        unsupported = unsupported || !driver.isMediaTypeAllowed(*type);
    }
    const MPersistent* sizes = findSetting(configuration, kDuplexSizesId);
    const bool customSize = size >= kFirstUserPaperSize;
    bool manual = false;
    bool duplexOff = false;
    // With both ways available, the job is done by hand only where the duplex unit cannot take it:
    // for its media or path first, then for its size.
    if (manualMode_ != 0 && automatic != 0) {
        manual = unsupported;
        if (!manual) {
            // The duplex unit's sizes: the job's size ends the walk, any other before it
            // leaves the job to the filter.
            forEachMemberWhile(sizes, [&](const MPersistent& entry) {
                std::int16_t listed = 0;
                if (entry.isA() != GValueAttribute::kClassId || !attributeValue(&entry, listed)) {
                    return true;
                }
                // A match takes back what earlier entries set. For a job of size 5 and a list of
                // 1, 5, entry 1 sets manual and entry 5 clears it; with a list of 1, 2 it stays
                // set. An empty list leaves it false.
                if (listed == size) {
                    manual = manual && !duplexable;
                    return false;
                }
                manual = manual || duplexable;
                return true;
            });
            // For user-defined sizes the driver's limits replace the result of the list.
            if (customSize) {
                manual = !driver.paperSizeWithinLimits(size, nullptr);
            }
        }
        duplexOff = manual || !duplexable;
    } else if (manualMode_ != 0) {
        manual = duplexable;
    } else if (automatic == 1) {
        // A supported job fits whatever the list holds; only an unsupported one goes simplex.
        duplexOff = sizes != nullptr && unsupported;
    } else {
        // Neither way is available, so the job goes simplex.
        duplexOff = true;
    }
    // A job taken over from the duplex unit must not be duplexed by the printer as well, since
    // each pass prints one side only.
    if (duplexOff) {
        putValue(&job, kDuplexId, 0);
    }
    return manual;
}

// Answers 0 for a tray that is not installed, otherwise 1 or 2. It also records the capacity,
// which adjustPageTray uses later; for an unknown tray the capacity stays as it was.
std::int16_t GManualDuplexFilter::trayKind(std::int16_t tray) {
    const GConfiguration* settings = configuration();
    const GTray* found = installedMember<GTray>(settings, GPaperHandlingDevice::kInputDevice, tray);
    if (found == nullptr) {
        return 0;
    }
    trayCapacity_ = found->capacity();
    return plainSettingValue(settings, kTrayKindId) == 2 ? 2 : 1;
}

// Answers 0 for a bin that is not installed; each kind other than 1 counts as 2, so the result
// compares directly with trayKind.
std::int16_t GManualDuplexFilter::binKind(std::int16_t bin) const {
    const GBin* found =
        installedMember<GBin>(configuration(), GPaperHandlingDevice::kOutputDevice, bin);
    if (found == nullptr) {
        return 0;
    }
    return found->binKind() == 1 ? 1 : 2;
}

bool GManualDuplexFilter::hasTray6() const {
    return installedMember<GTray>(configuration(), GPaperHandlingDevice::kInputDevice, kTray6) !=
           nullptr;
}

// Tray 18 is never passed on for the first pass: it becomes tray 6 where that is installed,
// otherwise 19.
std::int16_t GManualDuplexFilter::firstHalfTray(std::int16_t tray) const {
    if (tray != kTray18) {
        return tray;
    }
    return hasTray6() ? kTray6 : kTray19;
}

// Orders are 0 for odd pages rising, 1 for odd pages falling, 2 for even pages rising and 3 for
// even pages falling. Needs currentTray_ and outputBin_ to be set. Mode 3 follows the bin.
void GManualDuplexFilter::chooseHalfOrders() {
    const std::int16_t tray = trayKind(currentTray_);
    const std::int16_t bin = binKind(outputBin_);
    const std::int16_t mode = manualMode_ == 3 ? bin : manualMode_;
    if (mode == bin) {
        secondHalfOrder_ = bin == 1 ? 1 : 0;
    } else {
        secondHalfOrder_ = bin == 1 ? 2 : 3;
    }
    // Both masks flip bit 1, so the two passes always take opposite sides; mask 3 also reverses
    // the direction. With mode, bin and tray all 1 the second pass is 1 and the first 1 ^ 2 = 3;
    // with tray kind 2 the first is 1 ^ 3 = 2.
    firstHalfOrder_ = static_cast<std::int16_t>(secondHalfOrder_ ^ (tray == bin ? 2 : 3));
}

// Must run before the page is counted among the held ones: n is the number of pages before it, so
// page 1 sees 0.
void GManualDuplexFilter::preparePage(GCommand& start) {
    GState* page = start.state();
    const std::uint16_t n = storedPageCount();
    const std::int16_t tray = plainSettingValue(page, kPaperSourceId).value_or(0);
    // The blank that pads an odd count is the back of the last page's sheet: it takes that
    // page's settings (paper size, media type, tray) as they came, before this filter's changes.
    keptState_.reset(page != nullptr ? static_cast<GState*>(page->deepCopy()) : nullptr);
    // Page 3 opens the second sheet, so its tray stands for all sheets after the first.
    if (n == 2) {
        otherPagesTray_ = tray;
    } else if (n == 0) {
        firstPageTray_ = tray;
        otherPagesTray_ = tray;
        // The second pass feeds from the reload tray if there is one, otherwise from the first
        // page's tray. This comes before chooseHalfOrders, which looks up the tray's kind.
        currentTray_ = reloadTray_ != 0 ? reloadTray_ : firstPageTray_;
        savedTray_ = currentTray_;
        chooseHalfOrders();
    }
    if (page == nullptr) {
        return;
    }
    // Bit 1 of the order tells the side of the second pass. With order 1 the bit is 0, so page 2
    // (n = 1) goes to the first pass and page 1 (n = 0) to the second. After a first half of one
    // page, no later page belongs to the first pass.
    const bool firstHalfPage = firstHalfCount_ != 1 && (n & 1) != ((secondHalfOrder_ >> 1) & 1);
    if (firstHalfPage) {
        if (tray == kTray18) {
            putValue(page, kPaperSourceId, firstHalfTray(tray));
        }
        // Only the first pass is turned, and only for duplex values other than 1.
        const std::optional<std::int16_t> orientation = plainSettingValue(page, kOrientationId);
        if (orientation.has_value() && duplexValue_ != 1) {
            putValue(page, kOrientationId, turned(*orientation));
        }
    } else if (firstHalfCount_ == 0 || firstHalfCount_ != n) {
        // The page right after a first half already sent, where n equals firstHalfCount_, does not
        // come here and keeps its own tray.
        putValue(page, kPaperSourceId, currentTray_);
    }
}

std::uint16_t GManualDuplexFilter::prepareIncomingPage(GCommand& page) {
    editPageCommand<GPageStart>(page, [this](GPageStart& start) { preparePage(start); });
    return 1;
}

std::uint16_t GManualDuplexFilter::visitPageStart(GPageStart& start) {
    // The settings are changed before the store is begun with this page start.
    preparePage(start);
    return beginPageStore(start, storedPageCount());
}

std::uint16_t GManualDuplexFilter::visitPageEnd(GPageEnd& end) {
    return endPageStore(end);
}

// Pads the document, gives the last page its media and sends the first pass, in that order,
// because the media and tray choices count on the padded number of pages.
std::uint16_t GManualDuplexFilter::sendFirstHalf() {
    if (storedPageCount() % 2 == 1 && storedPageCount() != 1) {
        if (keptState_) {
            const std::int16_t kept =
                plainSettingValue(keptState_.get(), kPaperSourceId).value_or(0);
            // The blank has an even number: after 5 pages it is page 6. If the second pass takes
            // the even pages it feeds from the current tray, otherwise it is part of the first
            // pass and only tray 18 is replaced.
            if ((secondHalfOrder_ & 2) != 0) {
                putValue(keptState_.get(), kPaperSourceId, currentTray_);
            } else if (kept == kTray18) {
                putValue(keptState_.get(), kPaperSourceId, firstHalfTray(kept));
            }
        }
        if (!holdPage(blankPage(keptState_.get()))) {
            return kStoreFailed;
        }
    }
    keptState_.reset();
    if (storedPageCount() == 1) {
        // The job wrapper writes no manual-duplex line for one page; it sets 1010 back itself.
        if (auto* permission =
                findSettingAs<GValueAttribute>(configuration(), kManualDuplexPermissionId)) {
            permission->setValue(0);
        }
    }
    // Taken after the padding, so it is even unless the document has one page. From here on it
    // also marks the first pass as sent.
    firstHalfCount_ = static_cast<std::int16_t>(storedPageCount());
    if (const std::uint16_t status = applyLastPageMedia(); status != 0) {
        return status;
    }
    // The whole pass repeats for each copy, so copies come out as sets.
    for (std::int32_t copy = 0; copy < copies_; ++copy) {
        if (const std::uint16_t status = emitHalf(firstHalfOrder_); status != 0) {
            return status;
        }
    }
    // adjustPageTray moved currentTray_ along with the first pass; the second pass starts again
    // from the tray chosen at page 1.
    currentTray_ = savedTray_;
    return 0;
}

// The last page takes the last-page media and tray, unless a document of one or two pages
// feeds from a tray of its own or names its media type.
std::uint16_t GManualDuplexFilter::applyLastPageMedia() {
    const std::int16_t count = firstHalfCount_;
    if (lastPageDiffers_ == 0 || count == 0 ||
        (count <= 2 && (firstPageTray_ != kTray19 || !jobMediaType_.empty()))) {
        return 0;
    }
    std::int16_t index = count;
    // The last sheet is drawn from its tray in the first pass, so the change goes to the side
    // printed then. Of 6 pages this is page 5 when the first pass takes the odd pages, otherwise
    // page 6.
    if (count != 1 && (firstHalfOrder_ == 0 || firstHalfOrder_ == 1)) {
        index = static_cast<std::int16_t>(count - 1);
    }
    auto page = storedPages().begin();
    std::advance(page, index - 1);
    const bool stored = editPageCommand<GPageStart>(**page, [this](GPageStart& start) {
        GState* settings = start.state();
        if (auto* media = findSettingAs<GMedia>(settings, kDefaultMediaId)) {
            media->setMediaType(lastPageMediaType_);
        }
        putValue(settings, kPaperSourceId, lastPageTray_);
    });
    // A page store that could not be rewritten ends the job's holding, so the other stores go too.
    if (!stored) {
        discardStores();
        return kStoreFailed;
    }
    return 0;
}

// Sends one side of the held pages in the given order. In a one-page document orders 0 and 1 start
// at page 2 and send nothing, while 2 and 3 send page 1, so the page leaves in one pass only.
std::uint16_t GManualDuplexFilter::emitHalf(std::int16_t order) {
    const std::vector<GCommandPtr> pages(storedPages().begin(), storedPages().end());
    const int count = static_cast<int>(pages.size());
    const int f = firstHalfCount_;
    // Page numbers from 1; the walk ends once it runs off either end of the list.
    int page = 0;
    int step = 2;
    // The ordinal counts upwards in steps of 2 even when the pages fall, so it tells the place in
    // the pass and not the page number.
    int ordinal = order % 2 == 1 ? 1 : 2;
    switch (order) {
    // The highest odd page is (count - 1) | 1: 6 pages give 5, then 3 and 1, with ordinals 1, 3,
    // 5.
    case 1:
        // A one-page first half: page 1 leaves with the other half, so this half takes only
        // what came after it, as order 0 does.
        page = f == 1 ? 2 : (count - 1) | 1;
        // A step of count + 1 runs past the end at once, so just one page is sent.
        step = f == 1 ? count + 1 : -2;
        break;
    case 2:
        page = f == 1 ? 1 : 2;
        ordinal = f == 1 ? 1 : 2;
        step = f == 1 ? count + 1 : 2;
        break;
    case 3:
        // Clearing the lowest bit gives the highest even page: 6 stays 6, and 5 gives 4.
        page = count == 1 ? 1 : count & ~1;
        step = -2;
        break;
    default:
        page = f == 1 ? 2 : 1;
        ordinal = 1;
        step = f == 1 ? count + 1 : 2;
        break;
    }
    for (; page >= 1 && page <= count && (order != 1 || ordinal <= count);
         page += step, ordinal += 2) {
        if (const std::uint16_t status = emitPage(pages[static_cast<std::size_t>(page - 1)], order,
                                                  static_cast<std::int16_t>(ordinal));
            status != 0) {
            return status;
        }
    }
    return 0;
}

std::uint16_t GManualDuplexFilter::emitPage(const GCommandPtr& page, std::int16_t order,
                                            std::int16_t ordinal) {
    // The tray goes into the page before the page goes to the output.
    if (const std::uint16_t status = adjustPageTray(*page, order, ordinal); status != 0) {
        return status;
    }
    return addToOutput(*page) ? 0 : kStoreFailed;
}

std::uint16_t GManualDuplexFilter::adjustPageTray(GCommand& page, std::int16_t order,
                                                  std::int16_t ordinal) {
    const bool odd = order == 0 || order == 1;
    // In the first pass the tray is mostly just tracked: unless the one-page case below applies,
    // the store keeps the tray that preparePage gave it.
    if (order == firstHalfOrder_) {
        // In falling orders the first sheet comes last. With 6 pages in order 3, page 2 has
        // ordinal 5, which is firstHalfCount_ - 1; in rising orders the first sheet has ordinal 1
        // or 2.
        const bool firstSheet = order == 0 || order == 2
                                    ? ordinal == 1 || ordinal == 2
                                    : ordinal == firstHalfCount_ || ordinal == firstHalfCount_ - 1;
        currentTray_ = firstSheet ? firstPageTray_ : otherPagesTray_;
    }
    bool write = false;
    // With a tray capacity of 1, each page of the second pass has its tray written here. In orders
    // 0 to 2 the pages after the first of the pass turn to the first page's tray.
    if (trayCapacity_ == 1 && order == secondHalfOrder_) {
        if (ordinal != (odd ? 1 : 2)) {
            currentTray_ = firstPageTray_;
        }
        write = true;
    }
    // A single page sent in the first pass from a store on disk gets the tracked tray as well;
    // secondHalf_ keeps this away from the second pass.
    write = write || (firstHalfCount_ == 1 && secondHalf_ == 0 &&
                      page.isA() == GCommandCompositeOnDisk::kClassId);
    if (!write) {
        return 0;
    }
    const std::int16_t tray = currentTray_;
    if (!editPageCommand<GPageStart>(
            page, [tray](GPageStart& start) { putValue(start.state(), kPaperSourceId, tray); })) {
        discardStores();
        return kStoreFailed;
    }
    return 0;
}

std::uint16_t GManualDuplexFilter::visitManualDuplexFirstHalf(GManualDuplexFirstHalf& half) {
    // A second first-half command is ignored, as is one that comes while nothing is held.
    if (!isHolding() || !hasOutput() || firstHalfCount_ != 0) {
        return 0;
    }
    const std::uint16_t status = sendFirstHalf();
    if (status != 0) {
        return status;
    }
    // The command follows the pages of its pass, so that it stands between the two sides. One page
    // has no other side to wait for.
    if (firstHalfCount_ != 1 && !addToOutput(half)) {
        return kStoreFailed;
    }
    return 0;
}

std::uint16_t GManualDuplexFilter::visitDocumentEnd(GDocumentEnd& end) {
    if (!isHolding()) {
        return 0;
    }
    if (firstHalfCount_ == 0) {
        // The first half never came: both sides leave now, the document start still first.
        if (storedPageCount() > 0) {
            if (const std::uint16_t status = sendFirstHalf(); status != 0) {
                return status;
            }
            // Takes the place of the command that never came, so the output has the same form in
            // both cases.
            GCommandPtr half(new GManualDuplexFirstHalf(0));
            if (firstHalfCount_ != 1 && !addToOutput(*half)) {
                return kStoreFailed;
            }
        }
    } else {
        // The first pass has already gone into an output, so the second gets a renewed one.
        renewOutput();
    }
    // Set before the pages go out, because adjustPageTray tells the passes of a one-page document
    // apart by it.
    secondHalf_ = 1;
    for (std::int32_t copy = 0; copy < copies_; ++copy) {
        if (const std::uint16_t status = emitHalf(secondHalfOrder_); status != 0) {
            return status;
        }
    }
    // Without a reload tray the operator has to put the sheets back into the first page's tray, so
    // the document end carries a message.
    if (reloadTray_ == 0) {
        // A document end without settings gets a set of its own to hold the message.
        if (end.state() == nullptr) {
            end.adoptState(new GState(kDocumentSetId));
        }
        putValue(end.state(), kOperatorMessageId, 1);
        delete end.state()->removeById(kPanelTextId);
        end.state()->insert(new GStringAttribute(kReloadMessage, kPanelTextId));
    }
    // The document end goes last, after all copies of the second pass.
    if (!addToOutput(end)) {
        return kStoreFailed;
    }
    endHolding();
    clearJob();
    return 0;
}

// Drops the held pages unsent and clears the marks, so that the next job starts from nothing.
std::uint16_t GManualDuplexFilter::visitJobAbort(GJobAbort&) {
    discardStores();
    clearJob();
    return 0;
}
