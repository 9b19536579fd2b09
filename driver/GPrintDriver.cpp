/*
 * Turns a job's settings and drawing calls into commands and sends them through the device tree.
 * startJob derives the job's switches from the document settings, the printer configuration and
 * the application flags; buildJobAttributes and makePageStart then copy settings into the sets
 * that travel with the document and page starts. A command given to submitCommand first lets out a
 * pending page start, then passes the cache gate and the tree in processCommand, where an error in
 * the result aborts the job. Path, clip and line state is kept beside this flow and cleared by
 * startJob.
 */
#include "driver/GPrintDriver.h"

#include "command/GCap.h"
#include "command/GClipToPage.h"
#include "command/GClipToPath.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GErrorCommand.h"
#include "command/GGraphicBundle.h"
#include "command/GJobAbort.h"
#include "command/GJoint.h"
#include "command/GNoCommand.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GPassThroughCommand.h"
#include "command/GPathGraphic.h"
#include "command/GState.h"
#include "driver/GOSServicesFactory.h"
#include "driver/JobName.h"
#include "fonts/GUnicodeMapper.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GBinaryData.h"
#include "foundation/GCapabilities.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GResourceMgr.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GTransformAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MAssociationList.h"
#include "foundation/MPersistentAssociation.h"
#include "foundation/MPersistentIterator.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "foundation/SystemString.h"
#include "media/GCustomMediaSize.h"
#include "media/GMedia.h"
#include "media/GMediaPool.h"
#include "media/MediaFromSettings.h"

#include <algorithm>
#include <memory>

namespace {

// Resolution of a fit-to-size check when the resolution composite lacks a member.
constexpr std::int16_t kDefaultFitResolution = 600;
// Attribute caches.
constexpr std::size_t kBundleCache = 0;
constexpr std::size_t kJointCache = 3;
constexpr std::size_t kMiterJointCache = 4;
constexpr std::size_t kCapCache = 5;

// Application flags.
constexpr std::uint32_t kAppRaster = 0x200000;
constexpr std::uint32_t kAppMixed = 0x400000;
constexpr std::uint32_t kAppRasterUnlessCap1 = 0x4000000;
constexpr std::uint32_t kAppRasterUnlessCap2 = 0x8000000;
constexpr std::uint32_t kAppNoPathsWithoutClip = 0x800000;
constexpr std::uint32_t kAppNoPathsPclXl = 0x8;
constexpr std::uint32_t kAppPostScriptLayout = 0x20000;

// Replaces the member of the member's id, then adopts the member.
void putMember(MPersistent& set, MPersistent* member) {
    // The removal comes first, so the set does not hold two members of one id. The member must not
    // be in the set already, or it would be deleted before it is inserted.
    delete set.removeById(member->objectId());
    set.insert(member);
}

// Copies of a composite's members in a new state set with the composite's id.
GState* stateCopyOf(const MPersistent* composite, std::int32_t id) {
    // A null composite gives an empty set. The members are deep copies, so later changes to the
    // set leave the user's settings alone. The caller owns the result.
    auto* set = new GState(id);
    if (composite != nullptr) {
        if (std::unique_ptr<MPersistentIterator> members = composite->createIterator()) {
            while (members->advance()) {
                if (const MPersistent* member = members->current()) {
                    set->insert(member->deepCopy());
                }
            }
        }
    }
    return set;
}

// Text of the system character set to UTF-16, at most capacity units.
jobname::Units toUnits(const std::string& text, std::int16_t encoding, std::size_t capacity) {
    // The buffer has at most one unit for each input byte. Without a mapper, for empty text or for
    // a negative count from the mapper, the result is empty.
    jobname::Units units(std::min(capacity, text.size()));
    GUnicodeMapper* mapper = GUnicodeMapper::instance();
    const std::int32_t count =
        mapper == nullptr || units.empty()
            ? 0
            : mapper->stringToUnicode(reinterpret_cast<const std::uint8_t*>(text.data()),
                                      units.data(), static_cast<ETextEncoding>(encoding),
                                      static_cast<std::uint32_t>(units.size()));
    units.resize(static_cast<std::size_t>(std::max(count, 0)));
    return units;
}

// UTF-16 back to the system character set through the same mapper, up to the first 0; a
// unit that the character set cannot give becomes "?".
std::string fromUnits(const jobname::Units& units, std::int16_t encoding) {
    const auto end = std::find(units.begin(), units.end(), std::uint16_t{0});
    const auto count = static_cast<std::uint32_t>(end - units.begin());
    GUnicodeMapper* mapper = GUnicodeMapper::instance();
    std::string bytes(2 * count, '\0');
    const std::int32_t written =
        mapper == nullptr || count == 0
            ? 0
            : mapper->stringFromUnicode(units.data(), reinterpret_cast<std::uint8_t*>(bytes.data()),
                                        static_cast<ETextEncoding>(encoding), count);
    bytes.resize(static_cast<std::size_t>(std::max(written, 0)));
    return bytes;
}

// A case-sensitive match at the start of the name: "USB001" is local, "usb001" is not, and neither
// is a name with USB further in.
bool portIsLocal(const std::string& port) {
    const auto startsWith = [&port](const char* prefix) { return port.rfind(prefix, 0) == 0; };
    return startsWith("LPT") || startsWith("USB") || startsWith("DOT4");
}

} // namespace

// The resource manager is created only when there is a services factory, so code that uses it has
// to test for null, as endJob does.
GPrintDriver::GPrintDriver() : jobFontStore_(std::make_unique<GJobFontStore>(this)) {
    if (GOSServicesFactory* factory = GOSServicesFactory::instance()) {
        resourceManager_ = factory->createResourceManager(this);
    }
}

// scalingAttributes_ and resourceManager_ are owning raw pointers, so they have to be deleted by
// hand.
GPrintDriver::~GPrintDriver() {
    deleteScalingAttributes();
    clearGraphicsState();
    delete resourceManager_;
}

// Puts a deep copy of one setting into a set, in place of a member with the same id. A setting
// that the tree lacks leaves the set as it is.
void GPrintDriver::copyMember(const MPersistent* tree, std::int32_t id, MPersistent& set) {
    if (const MPersistent* member = findSetting(tree, id)) {
        if (MPersistent* copy = member->deepCopy()) {
            putMember(set, copy);
        }
    }
}

// Unlike setValueMember, this adds nothing: a set without the member, or with a member of another
// type under that id, stays unchanged.
void GPrintDriver::changePresentValue(MPersistent& tree, std::int32_t id, std::int16_t value) {
    if (auto* member = dynamic_cast<GValueAttribute*>(tree.findById(id))) {
        member->setValue(value);
    }
}

// A member of this id that is not a plain value is replaced, because putMember removes by id
// before it inserts.
void GPrintDriver::setValueMember(MPersistent* tree, std::int32_t id, std::int16_t value) {
    if (tree == nullptr) {
        return;
    }
    if (auto* member = dynamic_cast<GValueAttribute*>(tree->findById(id))) {
        member->setValue(value);
    } else {
        putMember(*tree, new GValueAttribute(value, id));
    }
}

MPersistent* GPrintDriver::settingsRoot() {
    return documentSettings();
}

MPersistent* GPrintDriver::settingsComposite(std::int32_t id) {
    return findSetting(settingsRoot(), id);
}

GPeripheral* GPrintDriver::deviceTreePeripheral() const {
    return kindCast<GPeripheral>(deviceTree());
}

void GPrintDriver::deleteScalingAttributes() {
    delete scalingAttributes_;
    scalingAttributes_ = nullptr;
}

// The tree is asked once and the answer is kept until decidePassThrough or makePageEnd marks it
// unknown again. Without a tree the answer 0 is kept in the same way.
std::uint32_t GPrintDriver::chainTraits() {
    if (chainTraits_ == kTraitsUnknown) {
        const GPeripheral* tree = deviceTreePeripheral();
        chainTraits_ = tree != nullptr ? tree->pipelineTraits() : 0;
    }
    return chainTraits_;
}

