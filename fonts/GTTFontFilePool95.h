// The font file pool of the Windows 9x driver: a realised font is the same font file as
// another when its face name (compared exactly), italic flag and weight are the same.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "fonts/GTTFontFilePool.h"

class GTTFontFileNode95 : public GTTFontFileNode {
public:
    GTTFontFileNode95(GTTFontFileImp* body, const platform::FontInfo& font);

    // Whether the node stands for the realised font.
    bool matches(const platform::FontInfo& font) const;

private:
    std::string face_;
    std::uint16_t italic_;
    std::uint16_t weight_;
};

class GTTFontFilePool95 : public GTTFontFilePool {
public:
    // Makes the body of a new font file under the key.
    using BodyCreator = GTTFontFileImp* (*)(std::uint32_t key);

    GTTFontFilePool95() = default;

    // The body creator of every pool, null for none (open then gives handles without a body).
    static void setBodyCreator(BodyCreator creator);
    static BodyCreator bodyCreator();

    std::unique_ptr<GTTFontFile> open(const platform::FontInfo& font) override;
};
