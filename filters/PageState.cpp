/*
 * Reads and rewrites the transform that places a page, in a state set or in a command's state, and
 * works out the transform that fits one paper's imageable area into another's. A filter's
 * transform is merged with a page's own through compose, whose argument is applied first, and
 * assignTransform writes the result into the existing object so that its attribute id survives. A
 * transform needed both in a set and in a bundle is copied for each. The placement arithmetic
 * narrows to 16 bits after each step.
 */
#include "filters/PageState.h"

#include "command/GCommand.h"
#include "command/GCommandComposite.h"
#include "command/GGraphicBundle.h"
#include "command/GNullCommand.h"
#include "foundation/GCountedSmrtPtr.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"

#include <algorithm>
#include <memory>

namespace {

// Keeps the low 16 bits, so a value out of range wraps: 40000 becomes -25536.
std::int16_t to16(std::int32_t value) {
    return static_cast<std::int16_t>(value);
}

// Half of the paper's leftover along one axis (an arithmetic shift of the 16-bit difference),
// at most what the scaled imageable extent leaves of the target's.
std::int16_t centring(std::int16_t targetPaper, std::int16_t pagePaper,
                      std::int16_t targetImageable, std::int16_t pageImageable, float scale) {
    // The shift rounds down, for a negative leftover too: 320 - 240 = 80 gives 40, but 240 - 243 =
    // -3 gives -2.
    const auto half =
        static_cast<std::int16_t>(to16(targetPaper - scaledDots(pagePaper, scale)) >> 1);
    const std::int16_t room = to16(targetImageable - scaledDots(pageImageable, scale));
    return std::min(half, room);
}

} // namespace

const GMedia* mediaOf(const MPersistent* set) {
    return kindCast<GMedia>(findSetting(set, kDefaultMediaId));
}

GTransformAttribute pageTransformOf(const GState& set, const GMedia& media) {
    if (const auto* own =
            kindCast<GTransformAttribute>(set.findByClassId(GTransformAttribute::kClassId))) {
        return *own;
    }
    return GTransformAttribute(0, media.imageableOrigin(), {1.0f, 1.0f});
}

void putPageTransform(GState& set, const GTransformAttribute& transform) {
    // The set keeps one transform: one under another attribute id would stay beside it.
    const MPersistent* old = set.findByClassId(GTransformAttribute::kClassId);
    // An old transform under id 0 is left to the insert below. The argument must not be the set's
    // own transform under another id, because that one is deleted before the copy is made.
    if (old != nullptr && old->objectId() != 0) {
        delete set.removeByClassId(GTransformAttribute::kClassId);
    }
    GTransformAttribute* put = transform.copy();
    put->setObjectId(0);
    set.insert(put);
}

void assignTransform(GTransformAttribute& transform, const GTransformAttribute& value) {
    transform.setAngle(value.angle());
    transform.setOrigin(value.origin());
    transform.setScale(value.scale());
    transform.setChangedFlag(1);
}

void composeCarriedTransform(GState& set, const GTransformAttribute& filter) {
    // The unique_ptr owns the transform while it is out of the set; release hands it back at the
    // insert.
    std::unique_ptr<MPersistent> found(set.removeByClassId(GTransformAttribute::kClassId));
    auto* own = kindCast<GTransformAttribute>(found.get());
    if (own == nullptr) {
        return;
    }
    assignTransform(*own, filter.compose(*own));
    set.insert(found.release());
}

void composeCarriedTransform(GCommand& command, const GTransformAttribute& filter) {
    GState* released = command.releaseState();
    if (released == nullptr) {
        return;
    }
    // The counted pointer holds the set while the command is without it, and lets go only after
    // adoptState has been given it.
    GCountedSmrtPtr<GState> set(released);
    composeCarriedTransform(*set, filter);
    command.adoptState(set.get());
}

GCommandPtr withPageTransform(GCommandPtr pageStart, const GTransformAttribute& filter,
                              ComposeOrder order) {
    GTransformAttribute* carried = nullptr;
    if (GState* set = pageStart->state()) {
        if (auto* own =
                kindCast<GTransformAttribute>(set->findByClassId(GTransformAttribute::kClassId))) {
            assignTransform(*own, order == ComposeOrder::FilterLast ? filter.compose(*own)
                                                                    : own->compose(filter));
            // Copied after the assignment, so that the bundle carries the composed value and not
            // the page's old one.
            carried = own->copy();
        } else {
            set->insert(filter.copy());
        }
    }
    // Reached without a state set as well as with a set that had no transform; in the second case
    // the set and the bundle each hold their own copy.
    if (carried == nullptr) {
        carried = filter.copy();
    }
    pageStart->ownData();
    auto* bundle = new GGraphicBundle();
    bundle->insert(carried);
    auto* result = new GCommandComposite(0);
    result->insert(pageStart.get());
    result->insert(new GNullCommand(bundle, 0));
    return GCommandPtr(result);
}

GPageArea pageAreaOf(const GMedia& media) {
    return {media.paperSize(), media.imageableSize(), media.imageableOrigin()};
}

std::optional<GTransformAttribute> fitIntoArea(const GPageArea& page, const GPageArea& target) {
    const GPoint& from = page.imageable;
    const GPoint& into = target.imageable;
    if (from.x <= 0 || from.y <= 0 || into.x <= 0 || into.y <= 0) {
        return std::nullopt;
    }
    // Compares the two ratios by cross-multiplying. From 100 x 200 into 300 x 400 this is 60000 >
    // 40000, so the heights decide, the scale is 400 / 200 = 2 and the scaled width takes 200 of
    // the 300.
    const bool heightsDecide = std::int32_t{into.x} * from.y > std::int32_t{into.y} * from.x;
    const float scale = heightsDecide ? static_cast<float>(into.y) / static_cast<float>(from.y)
                                      : static_cast<float>(into.x) / static_cast<float>(from.x);
    // Scaling moves the page's origin too, so its scaled value is subtracted: with scale 2 and
    // both origins at 10, the result is 10 - 20 = -10.
    std::int16_t x = to16(target.origin.x - scaledDots(page.origin.x, scale));
    std::int16_t y = to16(target.origin.y - scaledDots(page.origin.y, scale));
    // The deciding axis already fills the target's extent, so only the other one moves. In the
    // example, papers 120 and 320 wide leave 320 - 240 = 80; half of it, 40, is below the room of
    // 100, and x goes from -10 to 30.
    if (heightsDecide) {
        x = to16(x + centring(target.paper.x, page.paper.x, into.x, from.x, scale));
    } else {
        y = to16(y + centring(target.paper.y, page.paper.y, into.y, from.y, scale));
    }
    return GTransformAttribute(0, {x, y}, {scale, scale});
}