// PostScript jobs skip the traits test. For another language, either of the two bits in 0x6
// refuses the data: traits of 5 give 5 & 6 = 4, so the answer is false.
bool GPrintDriver::passThroughTaken() {
    if (passThroughAllowed_ == 0) {
        return false;
    }
    return languageIsPostScript_ != 0 || (chainTraits() & 0x6) == 0;
}

// Mode 3 answers true whatever the flag, mode 2 only for a flag of 0. decidePaths passes 0 and so
// treats modes 2 and 3 alike.
bool GPrintDriver::rasterOnly(std::int16_t textFlag) const {
    return rasterMode_ == 3 || (rasterMode_ == 2 && textFlag == 0);
}

// The order of the steps matters. decidePassThrough sets languageIsPostScript_, which the
// PostScript options need, and decideRasterMode sets rasterMode_, which both the page scaling
// choice and decidePaths read. The graphics state is cleared at the end, so a job does not inherit
// paths, clips or saved states.
void GPrintDriver::startJob() {
    jobState_ = kNoJob;
    jobWord_ = 0;
    jobWord2_ = 0;
    documentPending_ = 0;
    documentStarted_ = 0;
    lineCap_ = kDefaultLineCap;
    lineJoin_ = kDefaultLineJoin;
    miterLimit_ = kDefaultMiterLimit;

    MPersistent* document = settingsComposite(kDocumentSettingsId);
    std::int16_t value = 0;
    trueTypeAsBitmaps_ = settingValue(document, kTrueTypeAsBitmapId, value) && value == 1 ? 1 : 0;
    textAsBlack_ = settingValue(document, kTextAsBlackId, value) && value == 1 ? 1 : 0;

    const MPersistent* writer = printingLanguage();
    decidePassThrough(writer);

    // Stays -1 when the job is not PostScript or has no download setting. Download value 0 gives 1
    // or 0, depending on whether the printer has a non-zero resolution value; value 1 gives 1
    // together with TrueType fonts as bitmaps; another value gives 2.
    postScriptOptionA_ = -1;
    postScriptOptionB_ = 0;
    if (languageIsPostScript_ != 0) {
        if (settingValue(document, kTrueTypeDownloadId, value)) {
            // Once a download setting exists, it replaces the bitmap choice made above from the
            // document's own setting.
            trueTypeAsBitmaps_ = 0;
            postScriptOptionA_ = 2;
            std::int16_t known = 0;
            if (value == 0) {
                postScriptOptionA_ =
                    settingValue(printerConfiguration(), kResolutionValueId, known) && known != 0
                        ? 1
                        : 0;
            } else if (value == 1) {
                trueTypeAsBitmaps_ = 1;
                postScriptOptionA_ = 1;
            }
        }
        // A value outside 0 to 2 leaves the option at 0.
        if (settingValue(document, kResidentFontsOnlyId, value) && value >= 0 && value <= 2) {
            postScriptOptionB_ = value;
        }
    }

    const MPersistent* capabilities = findSetting(printerConfiguration(), kCapabilitiesId);
    decideRasterMode(document, capabilities);

    // The bit consulted depends on the raster mode: bit 1 in mode 1, bit 4 in modes 2 and 3. A set
    // bit turns page scaling off; with a clear bit, scaling needs a device tree that is ready.
    // Without this capability entry, pageScaling_ keeps the value it had.
    if (const GCapabilities* scaling =
            findSettingAs<const GCapabilities>(capabilities, kPaperChangeCapabilitiesId)) {
        if (scaling->isSet(rasterMode_ == 1 ? 1 : 4)) {
            pageScaling_ = 0;
        } else {
            const GPeripheral* tree = deviceTreePeripheral();
            pageScaling_ = tree != nullptr && tree->isReady() ? 1 : 0;
        }
    }

    if (settingValue(document, kColorSpaceId, value)) {
        // Setting 0 becomes mode 1, 3 becomes mode 2 and other values become 0. A missing setting
        // keeps the earlier mode.
        colourSpaceMode_ = value == 0 ? 1 : (value == 3 ? 2 : 0);
    }

    decidePaths(writer, capabilities);

    postScriptAppOption_ = 0;
    if ((appFlags() & kAppPostScriptLayout) != 0 && languageIsPostScript_ != 0) {
        const MPersistent* root = settingsRoot();
        std::int16_t pages = 0;
        // Either a booklet or a pages-per-sheet value is enough, and 1 page per sheet counts
        // because the test is for non-zero. buildJobAttributes then prepares no booklet media.
        if ((settingValue(root, kBookletId, value) && value != 0) ||
            (settingValue(findSetting(root, kNUpId), kPagesPerSheetId, pages) && pages != 0)) {
            postScriptAppOption_ = 1;
        }
    }

    deleteScalingAttributes();
    clearGraphicsState();
}

// The last-sent pointers do not own their objects. Setting them to null makes the next capFor and
// jointFor return an object even when the style has not changed.
void GPrintDriver::clearGraphicsState() {
    pathDepth_ = 0;
    currentPath_.reset();
    savedPaths_.clear();
    stateStack_.clear();
    currentClip_.reset();
    pathOutput_ = 0;
    lastClipSent_ = nullptr;
    arcDirection_ = 1;
    lastCapSent_ = nullptr;
    lastJointSent_ = nullptr;
}

// Decides whether application data may pass through. For PCL XL it also rewrites the class entries
// of the printer configuration in place, so code that reads them afterwards sees the chosen
// values. The cached traits are marked unknown because they may belong to an earlier job.
void GPrintDriver::decidePassThrough(const MPersistent* writer) {
    languageClassId_ = writer != nullptr ? writer->isA() : 0;
    languageIsPostScript_ = writer != nullptr && writer->isKindOf(kPostScript) ? 1 : 0;
    chainTraits_ = kTraitsUnknown;
    passThroughAllowed_ = 0;
    GConfiguration* configuration = printerConfiguration();
    if (writer != nullptr && writer->isKindOf(kPclXl)) {
        std::int16_t v = 0;
        if (settingValue(configuration, kPassThroughRuleId, v)) {
            GOSServicesFactory* factory = GOSServicesFactory::instance();
            const std::uint32_t printerValue =
                factory != nullptr ? factory->getPrinterNumber(*this, "PassThrough", 255) : 255;
            // Without an answer the printer number is 255: rule 0 then refuses, since it needs
            // exactly 1, and rule 1 allows, since it takes any number but 0. A missing rule leaves
            // pass-through refused.
            passThroughAllowed_ = (v == 0 && printerValue == 1) || (v == 1 && printerValue != 0);
        }
        if (configuration != nullptr) {
            auto* mode = dynamic_cast<GValueAttribute*>(configuration->findById(kClassMajorId));
            auto* companion =
                dynamic_cast<GValueAttribute*>(configuration->findById(kClassMinorId));
            // An allowed job with a major value up to 3 gets major 3, minor 0 and the matching
            // technology name. Otherwise the entries become 2 and 1. Entries that are absent are
            // not added.
            if (passThroughAllowed_ != 0 && mode != nullptr && mode->value() <= 3) {
                mode->setValue(3);
                if (companion != nullptr) {
                    companion->setValue(0);
                }
                if (auto* name = dynamic_cast<GStringAttribute*>(
                        configuration->findById(kTechnologyTextId))) {
                    name->setValue("PCL XL");
                }
            } else {
                if (mode != nullptr) {
                    mode->setValue(2);
                }
                if (companion != nullptr) {
                    companion->setValue(1);
                }
            }
        }
        return;
    }
    // Other languages, and a job without a writer, are allowed unless the refusal entry exists and
    // has bit 0 set.
    const GCapabilities* refusal = findSettingAs<const GCapabilities>(
        findSetting(configuration, kCapabilitiesId), kPassThroughRefusalId);
    passThroughAllowed_ = refusal != nullptr && refusal->isSet(0) ? 0 : 1;
}

