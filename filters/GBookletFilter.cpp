/*
 * Turns a document into a booklet: it holds the pages until the document closes, pads them to
 * whole sheets of four, puts them in folding order and has an inner N-up filter place two on a
 * side. The document start rewrites the job for this and keeps a copy for scaling questions. Page
 * starts count pages and the first one supplies the settings for blanks and covers. endDocument
 * then runs padding, ordering, output and imposition in that order, and a failure on the way goes
 * through discardJob. The counter pageCount_ must match the stored pages when orderPages runs.
 */
#include "filters/GBookletFilter.h"

#include "command/GCommandComposite.h"
#include "command/GCommandCompositeOnDisk.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GErrorCommand.h"
#include "command/GGraphicCommand.h"
#include "command/GManualDuplexFirstHalf.h"
#include "command/GNoCommand.h"
#include "command/GNullCommand.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GPassThroughCommand.h"
#include "driver/MJobServices.h"
#include "filters/CoverSheets.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GConfiguration.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "media/GMedia.h"

#include <new>
#include <optional>
#include <utility>

namespace {
constexpr const char* kPageExtension = ".pg";
constexpr const char* kFontExtension = ".fnt";
// The N-up group the inner filter reads: two pages per sheet, order 0, no borders.
constexpr std::int16_t kPagesPerSide = 2;

// The caller owns the copy.
GState* copyOf(const GState& set) {
    return static_cast<GState*>(set.deepCopy());
}

// The settings' value under the id becomes the value, added when missing.
void putValue(GState& set, std::int32_t id, std::int16_t value) {
    // The insert hangs on setAttributeValue failing, so one call covers both the present and the
    // missing member.
    MPersistent* member = findSetting(&set, id);
    if (!setAttributeValue(member, value)) {
        set.insert(new GValueAttribute(value, id));
    }
}

// A set without a media and a media without a type give the same empty string, and so compare as
// equal paper.
std::string mediaTypeOf(const GState* set) {
    const auto* media = findSettingAs<GMedia>(set, kDefaultMediaId);
    return media != nullptr ? media->mediaType() : std::string();
}

// Media types printed on one side only by nature.
bool isSpecialMediaType(const std::string& type) {
    return type == "Transparency" || type == "Labels";
}
} // namespace

GBookletFilter::GBookletFilter() : GPageStoreFilter(kPageExtension, kFontExtension) {}

GBookletFilter::GBookletFilter(std::string name, GState* defaultState,
                               GConfiguration* configuration, std::int32_t attributeId)
    : GPageStoreFilter(std::move(name), defaultState, configuration, attributeId, kPageExtension,
                       kFontExtension) {}

GBookletFilter::~GBookletFilter() = default;

GBookletFilter* GBookletFilter::newSpecies() const {
    return new (std::nothrow) GBookletFilter;
}

GBookletFilter* GBookletFilter::copy() const {
    return new (std::nothrow) GBookletFilter(*this);
}

bool GBookletFilter::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GPeripheral::isKindOf(kindId);
}

// The inner filter is built for one document's driver, so it must not outlive that document.
void GBookletFilter::resetState() {
    GPageStoreFilter::resetState();
    innerNup_.reset();
}

// The first half closes the booklet ahead of the document end. The flag remembers this, and the
// document start clears it so that the next document ends normally.
GCommandPtr GBookletFilter::filterCommand(GCommandPtr command) {
    const std::uint16_t id = command->isA();
    if (id == GDocumentStart::kClassId) {
        firstHalfSeen_ = 0;
    } else if (id == GManualDuplexFirstHalf::kClassId) {
        firstHalfSeen_ = 1;
    } else if (id == GDocumentEnd::kClassId && firstHalfSeen_ != 0) {
        // The booklet already left at the first half.
        return command;
    }
    const bool pageContent = command->isKindOf(GGraphicCommand::kKindId) ||
                             id == GPassThroughCommand::kClassId || id == GNullCommand::kClassId;
    // Page content that comes while no document is held belongs to no stored page; a GNoCommand
    // takes its place.
    if (pageContent && !isHolding()) {
        return GCommandPtr(new GNoCommand(0));
    }
    return GPageStoreFilter::filterCommand(std::move(command));
}

// Built on first use, either by a scale question or at the document's end. The driver is read at
// that moment, so the first call has to come while documentDriver() still gives the document's
// driver.
GNupFilter* GBookletFilter::innerNup() {
    if (innerNup_ == nullptr) {
        innerNup_.reset(new GNupFilter(kInnerNupName, new GState(), new GConfiguration(),
                                       GNupFilter::kClassId, documentDriver()));
    }
    return innerNup_.get();
}

