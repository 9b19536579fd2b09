/*
 * Swaps the media on a page start for the printer's definition of it and derives a transform from
 * the two printable areas. The document start chooses the mode, clears the remembered media and
 * supplies the driver whose pool is searched, so it has to come before the pages. Page starts and
 * pageScale both go through updateMedia and share its result. In emulation mode the transform is
 * composed into the page's own, and commands without a case of their own go through
 * composeCarriedTransform.
 */
#include "filters/GEmulateMarginsFilter.h"

#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GPageStart.h"
#include "driver/MJobServices.h"
#include "filters/PageState.h"
#include "foundation/GCountedSmrtPtr.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "foundation/StoredValue.h"
#include "media/GMediaPool.h"

#include <algorithm>
#include <memory>

namespace {

// Arithmetic on 16-bit coordinates yields int, which has to be narrowed again for the points built
// below. Values are not clamped.
std::int16_t to16(std::int32_t value) {
    return static_cast<std::int16_t>(value);
}

} // namespace

GEmulateMarginsFilter::GEmulateMarginsFilter(std::string name, GState* defaultState,
                                             GConfiguration* configuration,
                                             std::int32_t attributeId)
    : GPeripheral(std::move(name), defaultState, configuration, attributeId, 0, 6, 2) {}

GEmulateMarginsFilter::~GEmulateMarginsFilter() = default;

GEmulateMarginsFilter* GEmulateMarginsFilter::newSpecies() const {
    return new GEmulateMarginsFilter();
}

GEmulateMarginsFilter* GEmulateMarginsFilter::copy() const {
    return new GEmulateMarginsFilter(*this);
}

bool GEmulateMarginsFilter::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GPeripheral::isKindOf(kindId);
}

std::uint32_t GEmulateMarginsFilter::binaryStoreSize() const {
    return GPeripheral::binaryStoreSize() + 4;
}

template <class In> bool GEmulateMarginsFilter::restoreFields(In& in) {
    std::uint32_t version = 0;
    // Any other version fails the restore before the fields of this class are touched.
    if (!stored::getU32(in, version) || version != kVersion) {
        return false;
    }
    mode_ = kEmulateMode;
    transform_ = GTransformAttribute();
    requestedMedia_ = GMedia();
    emulatedMedia_ = GMedia();
    return true;
}

bool GEmulateMarginsFilter::restoreGuts(KitBinaryFile& file) {
    return GPeripheral::restoreGuts(file) && restoreFields(file);
}
bool GEmulateMarginsFilter::restoreGuts(KitVIStream& stream) {
    return GPeripheral::restoreGuts(stream) && restoreFields(stream);
}
void GEmulateMarginsFilter::saveGuts(KitBinaryFile& file) const {
    GPeripheral::saveGuts(file);
    stored::putU32(file, kVersion);
}
void GEmulateMarginsFilter::saveGuts(KitVOStream& stream) const {
    GPeripheral::saveGuts(stream);
    stored::putU32(stream, kVersion);
}

GCommandPtr GEmulateMarginsFilter::filterCommand(GCommandPtr command) {
    if (command.isNull()) {
        return command;
    }
    switch (command->isA()) {
    case GDocumentStart::kClassId:
        return documentStart(std::move(command));
    case GPageStart::kClassId:
        return pageStart(std::move(command));
    case GDocumentEnd::kClassId:
        traits_ = kIdleTraits;
        return command;
    default:
        // From the document start until a media update computes another one, the transform is the
        // identity, so commands ahead of the first page are composed with the identity.
        if (mode_ == kEmulateMode) {
            composeCarriedTransform(*command, transform_);
        }
        return command;
    }
}

GCommandPtr GEmulateMarginsFilter::documentStart(GCommandPtr command) {
    driver_ = static_cast<GDocumentStart&>(*command).driver();
    mode_ = kEmulateMode;
    transform_ = GTransformAttribute();
    // Forgetting the last document's media keeps updateMedia from reusing a result that was looked
    // up through another driver's pool.
    requestedMedia_ = GMedia();
    emulatedMedia_ = GMedia();
    const GState* set = command->state();
    // This setting is tested first and so wins when both are 1. Emulation was already set as the
    // mode above, so only the layout-keeping branch has to change it.
    if (plainSettingValue(set, kUseConfigurationMediaId).value_or(0) == 1) {
        traits_ = kActiveTraits;
        symmetric_ = 1;
        activate();
    } else if (plainSettingValue(set, kCentredMediaId).value_or(0) == 1) {
        traits_ = kActiveTraits;
        mode_ = kKeepLayoutMode;
        activate();
    } else {
        traits_ = 0;
        deactivate();
    }
    return command;
}