// A setting from 1 to 3 comes first, then the raster flag, then the mixed flag, and mode 1 is what
// remains. With both flags on and no setting, the result is 3.
void GPrintDriver::decideRasterMode(const MPersistent* documentSettings,
                                    const MPersistent* capabilities) {
    std::int16_t choice = 0;
    if (settingValue(documentSettings, kRasterModeId, choice) && choice >= 1 && choice <= 3) {
        rasterMode_ = choice;
    } else if ((appFlags() & kAppRaster) != 0) {
        rasterMode_ = 3;
    } else {
        rasterMode_ = (appFlags() & kAppMixed) != 0 ? 2 : 1;
    }
    const GCapabilities* vector =
        findSettingAs<const GCapabilities>(capabilities, kPcl5CapabilitiesId);
    // This test comes last, so it overrides an explicit setting as well: an application flag whose
    // capability bit is clear forces mode 3. Without the capability entry nothing is forced.
    if (rasterMode_ != 3 && vector != nullptr &&
        (((appFlags() & kAppRasterUnlessCap1) != 0 && !vector->isSet(1)) ||
         ((appFlags() & kAppRasterUnlessCap2) != 0 && !vector->isSet(2)))) {
        rasterMode_ = 3;
    }
}

// Needs rasterMode_ from decideRasterMode. Clipping to a path does not stay on when paths are off:
// each branch that refuses paths clears both flags.
void GPrintDriver::decidePaths(const MPersistent* writer, const MPersistent* capabilities) {
    pathsAllowed_ = 0;
    clipToPathAllowed_ = 0;
    if (capabilities != nullptr) {
        const GCapabilities* clip = findSettingAs<const GCapabilities>(capabilities, kClipCapsId);
        clipToPathAllowed_ = clip != nullptr && clip->isSet(1) ? 1 : 0;
        const GCapabilities* paths =
            findSettingAs<const GCapabilities>(capabilities, kPolygonCapsId);
        // Paths need capability bit 9 and, through rasterOnly(0), raster mode 1. When the
        // application flag ties paths to clipping, they also need the clip capability read just
        // above.
        if (paths != nullptr && paths->isSet(9) && !rasterOnly(0) &&
            ((appFlags() & kAppNoPathsWithoutClip) == 0 || clipToPathAllowed_ != 0)) {
            pathsAllowed_ = 1;
        } else {
            clipToPathAllowed_ = 0;
        }
    }
    if (writer != nullptr && writer->isKindOf(kPclXl) && (appFlags() & kAppNoPathsPclXl) != 0) {
        pathsAllowed_ = 0;
        clipToPathAllowed_ = 0;
    }
}

// Starts from the default converter and keeps it when the type is neither 1 nor 2, when the data
// block is missing or empty, or when the setter refuses the data. A caller therefore ends up with
// a usable converter in each case.
void GPrintDriver::selectGrayConverter(std::int16_t type) {
    grayConverter_ = &defaultGray;
    const MPersistent* group = findSetting(printerConfiguration(), kGrayConvertersId);
    const std::int32_t blockId = type == 2 ? kGrayWeightsId : (type == 1 ? kGrayTablesId : 0);
    const auto* block =
        blockId != 0 ? dynamic_cast<const GBinaryData*>(findSetting(group, blockId)) : nullptr;
    if (block == nullptr || block->length() == 0) {
        return;
    }
    if (type == 2 && setGrayWeights(block->data(), block->length())) {
        grayConverter_ = &weightedGray;
    } else if (type == 1 && setGrayTables(block->data(), block->length())) {
        grayConverter_ = &tableGray;
    }
}

// startJob can turn on page scaling and a colour space mode from the settings, so both are cleared
// after it. The tree reset stands before deviceTreeReset_ is cleared, because that flag is what
// makes it happen.
void GPrintDriver::resetJob(std::uint32_t) {
    jobFlag_ = 0;
    sourceChange_ = 0;
    resetDeviceTreeIfDue();
    deviceTreeReset_ = 0;
    startJob();
    documentPending_ = 0;
    documentStarted_ = 0;
    documentName_.clear();
    outputName_.clear();
    pageScaling_ = 0;
    colourSpaceMode_ = 0;
    pageScaled_ = 0;
    deleteScalingAttributes();
    // A fresh store for the next job; the one it replaces goes with its fonts.
    jobFontStore_ = std::make_unique<GJobFontStore>(this);
}

void GPrintDriver::resetDeviceTreeIfDue() {
    if (deviceTreeReset_ != 0) {
        if (GPeripheral* tree = deviceTreePeripheral()) {
            tree->resetState();
        }
    }
}

void GPrintDriver::discardCurrentPath() {
    currentPath_.reset();
}

void GPrintDriver::endJob() {
    jobWord_ = 0;
    jobWord2_ = 0;
    jobState_ = kNoJob;
    // The one departure from number order is that slot 7 is released before slot 6.
    for (const std::size_t cache : {0, 1, 2, 3, 4, 5, 7, 6, 8, 9, 10}) {
        caches_[cache].reset();
    }
    if (resourceManager_ != nullptr) {
        resourceManager_->clearAll();
    }
    // The store is null from here until resetJob makes a new one, which is why flushFontStore
    // tests for null.
    jobFontStore_.reset();
    deleteScalingAttributes();
}

// Empties the store but keeps the object for further use in the job, while endJob drops it
// altogether.
void GPrintDriver::flushFontStore() {
    if (jobFontStore_ != nullptr) {
        jobFontStore_->clear();
    }
}

// Looks up the chosen watermark by name in the driver settings' list, where the first entry of
// that name wins. The caller owns the returned copy; null means that no usable choice or no
// matching entry exists.
GAttributeComposite* GPrintDriver::findWatermark() {
    MPersistent* document = settingsComposite(kDocumentSettingsId);
    const MPersistent* choice = findSetting(document, kWatermarkId);
    std::int16_t none = 0;
    std::int16_t source = 0;
    const auto* name = dynamic_cast<const GStringAttribute*>(findSetting(choice, kWatermarkNameId));
    // A usable choice has the none setting with a value other than 2, a source of 0 and a name
    // that is not empty.
    if (!settingValue(choice, kWatermarkNoneId, none) || none == 2 ||
        !settingValue(choice, kWatermarkSourceId, source) || source != 0 || name == nullptr ||
        name->value().empty()) {
        return nullptr;
    }
    const MPersistent* list = findSetting(settingsComposite(kDriverSettingsId), kWatermarkListId);
    if (list == nullptr) {
        return nullptr;
    }
    std::unique_ptr<MPersistentIterator> entries = list->createIterator();
    while (entries != nullptr && entries->advance()) {
        const MPersistent* entry = entries->current();
        const auto* entryName =
            dynamic_cast<const GStringAttribute*>(findSetting(entry, kWatermarkEntryNameId));
        if (entryName == nullptr || entryName->value() != name->value()) {
            continue;
        }
        auto* copy = dynamic_cast<GAttributeComposite*>(entry->deepCopy());
        if (copy != nullptr) {
            // The list entry supplies the body of the copy; these two settings come from the job's
            // own choice and replace those of the entry.
            copyMember(choice, kWatermarkNoneId, *copy);
            copyMember(choice, kWatermarkSourceId, *copy);
        }
        return copy;
    }
    return nullptr;
}

// Gives a composite in either case: the chosen watermark, or a new one whose none setting is 2.
// Both carry kWatermarkId, so putMember in buildJobAttributes replaces a member of that id.
GAttributeComposite* GPrintDriver::watermarkForJob() {
    if (GAttributeComposite* chosen = findWatermark()) {
        chosen->setObjectId(kWatermarkId);
        return chosen;
    }
    auto* none = new GAttributeComposite(kWatermarkId);
    none->insert(new GValueAttribute(2, kWatermarkNoneId));
    return none;
}

// A looser test than findWatermark: source, name and list are not looked at. True therefore does
// not promise that watermarkForJob finds an entry.
bool GPrintDriver::watermarkSelected() {
    std::int16_t none = 0;
    return settingValue(findSetting(settingsComposite(kDocumentSettingsId), kWatermarkId),
                        kWatermarkNoneId, none) &&
           none != 2;
}

// A setting that is absent leaves 0 for the orientation or resolution in the lookup.
GMedia* GPrintDriver::mediaForSizeId(std::int16_t sizeId) {
    const MPersistent* root = settingsRoot();
    std::int16_t orientation = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    settingValue(root, kOrientationId, orientation);
    settingValue(root, kXResolutionId, x);
    settingValue(root, kYResolutionId, y);
    return mediaForSize(sizeId, orientation, static_cast<std::uint16_t>(x),
                        static_cast<std::uint16_t>(y));
}