// Leaves the first parameter unused and asks the inner filter with settingsCopy_, which holds the
// two-page N-up group and the booklet's sheet. The flag marks the question as answered, so a
// second call with it returns zeros instead of scaling twice.
GPageScale GBookletFilter::pageScale(const MPersistent*, const MPersistent* pageSettings,
                                     std::int16_t pageIndex, std::int16_t& flag) {
    if (flag == kScaleAnsweredFlag || settingsCopy_ == nullptr) {
        return {0.0f, 0.0f};
    }
    const GPageScale scale =
        innerNup()->pageScale(settingsCopy_.get(), pageSettings, pageIndex, flag);
    flag = kScaleAnsweredFlag;
    return scale;
}

// A cover tray that is no value counts as 0, a cover media type that is no string as empty.
bool GBookletFilter::coverWanted(const GState& job) {
    // Tray and media type must both be present, whatever their class; their values are read only
    // afterwards.
    if (settingValue(&job, kFrontCoverOnId).value_or(0) == 0 ||
        findSetting(&job, kFrontCoverSourceId) == nullptr ||
        findSetting(&job, kFrontCoverMediaTypeId) == nullptr) {
        return false;
    }
    const std::string* type = settingText(&job, kFrontCoverMediaTypeId);
    // Kept in members for takeFirstPage, which puts them on the cover pages. They are set even if
    // coverCheck then decides against the covers.
    coverSource_ = settingValue(&job, kFrontCoverSourceId).value_or(0);
    coverMediaType_ = type != nullptr ? *type : std::string();
    return true;
}

// Says whether a wanted cover gets pages of its own. That needs a duplex job and manual duplex
// enabled at the printer. Beyond that it is true where something keeps the job from the duplex
// unit: no unit, a media type the driver refuses, the straight paper path, or a size the unit does
// not take.
bool GBookletFilter::coverCheck(GState& job, MJobServices& driver) {
    if (settingValue(&job, kDuplexId).value_or(0) == 0) {
        return false;
    }
    const GConfiguration* printer = driver.printerConfiguration();
    const std::int16_t enabled = settingValue(printer, kManualDuplexEnabledId).value_or(0);
    // A printer that does not tell about a duplex unit counts as having one.
    const std::int16_t duplexUnit = settingValue(printer, kDuplexUnitId).value_or(1);
    const auto* media = findSettingAs<GMedia>(&job, kDefaultMediaId);
    const std::int16_t size = media != nullptr ? media->sizeId() : std::int16_t{0};
    const bool special = isSpecialMediaType(mediaTypeOf(&job));
    if (enabled == 0) {
        return false;
    }
    if (duplexUnit == 0) {
        return !special;
    }
    if (!jobMediaTypesAllowed(driver, job) ||
        settingValue(&job, kStraightPaperPathId).value_or(0) != 0) {
        return true;
    }
    // Stays false for special media and for an absent or empty list.
    bool cover = false;
    if (!special) {
        // A listed size takes the duplex unit; any other size, when sizes are listed, not.
        forEachMemberWhile(findSetting(printer, kDuplexSizesId), [&](const MPersistent& member) {
            const auto* value = dynamic_cast<const GValueAttribute*>(&member);
            if (value == nullptr) {
                return true;
            }
            // The walk goes on while the sizes differ and stops at a match. With sizes 1 and 9
            // listed, size 9 gives true, then false and ends; size 5 gives true twice and keeps
            // it.
            cover = value->value() != size;
            return cover;
        });
    }
    // For a custom size the printer's limits replace the answer from the list, for special media
    // too.
    if (size >= kFirstCustomSize) {
        cover = !driver.paperSizeWithinLimits(size, &job);
    }
    return cover;
}

