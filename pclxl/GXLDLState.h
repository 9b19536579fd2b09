// The PCL XL handle on a font download state (GXLDLStateImp): clones share the body, and the
// vertical-metrics flag and the sent glyphs are the body's.
#pragma once

#include <cstdint>
#include <memory>

#include "fonts/GDLState.h"
#include "pclxl/GXLDLStateImp.h"

class GXLDLState : public GDLState {
public:
    // A new body for the writer.
    explicit GXLDLState(MDownloadOwner* owner) : GDLState(new GXLDLStateImp(owner)) {}
    // A handle on an existing body.
    explicit GXLDLState(GXLDLStateImp* body) : GDLState(body) {}

    std::unique_ptr<GDLState> clone() const override {
        return std::make_unique<GXLDLState>(&xlBody());
    }
    void setVerticalMetrics(std::uint16_t flag) { xlBody().setVerticalMetrics(flag); }
    std::uint16_t verticalMetrics() const { return xlBody().verticalMetrics(); }
    GXLDLStateImp& xlBody() const { return static_cast<GXLDLStateImp&>(body()); }
};