// Sizes in the user range are built from the custom size list, other sizes come from the media
// pool. The caller owns the result, which is null when nothing matches.
GMedia* GPrintDriver::mediaForSize(std::int16_t sizeId, std::int16_t orientation,
                                   std::uint16_t xResolution, std::uint16_t yResolution) {
    MPersistent* root = settingsRoot();
    GMedia* media = nullptr;
    if (sizeId < kFirstUserPaperSize || sizeId > kLastUserPaperSize) {
        if (const auto* pool = dynamic_cast<const GMediaPool*>(mediaPool())) {
            if (const GMedia* found =
                    pool->findBySizeId(sizeId, orientation, xResolution, yResolution)) {
                // A copy, because the margin step below may delete the object and callers give it
                // another id and media type, while the pool keeps its own.
                media = found->copy();
            }
        }
    } else if (const MPersistent* sizes = findSetting(root, kCustomSizesId)) {
        std::unique_ptr<MPersistentIterator> entries = sizes->createIterator();
        while (entries != nullptr && entries->advance()) {
            const auto* size = dynamic_cast<const GCustomMediaSize*>(entries->current());
            if (size != nullptr && size->sizeId() == sizeId) {
                media = makeMediaFromSettings(*size, root, printerConfiguration()).release();
                break;
            }
        }
    }
    std::int16_t margins = 0;
    if (media != nullptr && settingValue(root, kEdgeToEdgeId, margins) && margins == 1) {
        mediaWithMargins(media);
    }
    return media;
}

// Builds a new media object with the printer's margins and puts it in the caller's pointer, which
// is why the pointer comes by reference. The new object has the id kMediaId, so a caller that
// needs another id sets it afterwards.
void GPrintDriver::mediaWithMargins(GMedia*& media) {
    if (media == nullptr) {
        return;
    }
    const GConfiguration* configuration = printerConfiguration();
    std::int16_t horizontal = 0;
    std::int16_t vertical = 0;
    settingValue(configuration, kHorizontalMarginId, horizontal);
    settingValue(configuration, kVerticalMarginId, vertical);
    // At 90 and 270 the horizontal margin applies to the vertical direction and the other way
    // round.
    if (media->orientation() == 90 || media->orientation() == 270) {
        std::swap(horizontal, vertical);
    }
    // Ten-thousandths of an inch to dots.
    const auto dots = [](std::int16_t margin, std::uint16_t resolution) {
        // A margin of 2500 at 600 dots per inch gives 2500 * 600 / 10000 = 150 dots. The product
        // of 1500000 does not fit in 16 bits, hence the wider type.
        return static_cast<std::int16_t>(static_cast<std::int32_t>(margin) * resolution / 10000);
    };
    const GPoint origin{dots(horizontal, media->xResolution()),
                        dots(vertical, media->yResolution())};
    const GPoint paper = media->paperSize();
    // The origin counts twice because the opposite edge gets the same margin: a width of 5100 with
    // an origin of 150 leaves 4800.
    const GPoint imageable{static_cast<std::int16_t>(paper.x - 2 * origin.x),
                           static_cast<std::int16_t>(paper.y - 2 * origin.y)};
    auto* placed =
        new GMedia(media->name(), paper, imageable, origin, media->orientation(), media->sizeId(),
                   media->xResolution(), media->yResolution(), kMediaId, media->auxValue(),
                   media->auxName().c_str(), media->mediaType().c_str());
    // Deleted last, because the new object is built from its fields.
    delete media;
    media = placed;
}

// An empty optional means there is no services factory to ask.
std::optional<std::string> GPrintDriver::temporaryDirectory() {
    GOSServicesFactory* services = GOSServicesFactory::instance();
    if (services == nullptr) {
        return std::nullopt;
    }
    return services->tempDirectory(*this);
}

// Counts the pages on the first sheet: 1 for one-sided and booklet jobs, 2 for duplex, and twice
// the pages per side with N-up, so duplex with 2-up gives 4. makePageStart and applyPaperSize use
// the number to tell first-sheet pages from later ones.
std::int16_t GPrintDriver::firstSheetPages(const MPersistent* jobOptions) {
    std::int16_t duplex = 0;
    std::int16_t booklet = 0;
    if (!settingValue(jobOptions, kDuplexId, duplex) || duplex == 0 ||
        (settingValue(jobOptions, kBookletId, booklet) && booklet != 0)) {
        return 1;
    }
    std::int16_t perSheet = 0;
    return settingValue(findSetting(jobOptions, kNUpId), kPagesPerSheetId, perSheet)
               ? static_cast<std::int16_t>(2 * perSheet)
               : 2;
}

// Replaces the paper size number in a set with a media object under kDefaultMediaId. A set without
// the number stays as it is, and when no media can be made the number goes back in, so the set
// does not lose its paper size.
void GPrintDriver::applyPaperSize(MPersistent& set, MPersistent* documentSettings) {
    MPersistent* removed = set.removeById(kPaperSizeId);
    if (removed == nullptr) {
        return;
    }
    const auto* paper = dynamic_cast<const GValueAttribute*>(removed);
    GMedia* media = paper != nullptr ? mediaForSizeId(paper->value()) : nullptr;
    if (media == nullptr) {
        set.insert(removed);
        return;
    }
    delete removed;
    media->setObjectId(kDefaultMediaId);
    // One more than the pages of the first sheet, to suit the less-than test: plain duplex gives
    // 3, so pages 1 and 2 take the first media type. Page 0, while the document start is built,
    // counts as a first page too.
    const std::int16_t limit =
        static_cast<std::int16_t>(firstSheetPages(settingsComposite(kJobOptionsId)) + 1);
    std::int16_t sameSource = 0;
    const bool firstType = pageCounter_ < limit || sourceChange_ == 1 ||
                           !settingValue(documentSettings, kDifferentFirstPageId, sameSource) ||
                           sameSource != 1;
    if (const auto* type = dynamic_cast<const GStringAttribute*>(
            findSetting(documentSettings, firstType ? 0x105 : 0x106))) {
        media->setMediaType(type->value());
    }
    // Read before the set takes the media over.
    const GPoint origin = media->imageableOrigin();
    putMember(set, media);
    // A counter of 0 means that the set belongs to the document start, which gets no page
    // transform.
    if (pageCounter_ != 0) {
        set.insert(new GTransformAttribute(0, origin, GScalePair{}));
    }
}