// Gives the job the booklet's target paper but keeps the media type the user chose. Without either
// media the job stays as it is.
void GBookletFilter::putSheetMedia(GState& job) {
    const auto* media = findSettingAs<GMedia>(&job, kDefaultMediaId);
    const auto* target = findSettingAs<GMedia>(&job, kBookletMediaId);
    if (media == nullptr || target == nullptr) {
        return;
    }
    const std::int16_t o = settingValue(&job, kOrientationId).value_or(0);
    const std::int16_t t = target->orientation();
    GMedia* sheet = nullptr;
    // With equal orientations the target can be copied whole; otherwise a new media is built from
    // its measures.
    if (o == t) {
        sheet = new GMedia(*target);
    } else {
        GPoint paper = target->paperSize();
        GPoint imageable = target->imageableSize();
        GPoint origin = target->imageableOrigin();
        // Width and height change places only when the orientations are a quarter turn apart. With
        // 0 and 90 a paper of 600 by 800 becomes 800 by 600; with 0 and 180 both remainders are 0
        // and it stays 600 by 800. The imageable size and origin have to turn along with the
        // paper.
        if (normalizeDegrees(o) % 180 != normalizeDegrees(t) % 180) {
            for (GPoint* point : {&paper, &imageable, &origin}) {
                std::swap(point->x, point->y);
            }
        }
        sheet = new GMedia("", paper, imageable, origin, t, target->sizeId(), target->xResolution(),
                           target->yResolution(), kDefaultMediaId, 0, nullptr, nullptr);
    }
    sheet->setMediaType(media->mediaType());
    // The copied target carries the booklet media's id, so it is renumbered to the one under which
    // the job's media is looked up.
    sheet->setObjectId(kDefaultMediaId);
    job.insert(sheet);
}

std::uint16_t GBookletFilter::visitDocumentStart(GDocumentStart& start) {
    GState* job = start.state();
    MJobServices* driver = start.driver();
    if (job == nullptr || driver == nullptr) {
        // Without settings or a driver there is no booklet to make.
        discardJob();
        return 0;
    }
    // The cover decision reads the job as it came, before the booklet changes it.
    coverSheet_ = coverWanted(*job) && coverCheck(*job, *driver) ? 1 : 0;
    const std::int16_t booklet = plainSettingValue(job, kBookletId).value_or(0);
    // Without a booklet, or when the driver reports a PostScript application option, anything left
    // of an earlier job is dropped and the filter is not activated for this one.
    if (booklet == 0 || driver->postScriptAppOption() != 0) {
        discardJob();
        return 0;
    }
    // Any value but 0 makes a booklet, and the raw value stays in binding_ for the page order.
    // Only positive values set the booklet traits.
    binding_ = booklet;
    if (booklet > 0) {
        traits_ = kBookletTraits;
    }
    sheetOrder_ = plainSettingValue(job, kBookletSheetOrderId).value_or(0);
    activate();
    // These belong to the document; leftovers would mix pages or paper of the previous one into
    // this booklet.
    pageCount_ = 0;
    blankPageState_.reset();
    coverPageState_.reset();
    ordered_.clear();

    // The job's own N-up group gives way to the booklet's; removeById hands the old one over, so
    // it is deleted here.
    delete job->removeById(kNUpId);
    auto* nup = new GAttributeComposite(kNUpId);
    nup->insert(new GValueAttribute(kPagesPerSide, kPagesPerSheetId));
    nup->insert(new GValueAttribute(0, kPageOrderId));
    nup->insert(new GValueAttribute(0, kDrawBordersId));
    job->insert(nup);
    putValue(*job, kDuplexId, kBothSides);
    putSheetMedia(*job);
    // Taken after the changes above, since pageScale must see the N-up group, the duplex value and
    // the sheet media of the booklet.
    settingsCopy_.reset(copyOf(*job));
    return beginDocument(start);
}

// Counts what would be stored in the end. Five pages pad to (5 + 3) / 4 * 4 = 8, and covers add
// four more, which makes 12.
bool GBookletFilter::fits(std::uint32_t pages) const {
    const std::uint32_t padded = (pages + 3) / 4 * 4 + (coverSheet_ != 0 ? 4 : 0);
    return padded <= kMaxPages;
}

// The blank-page copy is made before the cover flag is written into the page, and the cover copy
// after it, so only the latter takes the flag from here.
void GBookletFilter::takeFirstPage(GState& page) {
    blankPageState_.reset(copyOf(page));
    if (coverSheet_ == 0) {
        return;
    }
    putValue(page, kFrontCoverOnId, 1);
    coverPageState_.reset(copyOf(page));
    // The covers take the cover's tray and media type; the first page keeps its own.
    putPaper(*coverPageState_, coverMediaType_, coverSource_);
}

