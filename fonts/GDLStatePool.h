// A writer's pool of font download states: what it downloaded to the printer during the job,
// in the order the states were added. Each entry keeps the pool's own handle with copies of
// the font's signature and transform records as they were when it was added, the key that the
// writer's findState compares with a font that asks. Destroying the pool marks its states
// stale (a font still holding one finds that it is no longer in use) and neither credits
// memory nor deletes fonts on the printer: the budget is reset at the next job.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fonts/GDLState.h"
#include "fonts/GFontSignature.h"
#include "fonts/GFontTransform.h"

class GFont;

class GDLStatePool {
public:
    struct Node {
        std::unique_ptr<GDLState> state;
        GFontSignature signature;
        GFontTransform transform;
    };

    GDLStatePool() = default;
    GDLStatePool(const GDLStatePool&) = delete;
    GDLStatePool& operator=(const GDLStatePool&) = delete;

    // The operations in their fixed order.
    virtual ~GDLStatePool();
    virtual std::uint32_t totalDownloadedBytes() const;
    // The writer's matching rule: on a match it records a clone of the matching state in the
    // font and answers that handle (the font's); null when nothing matches.
    virtual GDLState* findState(GFont& font) = 0;
    // Appends an entry that owns the handle.
    virtual void addState(const GFontSignature& signature, const GFontTransform& transform,
                          std::unique_ptr<GDLState> state);
    // Releases the downloaded font used longest ago (the earliest added among equal uses) and
    // answers the bytes it freed, 0 when no downloaded font holds memory. Its entry stays.
    virtual std::uint32_t evictOne();
    // Releases every state in order; the entries stay.
    virtual void releaseAll();

    const std::vector<Node>& nodes() const { return nodes_; }

protected:
    // The writers' common rule. The wanted type: printer-resident when the font's render
    // flags have bit 2, else TrueType for a TrueType font, else bitmap. A candidate has the
    // font's face (byte for byte), italic, weight and encoding and the wanted type; it matches
    // when it is a TrueType download of the same vertical writing (any size, angle or scale),
    // a resident font whose description (the state's font reference) is of scalable kind 1,
    // or else when height, requested italic and weight, vertical writing, angle and both
    // scales are equal (a bitmap download needs the font's bitmap bit too). A writer's own
    // TrueType rule, when given, must hold too (entry's transform, then the font's). The
    // first match's clone becomes the font's download state and is answered; null without a
    // match.
    using TrueTypeRule = bool (*)(const GFontTransform& entry, const GFontTransform& font);
    GDLState* findByFontKeys(GFont& font, TrueTypeRule trueTypeRule = nullptr);

private:
    std::vector<Node> nodes_;
};
