// The PostScript handle on a font download state (GPSDLStateImp): clones share the body.
#pragma once

#include <cstdint>
#include <memory>

#include "fonts/GDLState.h"
#include "fonts/GFont.h"
#include "postscript/GPSDLStateImp.h"

class GPSDLState : public GDLState {
public:
    // A new body for the writer.
    explicit GPSDLState(MDownloadOwner* owner) : GDLState(new GPSDLStateImp(owner)) {}
    // A handle on an existing body.
    explicit GPSDLState(GPSDLStateImp* body) : GDLState(body) {}

    std::unique_ptr<GDLState> clone() const override {
        return std::make_unique<GPSDLState>(&psBody());
    }
    std::uint32_t fontSerial() { return psBody().fontSerial(); }
    std::int16_t resetFontSerials() { return GPSDLStateImp::resetFontSerials(); }
    std::uint16_t fontWord() const { return psBody().fontWord(); }
    void setFontWord(std::uint16_t word) { psBody().setFontWord(word); }
    // The font's state when it is this writer's kind, else null.
    static GPSDLState* of(const GFont& font) {
        return dynamic_cast<GPSDLState*>(font.downloadState());
    }
    GPSDLStateImp& psBody() const { return static_cast<GPSDLStateImp&>(body()); }
};