// Builds the set that goes with the document start and, in makePageStart, the one used for page
// scaling. It begins as a copy of the job options and is refined in steps that read what earlier
// steps wrote, so their order counts. The caller owns the result.
GState* GPrintDriver::buildJobAttributes() {
    MPersistent* root = settingsRoot();
    MPersistent* jobOptions = findSetting(root, kJobOptionsId);
    MPersistent* document = findSetting(root, kDocumentSettingsId);
    MPersistent* installed = findSetting(root, kInstalledOptionsId);
    // Runs before the copy below because it writes the copy counts into the job options
    // themselves.
    applyCopyCollation(document, jobOptions, findSetting(root, kPageOptionsId), installed);
    GState* set = stateCopyOf(jobOptions, kJobOptionsId);

    copyMember(root, kEdgeToEdgeId, *set);
    set->insert(new GValueAttribute(portIsLocal(portName()) ? 1 : 3, kQualityCompressionId));
    std::int16_t value = 0;
    std::int16_t fitting = 0;
    // Has to come before applyPaperSize, which takes out the paper size number that the fallback
    // reads. The blocks further down then see its results: fit to size on and the booklet off.
    if (settingValue(installed, kScaleFromLargePaperId, value) && value == 1 &&
        settingValue(set, kFitToSizeId, fitting) && fitting == 0) {
        applyFitToSizeFallback(*set);
    }
    copyMember(installed, kSeparateSheetRuleId, *set);
    applyPaperSize(*set, document);

    // The second paper size becomes a media object under kFitTargetMediaId. The number leaves the
    // set either way, and if no media can be made, fit to size is switched off so that the set
    // does not ask for fitting without a target.
    if (settingValue(set, kFitToSizeId, value) && value == 1) {
        MPersistent* target = set->removeById(kSecondPaperSizeId);
        std::int16_t sizeId = 0;
        GMedia* media = attributeValue(target, sizeId) ? mediaForSizeId(sizeId) : nullptr;
        delete target;
        if (media != nullptr) {
            media->setObjectId(kFitTargetMediaId);
            putMember(*set, media);
        } else {
            setValueMember(set, kFitToSizeId, 0);
        }
    }
    // The same exchange for booklets, from 0x118 to 0x119. Here postScriptAppOption_ also prevents
    // the media, which turns the booklet off in the set.
    if (settingValue(set, kBookletId, value) && (value == 1 || value == 2)) {
        MPersistent* sheet = set->removeById(0x118);
        std::int16_t sizeId = 0;
        GMedia* media = postScriptAppOption_ == 0 && attributeValue(sheet, sizeId)
                            ? mediaForSizeId(sizeId)
                            : nullptr;
        delete sheet;
        if (media != nullptr) {
            media->setObjectId(0x119);
            putMember(*set, media);
        } else {
            setValueMember(set, kBookletId, 0);
        }
    }
    // An id that the document lacks is passed over by copyMember, so these lists need no tests of
    // their own.
    for (const std::int32_t id : {0x125, 0x128, 0x129, 0x195}) {
        copyMember(document, id, *set);
    }
    if (findSetting(document, kTintwiseSettingsId) != nullptr) {
        for (const std::int32_t id : {0x130, 0x127, 0xD0, 0xE3}) {
            copyMember(document, id, *set);
        }
    }
    if (settingValue(document, kDitherSelectorId, value)) {
        copyMember(document, kDitherSelectorId, *set);
        // Selector 22 asks for the gray tables, another value goes back to the default converter.
        // Without a selector the converter in use is not touched.
        selectGrayConverter(value == 22 ? 1 : 0);
    }
    copyMember(document, kDitherMatrixId, *set);
    if (languageIsPostScript_ != 0) {
        for (const std::int32_t id : {0x246, 0x248, 0x247, 0x23A, 0x23B, 0x25D, 0x260}) {
            copyMember(document, id, *set);
        }
    }
    copyMember(document, kDocumentResolutionEntryId, *set);
    copyMember(document, kResolutionListSelectorId, *set);
    putMember(*set, watermarkForJob());
    set->insert(new GValueAttribute(static_cast<std::int16_t>(jobWord_), 0x258));
    copyMember(document, kOtherSourceId, *set);
    copyMember(document, kOtherMediaTypeId, *set);
    return set;
}

// Both counters return to 0 before buildJobAttributes runs, because applyPaperSize tells a job set
// from a page set by pageCounter_.
GDocumentStart* GPrintDriver::makeDocumentStart(const std::string& documentName,
                                                const std::string& outputName) {
    pageCounter_ = 0;
    scaledPage_ = 0;
    return new GDocumentStart(documentName, jobName_, outputName, this, buildJobAttributes(), 0);
}

GDocumentEnd* GPrintDriver::makeDocumentEnd() {
    return new GDocumentEnd(0);
}

// Counts the page first, so the first one is page 1. The page's set then starts from the page
// options, takes some job options on top, and receives the paper source, the media and, where page
// scaling is on, a scale from the device tree.
GPageStart* GPrintDriver::makePageStart() {
    ++pageCounter_;
    MPersistent* root = settingsRoot();
    MPersistent* jobOptions = findSetting(root, kJobOptionsId);
    MPersistent* document = findSetting(root, kDocumentSettingsId);
    GState* page = stateCopyOf(findSetting(root, kPageOptionsId), kPageSetId);
    for (const std::int32_t id : {kOrientationId, kPaperSizeId, 0xF9, kDuplexId}) {
        copyMember(jobOptions, id, *page);
    }
    std::int16_t sameSource = 0;
    // The other source applies only past the first sheet, with the different-first-page setting at
    // 1 and no source change in force. In a duplex job without N-up that begins with page 3.
    if (pageCounter_ <= firstSheetPages(jobOptions) ||
        !settingValue(document, kDifferentFirstPageId, sameSource) || sameSource != 1 ||
        sourceChange_ != 0) {
        copyMember(document, kPaperSourceId, *page);
    } else if (const MPersistent* other = findSetting(document, kOtherSourceId)) {
        if (MPersistent* copy = other->deepCopy()) {
            // Given the id of the normal source, so readers of the page set find the source in one
            // place whichever was chosen.
            copy->setObjectId(kPaperSourceId);
            putMember(*page, copy);
        }
    }
    applyPaperSize(*page, document);
    std::int16_t rule = 0;
    // Has to follow applyPaperSize, because the rule looks for the media which that call puts
    // under kDefaultMediaId.
    if (settingValue(settingsComposite(kInstalledOptionsId), kSeparateSheetRuleId, rule) &&
        rule == 1) {
        applyPreprintedDuplexRule(*page, jobOptions);
    }

    pageScaled_ = 0;
    if (pageScaling_ != 0) {
        // Built for the first scaled page and kept until deleteScalingAttributes, so later pages
        // use the same set.
        if (scalingAttributes_ == nullptr) {
            scalingAttributes_ = buildJobAttributes();
        }
        if (GPeripheral* tree = deviceTreePeripheral()) {
            std::int16_t flag = 0;
            pageScale_ = tree->pageScale(scalingAttributes_, page, pageCounter_, flag);
        }
        // Tells ensurePageScale that the scale of this page has been worked out.
        scaledPage_ = pageCounter_;
        // A scale of 1 by 1 changes nothing, and 0 by 0 is treated as no scale. A mixed pair such
        // as 1 by 0.5 counts as scaled.
        const bool unit = pageScale_.horizontal == 1.0f && pageScale_.vertical == 1.0f;
        const bool zero = pageScale_.horizontal == 0.0f && pageScale_.vertical == 0.0f;
        pageScaled_ = unit || zero ? 0 : 1;
    }
    return new GPageStart(page, 0);
}

// Besides building the command it closes the page's bookkeeping: with scaling on, no page has a
// known scale any more, and the next chainTraits call asks the tree again.
GPageEnd* GPrintDriver::makePageEnd() {
    auto* set = new GState(kPageSetId);
    copyMember(settingsComposite(kPageOptionsId), kPageCopiesId, *set);
    if (pageScaling_ != 0) {
        scaledPage_ = 0;
    }
    chainTraits_ = kTraitsUnknown;
    return new GPageEnd(set, 0);
}

// The scale is worked out in makePageStart, so an empty command is submitted to push out a pending
// page start. Nothing is sent when scaling is off or when the current page has its scale already.
std::uint16_t GPrintDriver::ensurePageScale() {
    if (pageScaling_ == 0 || (scaledPage_ != 0 && scaledPage_ == pageCounter_)) {
        return 0;
    }
    return submitCommand(new GNoCommand(0));
}

// The way in for commands that need the page to be open. It takes the command over even when it
// returns early, so a caller must not use or delete the pointer afterwards.
std::uint16_t GPrintDriver::submitCommand(GCommand* command) {
    GCommandPtr held(command);
    if (const std::uint16_t status = checkDeviceContext(); status != 0) {
        return status;
    }
    if (const std::uint16_t status = emitPendingPageStart(); status != 0) {
        return status;
    }
    return processCommand(releaseHeld(held));
}

// Calls processCommand and not submitCommand: the pending flag is still set during the call, so
// submitCommand would come back here again and again. The page counts as open even if its start
// fails; the status reports the failure.
std::uint16_t GPrintDriver::emitPendingPageStart() {
    if (pageStartPending_ == 0) {
        return 0;
    }
    const std::uint16_t status = processCommand(makePageStart());
    pageStartPending_ = 0;
    pageOpen_ = 1;
    return status;
}

