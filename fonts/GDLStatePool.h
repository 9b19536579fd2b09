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

private:
    std::vector<Node> nodes_;
};
