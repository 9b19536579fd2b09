/*
 * Shrinks and centres duplex pages so that opposite margins come out equal and front and back line
 * up. The document start checks for a duplex unit and the scaling setting, then resets the job's
 * state. Each page start settles the duplex mode, derives a transform from the page's media and
 * flips the side counter; later commands on the page are composed with that transform. The duplex
 * mode is shared state: page starts and scale queries both change it.
 */
#include "filters/GSymetricalDuplexFilter.h"

#include "command/GDocumentStart.h"
#include "command/GPageStart.h"
#include "driver/MJobServices.h"
#include "filters/PageState.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "foundation/StoredValue.h"
#include "media/GMedia.h"

#include <cmath>
#include <cstdlib>

namespace {

// 1 - |d| / extent, or 1 for a margin difference of 0.
float axisFactor(std::int32_t difference, std::int16_t extent) {
    if (difference == 0) {
        return 1.0f;
    }
    // Margins of 100 and 600 around an extent of 2000 differ by 500, giving 1 - 500 / 2000 = 0.75.
    // The extent must not be 0, which factorFor checks before calling.
    return 1.0f - static_cast<float>(std::abs(difference)) / static_cast<float>(extent);
}

// Half of what the scaled extent leaves of the paper, less the scaled near margin; the
// products are taken in double from the single-precision factor.
std::int16_t centredOrigin(std::int16_t paper, std::int16_t extent, std::int16_t margin,
                           float factor) {
    const double s = factor;
    // Paper 2700, extent 2000, near margin 100 and factor 0.75: the scaled extent is 1500, half
    // the rest is 600, and less the scaled margin of 75 the origin is 525. The area then starts at
    // 525 + 75 = 600 and leaves 600 on the far side as well.
    const double half = std::trunc((paper - extent * s) / 2.0);
    return static_cast<std::int16_t>(static_cast<std::int32_t>(half) -
                                     static_cast<std::int32_t>(std::trunc(margin * s)));
}

} // namespace

GSymetricalDuplexFilter::GSymetricalDuplexFilter(std::string name, GState* defaultState,
                                                 GConfiguration* configuration,
                                                 std::int32_t attributeId)
    : GPeripheral(std::move(name), defaultState, configuration, attributeId, 0, 6, 2) {}

GSymetricalDuplexFilter::~GSymetricalDuplexFilter() = default;

GSymetricalDuplexFilter* GSymetricalDuplexFilter::newSpecies() const {
    return new GSymetricalDuplexFilter();
}

GSymetricalDuplexFilter* GSymetricalDuplexFilter::copy() const {
    return new GSymetricalDuplexFilter(*this);
}

bool GSymetricalDuplexFilter::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GPeripheral::isKindOf(kindId);
}

std::uint32_t GSymetricalDuplexFilter::binaryStoreSize() const {
    return GPeripheral::binaryStoreSize() + 4;
}

template <class In> bool GSymetricalDuplexFilter::restoreFields(In& in) {
    std::uint32_t version = 0;
    if (!stored::getU32(in, version)) {
        return false;
    }
    if (version == kVersion) {
        pageTransform_ = GTransformAttribute();
        duplexMode_ = 0;
        scalingOff_ = 0;
        backSide_ = 0;
    }
    return true;
}

bool GSymetricalDuplexFilter::restoreGuts(KitBinaryFile& file) {
    return GPeripheral::restoreGuts(file) && restoreFields(file);
}
bool GSymetricalDuplexFilter::restoreGuts(KitVIStream& stream) {
    return GPeripheral::restoreGuts(stream) && restoreFields(stream);
}
void GSymetricalDuplexFilter::saveGuts(KitBinaryFile& file) const {
    GPeripheral::saveGuts(file);
    stored::putU32(file, kVersion);
}
void GSymetricalDuplexFilter::saveGuts(KitVOStream& stream) const {
    GPeripheral::saveGuts(stream);
    stored::putU32(stream, kVersion);
}

std::uint32_t GSymetricalDuplexFilter::pipelineTraits() const {
    // A scalingOff_ of 0 means that scaling is on.
    return scalingOff_ == 0 ? kScalingTraits : 0;
}

std::optional<float> GSymetricalDuplexFilter::factorFor(const GMedia& media) {
    const GPoint paper = media.paperSize();
    const GPoint area = media.imageableSize();
    const GPoint origin = media.imageableOrigin();
    // Custom sizes can hold anything: no factor without a paper and an imageable area.
    if (paper.x <= 0 || paper.y <= 0 || area.x <= 0 || area.y <= 0) {
        return std::nullopt;
    }
    // The far margins in 32 bits: large custom sizes would wrap in 16.
    const std::int32_t right = std::int32_t{paper.x} - area.x - origin.x;
    const std::int32_t bottom = std::int32_t{paper.y} - area.y - origin.y;
    // Far margin less near margin; the sign does not matter, as axisFactor takes the absolute
    // value.
    const float sx = axisFactor(right - origin.x, area.x);
    const float sy = axisFactor(bottom - origin.y, area.y);
    // The smaller factor serves both axes, which keeps the page's proportions and fits the tighter
    // axis. The other axis just gets wider equal margins.
    const float s = sx < sy ? sx : sy;
    // A margin difference as large as the extent gives 0 and a larger one a negative factor, which
    // would blank or flip the page.
    if (!std::isfinite(s) || s <= 0.0f) {
        return std::nullopt;
    }
    return s;
}