// Takes the command over and passes it to the cache gate and then to the device tree. Without a
// tree the command is dropped and the status is 0.
std::uint16_t GPrintDriver::processCommand(GCommand* command) {
    GCommandPtr held(command);
    // A status from the gate stops the command before the tree sees it, and the job state is not
    // changed here.
    if (const std::uint16_t status = cacheController_.gate(command); status != 0) {
        return status;
    }
    GPeripheral* tree = deviceTreePeripheral();
    if (tree == nullptr) {
        return 0;
    }
    GCommandPtr result = tree->processCommand(held);
    held.reset();
    const auto* error =
        result ? dynamic_cast<const GErrorCommand*>(result->findByClassId(GErrorCommand::kClassId))
               : nullptr;
    std::uint16_t status = 0;
    if (error != nullptr) {
        status = static_cast<std::uint16_t>(error->errorCode());
        // The abort goes straight to the tree and its result is not examined, so an error in it
        // does not lead to a further abort.
        GCommandPtr abort(new GJobAbort(0));
        tree->processCommand(abort);
        jobState_ = kFailed;
    }
    return status;
}

// Sends the document start for a job marked by documentPending_. The flags move on even when the
// start fails, so a second call answers kNoDocument unless another document has become pending.
std::uint16_t GPrintDriver::beginOutput() {
    if (documentPending_ == 0) {
        jobState_ = kFailed;
        return kNoDocument;
    }
    resetDeviceTreeIfDue();
    const std::uint16_t status = processCommand(makeDocumentStart(documentName_, outputName_));
    // The tree has now seen this job, so the next beginOutput or resetJob has to reset it. The
    // flag is set after a failed start as well.
    deviceTreeReset_ = 1;
    if (status != 0) {
        jobState_ = kFailed;
    }
    documentStarted_ = 1;
    documentPending_ = 0;
    return status;
}

// Limits the request to the printer's range and answers the count that was set before, or 0 if
// there was none. With a maximum of 99, a request of 500 grants 99, and -1 grants 1. Without a
// range in the configuration there is no upper limit.
std::int16_t GPrintDriver::setCopyCount(std::int16_t requested, std::int16_t& granted) {
    const GPeripheral* tree = deviceTreePeripheral();
    const auto* range =
        tree != nullptr
            ? dynamic_cast<const GRangeAttribute*>(findSetting(tree->configuration(), kCopyRangeId))
            : nullptr;
    granted = requested < 0 ? 1 : requested;
    if (range != nullptr && granted > range->maximum()) {
        granted = range->maximum();
    }
    MPersistent* root = settingsRoot();
    MPersistent* document = findSetting(root, kDocumentSettingsId);
    std::int16_t previous = 0;
    settingValue(document, kCopyCountId, previous);
    setValueMember(document, kCopyCountId, granted);
    // The job and page counts are derived from the document's count, so they are worked out again
    // after the change.
    applyCopyCollation(document, findSetting(root, kJobOptionsId),
                       findSetting(root, kPageOptionsId), findSetting(root, kInstalledOptionsId));
    return previous;
}

// Puts the copy count on either the job or the page and 1 on the other, so the two do not
// multiply. Three copies give job 3 and page 1 when the printer collates, and job 1 and page 3
// when it does not.
void GPrintDriver::applyCopyCollation(MPersistent* documentSettings, MPersistent* jobOptions,
                                      MPersistent* pageOptions, MPersistent* installedOptions) {
    // The test is needed because copyMember takes a reference; setValueMember below accepts a null
    // set.
    if (jobOptions != nullptr) {
        copyMember(documentSettings, kCopyCountId, *jobOptions);
    }
    std::int16_t copies = 1;
    settingValue(documentSettings, kCopyCountId, copies);
    std::int16_t unit = 0;
    std::int16_t collate = 0;
    std::int16_t unitCollates = 0;
    // The printer makes collated copies only with the collation unit installed, and then either
    // because the document asks for collation or because the unit collates on its own.
    const bool printerCopies =
        settingValue(installedOptions, kCollationInstalledId, unit) && unit == 1 &&
        ((settingValue(documentSettings, kCollateId, collate) && collate == 1) ||
         (settingValue(installedOptions, kUnitCollatesId, unitCollates) && unitCollates == 1));
    setValueMember(jobOptions, kCopiesId, printerCopies ? copies : 1);
    setValueMember(pageOptions, kPageCopiesId, printerCopies ? 1 : copies);
}

// Wraps application data in a command and sends it. A marker other than 0 adds a bundle that flags
// the data as encapsulated PostScript, and holdCache makes the command known to the cache
// controller.
std::uint16_t GPrintDriver::makePassThroughCommand(const std::uint8_t* bytes, std::uint32_t length,
                                                   std::int16_t tag, std::int16_t marker,
                                                   std::int16_t holdCache, std::int16_t direct) {
    auto* command = new GPassThroughCommand(bytes, static_cast<std::uint16_t>(length), tag, 0);
    if (marker != 0) {
        auto* bundle = new GGraphicBundle();
        bundle->insert(new GValueAttribute(1, kEncapsulatedPostScriptId));
        command->adoptState(bundle);
    }
    if (holdCache != 0) {
        // Has to happen before the send, which gives the command away.
        cacheController_.setPassToken(command);
    }
    // PostScript data with a direct word of 0 goes past the device context check and does not let
    // out a pending page start. GPassThroughCacheManager passes 1, so its data takes the full way
    // through submitCommand.
    if (languageIsPostScript_ != 0 && direct == 0) {
        return processCommand(command);
    }
    return submitCommand(command);
}

// Hands back an empty bundle on each call: a cached one is cleared, or replaced while its
// countWord is not 0. Code that sets several attributes together has to fetch the bundle once and
// fill it, as popGraphicsState does.
GGraphicBundle* GPrintDriver::graphicBundle() {
    auto* bundle = kindCast<GGraphicBundle>(caches_[kBundleCache].get());
    if (bundle == nullptr || bundle->countWord() != 0) {
        bundle = new GGraphicBundle();
        caches_[kBundleCache].reset(bundle);
    } else {
        bundle->clear();
    }
    return bundle;
}

// Null means that this cap was the last one sent and need not go out again. The comparison is by
// address, which works because a new style gets its object while the old one is still in the
// cache, so the two addresses differ.
GCap* GPrintDriver::capFor(std::int16_t style) {
    auto* cap = kindCast<GCap>(caches_[kCapCache].get());
    if (cap == nullptr || cap->cap() != style) {
        cap = new GCap(style, 0);
        caches_[kCapCache].reset(cap);
    }
    if (cap == lastCapSent_) {
        return nullptr;
    }
    lastCapSent_ = cap;
    cap->setChangedFlag(1);
    return cap;
}

// Miter joints, style 0, have a cache slot of their own and match by their limit; other joints
// match by style. A change between the two kinds can reuse both cached objects and still returns
// the joint, because lastJointSent_ then points to the other one.
GAttribute* GPrintDriver::jointFor(std::int16_t style, float miterLimit) {
    GAttribute* joint = nullptr;
    if (style == 0) {
        auto* miter = kindCast<GMiterJoint>(caches_[kMiterJointCache].get());
        if (miter == nullptr || miter->miterLimit() != miterLimit) {
            miter = new GMiterJoint(miterLimit, 0);
            caches_[kMiterJointCache].reset(miter);
        }
        joint = miter;
    } else {
        auto* plain = kindCast<GJoint>(caches_[kJointCache].get());
        if (plain == nullptr || plain->join() != style) {
            plain = new GJoint(style, 0);
            caches_[kJointCache].reset(plain);
        }
        joint = plain;
    }
    if (joint == lastJointSent_) {
        return nullptr;
    }
    lastJointSent_ = joint;
    joint->setChangedFlag(1);
    return joint;
}

// Records the values without sending anything; a cap or joint reaches a bundle through capFor and
// jointFor.
void GPrintDriver::setLineStyle(std::int16_t cap, std::int16_t join, float miterLimit) {
    lineCap_ = cap;
    lineJoin_ = join;
    miterLimit_ = miterLimit;
}

// Callers pass a new object or a copy, so currentClip_ stays with the driver. Fetching the bundle
// empties or replaces it, which also drops a cap or joint set in it before.
void GPrintDriver::sendClip(GAttribute* clip) {
    graphicBundle()->setClip(clip);
    lastClipSent_ = nullptr;
}

// The clip is copied and not moved, because currentClip_ stays in force after the push.
void GPrintDriver::pushGraphicsState() {
    stateStack_.push_back(
        {lineCap_, lineJoin_, miterLimit_, arcDirection_,
         std::unique_ptr<GClipToPath>(currentClip_ != nullptr ? currentClip_->copy() : nullptr)});
}

