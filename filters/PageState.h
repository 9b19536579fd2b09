// What the page filters that move or scale pages share: the media of a state set, the page
// transform of a page set, the transform a command carries composed with a filter's, and one
// page's imageable area scaled and placed into another's.
#pragma once

#include <cstdint>
#include <optional>

#include "command/GState.h"
#include "command/RestoredObject.h"
#include "foundation/GPoint.h"
#include "foundation/GTransformAttribute.h"
#include "media/GMedia.h"

class GCommand;

// The page-scale flag of a page that a filter has answered for: the others answer (0, 0).
inline constexpr std::int16_t kScaleAnsweredFlag = 3;

// The media member (259) of the set as a GMedia, or null.
const GMedia* mediaOf(const MPersistent* set);

// The set's first transform, or the one of a page without its own: scale 1 x 1 at the media's
// imageable origin, angle 0.
GTransformAttribute pageTransformOf(const GState& set, const GMedia& media);

// A copy of the transform becomes the set's page transform (attribute id 0), in place of the
// set's first transform.
void putPageTransform(GState& set, const GTransformAttribute& transform);

// The transform takes the value's angle, origin and scale, keeps its attribute id and is marked
// changed.
void assignTransform(GTransformAttribute& transform, const GTransformAttribute& value);

// The set's first transform, when there is one, takes the value of the filter's transform
// composed with it (its own applied first) and goes to the end of the set.
void composeCarriedTransform(GState& set, const GTransformAttribute& filter);
// The same on the state set of the command, which is taken out and adopted again.
void composeCarriedTransform(GCommand& command, const GTransformAttribute& filter);

// Which of the two a composition applies first: the filter's transform or the page's own.
enum class ComposeOrder { FilterFirst, FilterLast };

// A composite of the page start and a null command (object id 0) whose graphic state holds the
// page's transform: the page set's first transform composed with the filter's in that order,
// or a copy of the filter's inserted into a page set without one.
GCommandPtr withPageTransform(GCommandPtr pageStart, const GTransformAttribute& filter,
                              ComposeOrder order);

// A paper as the area computations see it: the sheet, the imageable area and its origin.
struct GPageArea {
    GPoint paper;
    GPoint imageable;
    GPoint origin;
};
GPageArea pageAreaOf(const GMedia& media);

// The transform (angle 0) that scales the page's imageable area by one factor into the
// target's and puts the page's imageable origin on the target's. The smaller ratio of the
// imageable extents decides (a tie takes the widths); along the other axis the area moves by
// half of the paper's leftover, but not so far that it leaves the target's imageable area.
// Products compare in 32 bits, lengths are 16-bit and truncated toward zero. Null when an
// imageable extent of either is 0 or negative (no factor, or one that would blank or flip).
std::optional<GTransformAttribute> fitIntoArea(const GPageArea& page, const GPageArea& target);

// Reads a media object into the field; an object that is no GMedia (or none) leaves the field
// as it was. False when the read failed.
template <class In> bool restoreMedia(In& in, GMedia& field) {
    bool created = false;
    MPersistent* object = restorePersistent(in, &created);
    if (in.failed()) {
        return false;
    }
    offerRestored(in, object, created, [&field](MPersistent* read) {
        if (const GMedia* media = kindCast<GMedia>(read)) {
            field = *media;
        }
    });
    return true;
}