GTransformAttribute GSymetricalDuplexFilter::transformFor(const GMedia& media) {
    const std::optional<float> factor = factorFor(media);
    if (!factor) {
        // Without a usable factor the page keeps its size and place.
        return GTransformAttribute();
    }
    const GPoint paper = media.paperSize();
    const GPoint area = media.imageableSize();
    const GPoint origin = media.imageableOrigin();
    return GTransformAttribute(0,
                               {centredOrigin(paper.x, area.x, origin.x, *factor),
                                centredOrigin(paper.y, area.y, origin.y, *factor)},
                               {*factor, *factor});
}

bool GSymetricalDuplexFilter::transformIsIdentity() const {
    // Compared with a default-constructed transform, the same value that every reset assigns, so
    // exact equality is enough.
    const GTransformAttribute identity;
    return pageTransform_.angle() == identity.angle() &&
           pageTransform_.origin() == identity.origin() &&
           pageTransform_.scale() == identity.scale();
}

GCommandPtr GSymetricalDuplexFilter::filterCommand(GCommandPtr command) {
    if (command.isNull()) {
        return command;
    }
    switch (command->isA()) {
    case GDocumentStart::kClassId:
        documentStart(*command);
        return command;
    case GPageStart::kClassId:
        return pageStart(std::move(command));
    default:
        // Simplex pages and pages whose margins are already equal leave the command's transform
        // untouched.
        if (duplexMode_ != 0 && !transformIsIdentity()) {
            composeCarriedTransform(*command, pageTransform_);
        }
        return command;
    }
}

void GSymetricalDuplexFilter::documentStart(GCommand& start) {
    // The cast relies on filterCommand calling this only for the document start's class id.
    const MJobServices* driver = static_cast<GDocumentStart&>(start).driver();
    const GState* job = start.state();
    const std::optional<std::int16_t> unit =
        driver != nullptr ? plainSettingValue(driver->printerConfiguration(), kDuplexUnitId)
                          : std::nullopt;
    const std::optional<std::int16_t> scalingOff = plainSettingValue(job, kDuplexScalingId);
    // The scaling setting only has to be present: a non-zero value still activates the filter, but
    // pages then keep the identity transform.
    if (unit.value_or(0) == 0 || job == nullptr || !scalingOff) {
        deactivate();
        return;
    }
    // Nothing of an earlier job carries over: a job without 253 is simplex, its first page a
    // front side, and no command before its first page takes the last page's transform.
    pageTransform_ = GTransformAttribute();
    backSide_ = 0;
    duplexMode_ = plainSettingValue(job, kDuplexId).value_or(0);
    scalingOff_ = *scalingOff;
    activate();
}

GCommandPtr GSymetricalDuplexFilter::pageStart(GCommandPtr command) {
    // Reset before the early returns, so a page without settings or in simplex does not inherit
    // the last page's transform.
    pageTransform_ = GTransformAttribute();
    GState* set = command->state();
    if (set == nullptr) {
        backSide_ = 0;
        return command;
    }
    // A page may switch duplex on only on a front side, off on either.
    if (const std::optional<std::int16_t> duplex = plainSettingValue(set, kDuplexId);
        duplex && (*duplex == 0 || backSide_ == 0)) {
        // While backSide_ is 1, a non-zero duplex value is ignored and the sheet keeps the mode it
        // began with; 0 still takes effect.
        duplexMode_ = *duplex;
    }
    if (duplexMode_ == 0) {
        // A simplex page ends the sheet, so the next page counts as a front.
        backSide_ = 0;
        return command;
    }
    // A page without media keeps the identity.
    if (const GMedia* media = mediaOf(set); media != nullptr && scalingOff_ == 0) {
        pageTransform_ = transformFor(*media);
    }
    // From here the field describes the next page: after a first duplex page it is 1, after the
    // second 0 again.
    backSide_ = static_cast<std::int16_t>(1 - backSide_);

    return withPageTransform(std::move(command), pageTransform_, ComposeOrder::FilterLast);
}

GPageScale GSymetricalDuplexFilter::pageScale(const MPersistent* settings, const MPersistent*,
                                              std::int16_t, std::int16_t& flag) {
    if (flag == kScaleAnsweredFlag) {
        return {0.0f, 0.0f};
    }
    if (settings != nullptr && scalingOff_ == 0) {
        if (const std::optional<std::int16_t> duplex = plainSettingValue(settings, kDuplexId)) {
            // This outlasts the query: filterCommand reads the mode too, and a page start without
            // a duplex setting of its own goes on with it.
            duplexMode_ = *duplex;
        }
        if (const GMedia* media = mediaOf(settings); media != nullptr && duplexMode_ != 0) {
            // The same calculation transformFor uses, so the scale reported matches the one put
            // into the page.
            if (const std::optional<float> factor = factorFor(*media)) {
                return {*factor, *factor};
            }
        }
    }
    return {1.0f, 1.0f};
}