// Restores what pushGraphicsState saved and puts it in the bundle for output. With nothing saved,
// the clip opens to the whole page and the line style stays as it is.
void GPrintDriver::popGraphicsState() {
    if (stateStack_.empty()) {
        currentClip_.reset();
        sendClip(new GClipToPage(kClipId));
        return;
    }
    // Moved out before the pop, which destroys the stack entry.
    SavedState saved = std::move(stateStack_.back());
    stateStack_.pop_back();
    setLineStyle(saved.lineCap, saved.lineJoin, saved.miterLimit);
    arcDirection_ = saved.arcDirection;
    currentClip_ = std::move(saved.clip);
    // One bundle takes the cap, the joint and the clip. A call to sendClip here would fetch the
    // bundle again and lose the cap and joint just set.
    GGraphicBundle* bundle = graphicBundle();
    if (GCap* cap = capFor(lineCap_)) {
        bundle->setCap(cap);
    }
    if (GAttribute* joint = jointFor(lineJoin_, miterLimit_)) {
        bundle->setJoint(joint);
    }
    bundle->setClip(currentClip_ != nullptr ? static_cast<GAttribute*>(currentClip_->copy())
                                            : new GClipToPage(kClipId));
    lastClipSent_ = nullptr;
}

// Creates the path on demand, so it also works before beginPath. The path takes the command over
// and holds it after this call, hence ownData before the insertion.
void GPrintDriver::recordInPath(GCommand* command) {
    if (currentPath_ == nullptr) {
        currentPath_ = std::make_unique<GPathGraphic>(nullptr, 0);
    }
    command->ownData();
    currentPath_->insert(command);
}

// An inner path puts the enclosing one aside and starts empty. At depth 0 an existing path is kept
// and continued, such as one that recordInPath has begun. The answer is the new depth.
std::int16_t GPrintDriver::beginPath() {
    if (pathDepth_ > 0) {
        savedPaths_.push_back(std::move(currentPath_));
        currentPath_ = std::make_unique<GPathGraphic>(nullptr, 0);
    } else if (currentPath_ == nullptr) {
        currentPath_ = std::make_unique<GPathGraphic>(nullptr, 0);
    }
    ++pathDepth_;
    pathOutput_ = 0;
    return pathDepth_;
}

// The depth does not fall below 0. The outermost end draws the path without resetting it here,
// while an inner end closes the path if closeNestedPath agrees and hands it to the enclosing one.
std::int16_t GPrintDriver::endPath(std::int16_t argument) {
    if (pathDepth_ > 0) {
        --pathDepth_;
    }
    if (currentPath_ != nullptr) {
        if (pathDepth_ == 0) {
            drawFinishedPath(*currentPath_, argument);
        } else {
            if (closeNestedPath(argument)) {
                currentPath_->setClosed();
            }
            if (!savedPaths_.empty()) {
                std::unique_ptr<GPathGraphic> enclosing = std::move(savedPaths_.back());
                savedPaths_.pop_back();
                // The saved pointer is null when clipToPath used up the outer path before the
                // inner one began.
                if (enclosing == nullptr) {
                    enclosing = std::make_unique<GPathGraphic>(nullptr, 0);
                }
                // The enclosing path takes the inner one as a member, so currentPath_ gives up its
                // ownership.
                enclosing->insert(currentPath_.release());
                currentPath_ = std::move(enclosing);
            }
        }
    }
    pathOutput_ = 0;
    return pathDepth_;
}

// Modes 0 and 1 save and restore the graphics state; modes 2 and 3 turn the current path into the
// clip, or open the clip to the page when there is no path. The answer is 1 for these four and 0
// for another mode.
std::int16_t GPrintDriver::clipToPath(std::int16_t fillMode, std::int16_t mode) {
    switch (mode) {
    case 0:
        pushGraphicsState();
        return 1;
    case 1:
        popGraphicsState();
        return 1;
    case 2:
    case 3:
        if (currentPath_ != nullptr) {
            const bool inside = mode == 2;
            // The rule is 1 only for mode 2 with a fill mode other than 1. Mode 2 with fill mode 2
            // passes 0 and rule 1 to the clip; mode 3 passes 1 and rule 0.
            const std::int16_t rule = inside && fillMode != 1 ? 1 : 0;
            currentClip_ =
                std::make_unique<GClipToPath>(currentPath_->copy(), inside ? 0 : 1, rule, kClipId);
            sendClip(currentClip_->copy());
            // The clip has its own copy, and the path is used up, so the next path begins empty.
            currentPath_.reset();
        } else {
            currentClip_.reset();
            sendClip(new GClipToPage(kClipId));
        }
        return 1;
    default:
        return 0;
    }
}

// Without a name member in the job options the system form is cleared, so no earlier name lingers
// there. Otherwise buildJobName renews both stored forms and its result goes into the member.
void GPrintDriver::updateJobName() {
    auto* name =
        dynamic_cast<GStringAttribute*>(settingsComposite(kJobOptionsId) != nullptr
                                            ? settingsComposite(kJobOptionsId)->findById(kJobNameId)
                                            : nullptr);
    if (name == nullptr) {
        systemFormJobName_.clear();
        return;
    }
    name->setValue(buildJobName());
}

// Takes the document name, else the default name from the job options, else the time stamp, and
// falls back to the stamp when the result has characters that the check refuses. Besides the
// return value it sets systemFormJobName_ and jobName_.
std::string GPrintDriver::buildJobName() {
    // The work buffer holds 256 characters.
    constexpr std::size_t kWorkLength = 256;
    const std::int16_t charSet = systemCharSet();
    // Stays empty when there is no factory or the times cannot be had, and a name that falls back
    // to it is then empty too.
    std::string stamp;
    if (GOSServicesFactory* factory = GOSServicesFactory::instance()) {
        DateTimeRecord local;
        DateTimeRecord universal;
        std::int16_t bias = 0;
        if (factory->currentTimes(local, universal, bias)) {
            stamp = jobname::dateStamp(local.year, local.month, local.day, local.hour, local.minute,
                                       local.second);
        }
    }
    const MPersistent* jobOptions = settingsComposite(kJobOptionsId);
    std::string base;
    const jobname::Units document = toUnits(documentName_, charSet, documentName_.size());
    if (!document.empty()) {
        // cutPath works on UTF-16 units and stripApplicationPrefix on bytes, so the name is
        // converted back between the two.
        base = jobname::stripApplicationPrefix(fromUnits(jobname::cutPath(document), charSet));
    } else {
        const auto* fallback =
            dynamic_cast<const GStringAttribute*>(findSetting(jobOptions, kDefaultJobNameId));
        base = fallback != nullptr && !fallback->value().empty() ? fallback->value() : stamp;
    }
    // Cut to the final length before the check, so characters beyond the cut cannot make the name
    // fail.
    jobname::Units work = toUnits(base, charSet, kWorkLength);
    if (work.size() > jobname::kLength) {
        work.resize(jobname::kLength);
    }
    std::int16_t unicode = 0;
    const bool unicodeNames = settingValue(jobOptions, kUtf8Id, unicode) && unicode == 1;
    bool passed = false;
    if (unicodeNames) {
        const GPeripheral* tree = deviceTreePeripheral();
        const auto* table = dynamic_cast<const GStringAttribute*>(
            tree != nullptr ? findSetting(tree->configuration(), kUnicodeNameTableId) : nullptr);
        // A printer without a table still has the name checked, with a null table of length 0.
        passed = table != nullptr
                     ? jobname::checkTable(
                           work, reinterpret_cast<const std::uint8_t*>(table->value().data()),
                           table->value().size())
                     : jobname::checkTable(work, nullptr, 0);
    } else {
        passed = jobname::checkAscii(work);
    }
    std::string chosen;
    if (passed) {
        chosen = fromUnits(work, charSet);
    } else {
        // The units are replaced along with the text, because the Unicode case below builds
        // jobName_ from work and not from chosen.
        work = toUnits(stamp, charSet, jobname::kLength);
        chosen = stamp;
    }
    // If the conversion fails, the unconverted text serves as the system form. The conversion back
    // below has the same kind of fallback.
    if (!toSystemString(chosen, systemFormJobName_)) {
        systemFormJobName_ = chosen;
    }
    if (unicodeNames) {
        jobName_ = jobname::utf8(work);
    } else if (!fromSystemString(systemFormJobName_, jobName_)) {
        jobName_ = systemFormJobName_;
    }
    return jobName_;
}