GCommandPtr GEmulateMarginsFilter::pageStart(GCommandPtr command) {
    GState* released = command->releaseState();
    if (released == nullptr) {
        return command;
    }
    // Holds the set while it is edited. Both exits below give it back with adoptState; a return
    // without that would send the page on without its settings.
    GCountedSmrtPtr<GState> set(released);
    // A page without its media (before any, too) is passed as it came: the emulated media of
    // no page would be a default media of size 0.
    std::unique_ptr<MPersistent> removed(set->removeById(kDefaultMediaId));
    const GMedia* media = kindCast<GMedia>(removed.get());
    if (media == nullptr) {
        if (removed != nullptr) {
            // An object of another kind under this id goes back in, and the set takes over its
            // ownership.
            set->insert(removed.release());
        }
        command->adoptState(set.get());
        return command;
    }
    // Has to run before the copy below, because it settles which media is emulated. The removed
    // object is still owned here, so the reference stays valid.
    updateMedia(*media);
    GMedia* emulated = emulatedMedia_.copy();
    // A media from the pool brings its own object id. The copy gets the id under which the page's
    // media was removed, so that it takes that place in the set.
    emulated->setObjectId(kDefaultMediaId);
    set->insert(emulated);
    // The set already holds the emulated media here, so the requested one is passed along for
    // reading the page's transform.
    const GTransformAttribute page = pageTransformOf(*set, requestedMedia_);
    putPageTransform(*set, mode_ == kEmulateMode ? transform_.compose(page) : page);
    command->adoptState(set.get());
    return command;
}

std::optional<GMedia> GEmulateMarginsFilter::printerMedia(const GMedia& media) const {
    const auto* pool =
        driver_ != nullptr ? dynamic_cast<const GMediaPool*>(driver_->mediaPool()) : nullptr;
    if (pool == nullptr) {
        return std::nullopt;
    }
    // Sizes below 0x4000 are searched under their own id, and a miss gives null without trying the
    // custom template.
    if (media.sizeId() < kFirstCustomSize) {
        const GMedia* found = pool->findBySizeId(media.sizeId(), media.orientation(),
                                                 media.xResolution(), media.yResolution());
        if (found == nullptr) {
            return std::nullopt;
        }
        // Works on a copy, so that writing the page's media type does not alter the pool's entry.
        GMedia printer(*found);
        printer.setMediaType(media.mediaType());
        return printer;
    }
    // A custom paper keeps its size and takes the margins of the pool's custom template.
    const GMedia* custom = pool->findBySizeId(kCustomTemplateSize, media.orientation(),
                                              media.xResolution(), media.yResolution());
    if (custom == nullptr) {
        return std::nullopt;
    }
    const GPoint paper = media.paperSize();
    const GPoint templatePaper = custom->paperSize();
    const GPoint templateImageable = custom->imageableSize();
    // The template's two margins on an axis are taken off the custom paper as one sum. With a
    // template 1000 wide and 940 imageable, 60 is lost, so a paper 800 wide keeps 740.
    const GPoint imageable{to16(paper.x - to16(templatePaper.x - templateImageable.x)),
                           to16(paper.y - to16(templatePaper.y - templateImageable.y))};
    return GMedia(media.name(), paper, imageable, custom->imageableOrigin(), media.orientation(),
                  media.sizeId(), media.xResolution(), media.yResolution(), media.objectId(),
                  media.auxValue(), media.auxName().c_str(), media.mediaType().c_str());
}

void GEmulateMarginsFilter::updateMedia(const GMedia& media) {
    // An unchanged media keeps both the emulated media and the transform, so a scale query and a
    // page start with the same media cost one pool search.
    if (!media.differs(requestedMedia_)) {
        return;
    }
    requestedMedia_ = media;
    const std::optional<GMedia> printer = printerMedia(media);
    if (!printer) {
        // Without a printer definition the page keeps its own media. The transform goes back to
        // the identity, or the previous media's scaling would carry on.
        emulatedMedia_ = media;
        transform_ = GTransformAttribute();
        return;
    }
    emulatedMedia_ = *printer;
    // In layout keeping the transform stays the identity set at the document start. In emulation
    // an area that cannot be fitted gives the identity too.
    if (mode_ == kEmulateMode) {
        transform_ = emulationOf(requestedMedia_, emulatedMedia_).value_or(GTransformAttribute());
    }
}

std::optional<GTransformAttribute>
GEmulateMarginsFilter::emulationOf(const GMedia& requested, const GMedia& emulated) const {
    const GPoint paper = requested.paperSize();
    GPoint leading = emulated.imageableOrigin();
    GPoint trailing = emulated.lowerRightMargins();
    if (symmetric_ != 0) {
        // The larger margin of each axis goes on both sides. With 10 leading and 25 trailing on a
        // paper 600 wide, both become 25, which leaves a target 550 wide starting at 25.
        leading = trailing = {std::max(leading.x, trailing.x), std::max(leading.y, trailing.y)};
    }
    const GPageArea target{
        paper,
        {to16(paper.x - leading.x - trailing.x), to16(paper.y - leading.y - trailing.y)},
        leading};
    return fitIntoArea(pageAreaOf(requested), target);
}

GPageScale GEmulateMarginsFilter::pageScale(const MPersistent* settings,
                                            const MPersistent* pageSettings, std::int16_t,
                                            std::int16_t& flag) {
    // Tested before the media update, so a query that was already answered leaves the filter's
    // media and transform alone.
    if (flag == kScaleAnsweredFlag) {
        return {0.0f, 0.0f};
    }
    const GMedia* media = mediaOf(pageSettings);
    if (plainSettingValue(settings, kUseConfigurationMediaId).value_or(0) != 1 ||
        media == nullptr) {
        return {};
    }
    updateMedia(*media);
    return {transform_.scale().x, transform_.scale().y};
}