std::uint16_t GBookletFilter::visitPageStart(GPageStart& start) {
    // The limit is tested before the page is counted or stored, with padding and covers included,
    // so an overlong booklet fails here and not at its end.
    if (!fits(static_cast<std::uint32_t>(pageCount_) + 1)) {
        discardJob();
        return kStoreFailed;
    }
    ++pageCount_;
    if (GState* page = start.state()) {
        // Written before takeFirstPage copies the set, so blanks and covers made from it are
        // duplex as well.
        putValue(*page, kDuplexId, kBothSides);
        if (pageCount_ == 1) {
            takeFirstPage(*page);
        }
    }
    const std::uint16_t status = beginPageStore(start, pageCount_);
    if (status != 0) {
        discardJob();
    }
    return status;
}

// Holds two blank pages, one pair of the four cover pages: one pair goes before the first page and
// the other after the padding. Without a cover state there is nothing to hold and the answer is
// true.
bool GBookletFilter::holdCovers() {
    return coverPageState_.isNull() || (holdPage(blankPage(coverPageState_.get())) &&
                                        holdPage(blankPage(coverPageState_.get())));
}

// The first cover pair is held at page 1 only, when takeFirstPage has already run and left the
// cover state. orderPages counts on this pair being the first two stored pages.
bool GBookletFilter::pageStoreOpened() {
    return pageCount_ != 1 || coverSheet_ == 0 || holdCovers();
}

// A whole page that arrives in a composite counts as a page received.
std::uint16_t GBookletFilter::prepareIncomingPage(GCommand& page) {
    ++pageCount_;
    auto* start = static_cast<GPageStart*>(firstInMemory(page, GPageStart::kClassId));
    if (GState* set = start != nullptr ? start->state() : nullptr) {
        putValue(*set, kDuplexId, kBothSides);
        if (pageCount_ == 1) {
            takeFirstPage(*set);
            if (coverSheet_ != 0 && !holdCovers()) {
                // Here 0 means failure and 1 success, the reverse of the visit methods, where 0 is
                // success.
                return 0;
            }
        }
    }
    return 1;
}

std::uint16_t GBookletFilter::visitPageEnd(GPageEnd& end) {
    const std::uint16_t status = endPageStore(end);
    // A failed store discarded the job; a failed font save leaves it to the abort that follows.
    if (status != 0 && !isHolding()) {
        discardJob();
    }
    return status;
}

std::uint16_t GBookletFilter::visitDocumentEnd(GDocumentEnd& end) {
    return endDocument(end);
}

std::uint16_t GBookletFilter::visitManualDuplexFirstHalf(GManualDuplexFirstHalf& half) {
    return endDocument(half);
}

std::uint16_t GBookletFilter::endDocument(GCommand& closing) {
    // A document that is not held, for instance after discardJob, has no booklet to close.
    if (!isHolding()) {
        return 0;
    }
    if (pageCount_ != 0) {
        // A folded sheet carries four pages, so five pages get three blanks and become eight. An
        // empty document gets neither blanks nor covers.
        while (pageCount_ % 4 != 0) {
            if (!holdPage(blankPage(blankPageState_.get()))) {
                discardJob();
                return kStoreFailed;
            }
            ++pageCount_;
        }
        if (coverSheet_ != 0) {
            if (!holdCovers()) {
                discardJob();
                return kStoreFailed;
            }
            // Neither cover pair was counted when it was held, so both are added now: eight pages
            // become twelve, the number orderPages compares with the stored pages.
            pageCount_ += 4;
        }
    }
    blankPageState_.reset();
    coverPageState_.reset();
    // Has to come before finishDocument, as insertPages writes out ordered_.
    if (!orderPages()) {
        discardJob();
        return kStoreFailed;
    }
    GCommandComposite* output = heldOutput();
    // The inner filter takes the document's driver, which the end of holding lets go.
    GNupFilter* nup = innerNup();
    if (output == nullptr || finishDocument(closing) != 0) {
        discardJob();
        return kStoreFailed;
    }
    // The whole held document goes through the inner filter in one call; it sees the pages already
    // in folding order and only has to pair neighbours.
    const GCommandPtr imposed = nup->processCommand(GCommandPtr(output));
    innerNup_.reset();
    std::uint16_t status = 0;
    if (imposed.isNull() || imposed->isA() == GErrorCommand::kClassId) {
        const auto* error = static_cast<const GErrorCommand*>(imposed.get());
        // A null result, or an error command with code 0, still has to count as a failure, since a
        // status of 0 means success.
        status = error != nullptr && error->errorCode() != 0
                     ? static_cast<std::uint16_t>(error->errorCode())
                     : kStoreFailed;
    }
    // A store that failed while the walk wrote it back would print short.
    for (const GCommandPtr& page : ordered_) {
        if (status == 0 && page->isA() == GCommandCompositeOnDisk::kClassId &&
            static_cast<GCommandCompositeOnDisk&>(*page).error() != 0) {
            status = kStoreFailed;
        }
    }
    ordered_.clear();
    if (status != 0) {
        discardJob();
        return status;
    }
    // The two-page group has done its work. Left in the document start, it would ask for N-up once
    // more further on.
    auto* start = static_cast<GCommand*>(output->findByClassId(GDocumentStart::kClassId));
    if (GState* set = start != nullptr ? start->state() : nullptr) {
        delete set->removeById(kNUpId);
    }
    return 0;
}