// Turns a one-sided page on letterhead or preprinted paper into a duplex page with a blank back,
// which pageEndRules sends later. The pending flag is cleared first, so each early return leaves
// the rule off for this page.
void GPrintDriver::applyPreprintedDuplexRule(MPersistent& pageSet, const MPersistent* jobOptions) {
    blankBackPending_ = 0;
    std::int16_t perSheet = 1;
    settingValue(findSetting(jobOptions, kNUpId), kPagesPerSheetId, perSheet);
    if (perSheet != 1) {
        return;
    }
    const auto* media = dynamic_cast<const GMedia*>(pageSet.findById(kDefaultMediaId));
    if (media == nullptr ||
        (media->mediaType() != "Letterhead" && media->mediaType() != "Preprinted")) {
        return;
    }
    // A user-defined size would need the driver core's size limits, which it does not answer
    // yet: the rule stays off for those.
    if (media->sizeId() >= kFirstUserPaperSize) {
        return;
    }
    const GPeripheral* tree = deviceTreePeripheral();
    // The list restricts the rule only where the printer has one; a printer without it accepts the
    // sizes that got this far.
    if (const MPersistent* sizes =
            tree != nullptr ? findSetting(tree->configuration(), kDuplexSizesId) : nullptr) {
        bool listed = false;
        std::unique_ptr<MPersistentIterator> entries = sizes->createIterator();
        while (!listed && entries != nullptr && entries->advance()) {
            std::int16_t size = 0;
            listed = attributeValue(entries->current(), size) && size == media->sizeId();
        }
        if (!listed) {
            return;
        }
    }
    std::int16_t value = 0;
    if (settingValue(&pageSet, kFaceUpOutputId, value) && value != 0) {
        return;
    }
    auto* duplex = dynamic_cast<GValueAttribute*>(pageSet.findById(kDuplexId));
    // The page has to carry a duplex entry of 0. A missing entry or a page that is duplex already
    // stays untouched.
    if (duplex == nullptr || duplex->value() != 0) {
        return;
    }
    duplex->setValue(2);
    blankBackPending_ = 1;
}

// Sends the blank back side that applyPreprintedDuplexRule asked for, as a page start and page end
// with nothing between. Both go to processCommand directly, so a pending page start is not let out
// here.
std::uint16_t GPrintDriver::pageEndRules() {
    if (blankBackPending_ != 1) {
        return 0;
    }
    // makePageStart counts up again, so the blank back keeps the number of its front: page 3 goes
    // to 2 and returns to 3.
    --pageCounter_;
    GPageStart* start = makePageStart();
    if (start->state() != nullptr) {
        start->state()->insert(new GValueAttribute(1, 0x4DE));
    }
    if (const std::uint16_t status = processCommand(start); status != 0) {
        return status;
    }
    GPageEnd* end = makePageEnd();
    // Cleared after makePageStart, which runs the duplex rule again and can set the flag a second
    // time. Cleared earlier, it could ask for yet another blank page.
    blankBackPending_ = 0;
    return processCommand(end);
}

// Moves the listed members and does not copy them, so the source driver no longer has them
// afterwards. If either side lacks job options, nothing moves.
void GPrintDriver::takeJobInformation(GPrintDriver& source) {
    MPersistent* from = source.settingsComposite(kJobOptionsId);
    MPersistent* to = settingsComposite(kJobOptionsId);
    if (from == nullptr || to == nullptr) {
        return;
    }
    for (const std::int32_t id : {0x3CF, 0x3E8, 0x3E7, 0x3EF, 0x3F0, 0x3FE, 0x46B}) {
        if (MPersistent* member = from->removeById(id)) {
            to->insert(member);
        }
    }
}

// Handles a paper size that the printer does not support by turning on fit to size with a
// substitute size. It returns without a change when the size has no system id or the printer
// supports it.
void GPrintDriver::applyFitToSizeFallback(MPersistent& set) {
    std::int16_t x = 0;
    // Both stay 0 when the set has no resolution composite. A composite that lacks one direction
    // gets 600 for it.
    std::int16_t y = 0;
    if (const MPersistent* resolution = set.findById(kResolutionId)) {
        x = y = kDefaultFitResolution;
        settingValue(resolution, kXResolutionId, x);
        settingValue(resolution, kYResolutionId, y);
    }
    std::int16_t orientation = 0;
    settingValue(&set, kOrientationId, orientation);
    std::int16_t paperSize = 1;
    settingValue(&set, kPaperSizeId, paperSize);
    std::int16_t systemId = 0;
    if (!mapDriverToSystemId(paperSize, systemId) ||
        supportsPaperSize(orientation, static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y),
                          true, systemId)) {
        return;
    }
    // The settings root takes no part in the answer of any driver class: only the paper size
    // is handed over.
    const std::int32_t target = passThroughValue(0, 0, 0, 0, paperSize);
    // An answer of 22 or 39 selects size 23, 44 selects 43 and other answers select 1.
    // changePresentValue adds no members, so these three changes reach only entries that the set
    // already has.
    changePresentValue(set, kSecondPaperSizeId,
                       target == 22 || target == 39 ? 23
                       : target == 44               ? 43
                                                    : 1);
    changePresentValue(set, kFitCompanionId, 1);
    changePresentValue(set, kFitToSizeId, 1);
    clearLayoutOptions(set);
}

// Puts layout options back to plain values, so they do not combine with fit to size. As the helper
// adds nothing, options absent from the set stay absent.
void GPrintDriver::clearLayoutOptions(MPersistent& set) {
    const auto change = [&set](std::int32_t id, std::int16_t value) {
        changePresentValue(set, id, value);
    };
    change(kPagesPerSheetId, 1);
    change(0x10D, 100);
    // Entry 0x125 keeps its value only when the printer has this capability entry with bit 0 set;
    // otherwise it goes to 0.
    const GCapabilities* keeps = printerCapabilities(0x87);
    if (keeps == nullptr || !keeps->isSet(0)) {
        change(0x125, 0);
    }
    change(kBookletId, 0);
}

// Finds the preset whose key equals the installed choice and puts copies of its members in place
// of the contents of the dither matrices composite. False means that nothing was changed.
bool GPrintDriver::applySettingPreset(GConfiguration& configuration) {
    const auto* presets =
        dynamic_cast<const MAssociationList*>(configuration.findById(kSettingPresetsId));
    std::int16_t choice = 0;
    if (presets == nullptr ||
        !settingValue(settingsComposite(kInstalledOptionsId), kSettingPresetChoiceId, choice)) {
        return false;
    }
    std::int16_t presetId = 0;
    bool found = false;
    std::unique_ptr<MPersistentIterator> entries = presets->createIterator();
    while (!found && entries != nullptr && entries->advance()) {
        const auto* association = dynamic_cast<const MPersistentAssociation*>(entries->current());
        std::int16_t key = 0;
        // Ends the search only when both key and value can be read; the same test fills presetId.
        // An entry with a matching key but an unreadable value is passed over.
        found = association != nullptr && attributeValue(association->key(), key) &&
                key == choice && attributeValue(association->value(), presetId);
    }
    MPersistent* target = found ? configuration.findById(kDitherMatricesId) : nullptr;
    // Held while the composite that holds it is cleared.
    const GCountedSmrtPtr<MPersistent> preset(findSetting(target, presetId));
    // Were the preset the target itself, clear would empty it before its members are copied.
    if (preset.isNull() || preset.get() == target) {
        return false;
    }
    target->clear();
    std::unique_ptr<MPersistentIterator> members = preset->createIterator();
    // The composites take no shared members: each receives a copy.
    while (members != nullptr && members->advance()) {
        if (const MPersistent* member = members->current()) {
            target->insert(member->deepCopy());
        }
    }
    return true;
}
