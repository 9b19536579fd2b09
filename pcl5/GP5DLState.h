// The PCL 5 handle on a font download state (GP5DLStateImp): clones share the body, and the
// font ids, the block table and the split flag are the body's.
#pragma once

#include <cstdint>
#include <memory>

#include "fonts/GDLState.h"
#include "pcl5/GP5DLStateImp.h"

class GP5DLState : public GDLState {
public:
    // A new body for the writer.
    explicit GP5DLState(GPcl5e* owner) : GDLState(new GP5DLStateImp(owner)) {}
    // A handle on an existing body.
    explicit GP5DLState(GP5DLStateImp* body) : GDLState(body) {}

    std::unique_ptr<GDLState> clone() const override {
        return std::make_unique<GP5DLState>(&p5Body());
    }
    void setSplitFont() { p5Body().setSplitFont(); }
    void setBlockLoaded(std::uint16_t code) { p5Body().setBlockLoaded(code); }
    std::uint32_t fontId() { return p5Body().fontId(); }
    std::uint32_t blockFontId(std::uint16_t code) { return p5Body().blockFontId(code); }
    std::int16_t resetFontIds() { return GP5DLStateImp::resetFontIds(); }
    bool isBlockLoaded(std::uint16_t code) const { return p5Body().isBlockLoaded(code); }
    GP5DLStateImp& p5Body() const { return static_cast<GP5DLStateImp&>(body()); }
};