// Fills in the paper and returns true when a page start was found. For a page on disk a missing
// start or a store error sets failed; an in-memory page without one just returns false, and the
// caller goes on.
bool GBookletFilter::readPaper(GCommand& page, Paper& paper, bool& failed) const {
    const GPageStart* start = nullptr;
    GCountedSmrtPtr<MPersistent> found;
    if (page.isA() == GCommandCompositeOnDisk::kClassId) {
        auto& store = static_cast<GCommandCompositeOnDisk&>(page);
        found = store.findByClassIdShared(GPageStart::kClassId);
        start = dynamic_cast<const GPageStart*>(found.get());
        if (store.error() != 0 || start == nullptr) {
            failed = true;
            return false;
        }
        store.close();
    } else {
        start = static_cast<const GPageStart*>(firstInMemory(page, GPageStart::kClassId));
    }
    if (start == nullptr) {
        return false;
    }
    paper.source = settingValue(start->state(), kPaperSourceId).value_or(0);
    paper.mediaType = mediaTypeOf(start->state());
    return true;
}

// The outer sheet's first page a sets the paper; its partner b takes it. The second page of
// the sheet takes the first's when it differed, and the next sheet's outer pair takes what
// the second page had.
bool GBookletFilter::matchSources(int index, GCommand& first, GCommand& second, bool& changed) {
    // Taken before the members change, so for index 2 it tells whether the second page asked for
    // other paper than the first. At index 0 both pairs are still equal.
    const bool differed =
        secondSource_ != referenceSource_ || secondMediaType_ != referenceMediaType_;
    changed = differed;
    bool failed = false;
    Paper paper;
    if (readPaper(first, paper, failed)) {
        // The first page defines the paper of the whole outer sheet.
        if (index == 0) {
            referenceSource_ = secondSource_ = paper.source;
            referenceMediaType_ = secondMediaType_ = paper.mediaType;
        } else if (index == 1) {
            const bool sourceDiffers = referenceSource_ != paper.source;
            const bool typeDiffers = referenceMediaType_ != paper.mediaType;
            changed = sourceDiffers || typeDiffers;
            // The second page's own wish is kept before its page start is overwritten. If page 1
            // uses tray 1 and page 2 tray 2, page 2 is moved to tray 1, because it shares the
            // sheet, and page 3 on the next sheet gets tray 2.
            secondSource_ = paper.source;
            secondMediaType_ = paper.mediaType;
            if (changed) {
                failed = !editPageCommand<GPageStart>(first, [&](GPageStart& start) {
                    if (GState* set = start.state()) {
                        putPaper(*set, typeDiffers ? referenceMediaType_ : paper.mediaType,
                                 sourceDiffers ? referenceSource_ : paper.source);
                    }
                });
            }
        } else if (differed) {
            failed = !editPageCommand<GPageStart>(first, [&](GPageStart& start) {
                if (GState* set = start.state()) {
                    putPaper(*set, secondMediaType_, secondSource_);
                }
            });
        }
    }
    if (failed) {
        return false;
    }
    // Indexes 0 and 1 are the two sides of the outer sheet and use the first page's paper; index 2
    // is already on the next sheet.
    const std::int16_t source = index < 2 ? referenceSource_ : secondSource_;
    const std::string& type = index < 2 ? referenceMediaType_ : secondMediaType_;
    const bool inMemory = second.isA() != GCommandCompositeOnDisk::kClassId;
    return editPageCommand<GPageStart>(second, [&](GPageStart& start) {
        GState* set = start.state();
        MPersistent* tray = findSetting(set, kPaperSourceId);
        const bool hasMedia = findSettingAs<GMedia>(set, kDefaultMediaId) != nullptr;
        // putPaper would add a missing tray, so a partner without one is left alone. An in-memory
        // partner must have a media as well.
        if (tray != nullptr && (!inMemory || hasMedia)) {
            putPaper(*set, type, source);
        }
    });
}

// Builds ordered_ from the stored pages without changing their list. It also evens out the paper
// of the outer sheet and the one after it, because the four pages of a sheet cannot come from
// different trays.
bool GBookletFilter::orderPages() {
    const std::vector<GCommandPtr> p(storedPages().begin(), storedPages().end());
    ordered_.clear();
    const auto n = static_cast<int>(p.size());
    // A count that does not match, or is no multiple of four, would put pages on wrong sheets, so
    // the job fails instead.
    if (n != pageCount_ || n % 4 != 0) {
        return false;
    }
    referenceSource_ = secondSource_ = 0;
    referenceMediaType_.clear();
    secondMediaType_.clear();
    // p(i) counts from 1; with covers their pairs stay as built and the matching starts with
    // the pairs after them.
    const auto at = [&p](int i) -> GCommand& { return *p[static_cast<std::size_t>(i - 1)]; };
    const int covers = coverSheet_ != 0 ? 2 : 0;
    bool changed = false;
    if (sheetOrder_ == kInnerSheetFirst) {
        if (n > 0) {
            bool secondChanged = false;
            // The outermost pages are matched before any are ordered, as the loop below starts
            // from the middle. The third match needs a changed second page and a further sheet:
            // with covers and n = 8 there are 2 sheets, not more than 1 + 1, so it is left out;
            // with n = 12 it pairs pages 5 and 8.
            if (!matchSources(0, at(1 + covers), at(n - covers), changed) ||
                !matchSources(1, at(2 + covers), at(n - 1 - covers), secondChanged) ||
                (secondChanged && n / 4 > 1 + covers / 2 &&
                 !matchSources(2, at(3 + covers), at(n - 2 - covers), changed))) {
                return false;
            }
        }
        // Works from the middle outwards. For n = 8, m is 4 and the order is 6, 3, 4, 5, then 8,
        // 1, 2, 7; bound at the right edge it is 3, 6, 5, 4, then 1, 8, 7, 2.
        const int m = n / 2;
        for (int j = 0; j < n / 4; ++j) {
            const int sheet[4] = {m + 2 + 2 * j, m - 1 - 2 * j, m - 2 * j, m + 1 + 2 * j};
            const int right[4] = {m - 1 - 2 * j, m + 2 + 2 * j, m + 1 + 2 * j, m - 2 * j};
            for (const int i : binding_ == kRightEdge ? right : sheet) {
                ordered_.push_back(p[static_cast<std::size_t>(i - 1)]);
            }
        }
        return true;
    }
    // Pairs the i-th page from the front with the i-th from the back, two pairs to a sheet, and
    // swaps sides on every other pair because the back is seen turned over. Eight pages give 8, 1,
    // 2, 7, 6, 3, 4, 5, and at the right edge 1, 8, 7, 2, 3, 6, 5, 4.
    for (int i = 0; i < n / 2; ++i) {
        const GCommandPtr& a = p[static_cast<std::size_t>(i)];
        const GCommandPtr& b = p[static_cast<std::size_t>(n - 1 - i)];
        // Negative for the two cover pairs, which keep the cover paper; the matching starts with
        // the first pair of real pages.
        const int index = i - covers;
        if (index >= 0 && index < 3 && !matchSources(index, *a, *b, changed)) {
            return false;
        }
        const GCommandPtr& x = binding_ == kRightEdge ? a : b;
        const GCommandPtr& y = binding_ == kRightEdge ? b : a;
        ordered_.push_back(i % 2 == 0 ? x : y);
        ordered_.push_back(i % 2 == 0 ? y : x);
    }
    return true;
}

// Takes the pages from ordered_ and ignores the list it is given, which would bring no folding
// order.
void GBookletFilter::insertPages(GCommandComposite& output, std::list<GCommandPtr>&) {
    for (const GCommandPtr& page : ordered_) {
        output.insert(page.get());
    }
}

std::uint16_t GBookletFilter::visitJobAbort(GJobAbort&) {
    discardJob();
    return 0;
}

// Releases whatever the document holds, so it can be called at any point, also when nothing is
// held. The page counter and cover decision stay as they are, because the next document start sets
// them before use. Without settingsCopy_, pageScale answers zeros.
void GBookletFilter::discardJob() {
    discardStores();
    ordered_.clear();
    blankPageState_.reset();
    coverPageState_.reset();
    innerNup_.reset();
    settingsCopy_.reset();
}
