// The bitmap glyph renderer: emboldening a 64 x 64 glyph at 0 and at 30 degrees, a kept glyph
// answered from the glyph cache, and a 2 x 2 scaled copy of a kept 64 x 64 glyph.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>

#include "fonts/GBitmapFont.h"
#include "fonts/GBitmapFontManager95.h"
#include "fonts/GBitmapFontScaled.h"
#include "tests/support/FontServicesDouble.h"

namespace {

// Times the glyph renderer on one made-up glyph of one bit per pixel, 8 bytes a row and 512 bytes
// in all. The embolden case draws a fresh ring on each pass, while the other two store a ring
// under 'A' before the loop and then keep asking for that code, so storing must come first.
constexpr std::uint32_t kSide = 64;
constexpr std::uint32_t kRowBytes = kSide / 8;

// A ring: a glyph with edges in every direction.
std::uint8_t* newRing() {
    // The parentheses zero the array, which the loop needs because it only sets bits. The caller
    // receives the raw array.
    auto* bits = new std::uint8_t[kRowBytes * kSide]();
    for (std::uint32_t r = 0; r < kSide; ++r) {
        for (std::uint32_t c = 0; c < kSide; ++c) {
            const int x = int(c) - 32, y = int(r) - 32, d = x * x + y * y;
            // Inks the points between radius 20 and 30 around (32, 32). Row 32, column 10 gives d
            // = 484, so it sets mask 0x20 in byte 257, the leftmost pixel being the high bit.
            if (d < 900 && d > 400) {
                bits[r * kRowBytes + c / 8] |= static_cast<std::uint8_t>(0x80 >> (c % 8));
            }
        }
    }
    return bits;
}

void GlyphBitmapsEmbolden(benchmark::State& state) {
    GBitmapFontManager95 renderer;
    const auto angle = static_cast<float>(state.range(0));
    for (auto _ : state) {
        // Box and size are set afresh on each pass, so nothing done to them carries over. Drawing
        // the ring is part of the measured time.
        GGlyphBox box{0, 64, 64, 64, 64};
        std::uint32_t size = kRowBytes * kSide;
        std::unique_ptr<GDataBlock> out;
        renderer.embolden(newRing(), 64, 64, angle, 1.0f, 1.0f, 100, box, size, out);
        benchmark::DoNotOptimize(out->data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GlyphBitmapsEmbolden)->Arg(0)->Arg(30);

void GlyphBitmapsKeptGlyph(benchmark::State& state) {
    GBitmapFontManager95 renderer;
    std::unique_ptr<std::uint8_t[]> ring(newRing());
    // The false leaves the bits with ring, which frees them after block is gone.
    GDataBlock block(ring.get(), kRowBytes * kSide, false);
    renderer.keepGlyph('A', block, {0, 64, 64, 64, 64});
    for (auto _ : state) {
        GGlyphBox box;
        std::unique_ptr<GDataBlock> out;
        benchmark::DoNotOptimize(
            renderer.glyphBitmap(nullptr, 'A', 0, 0.0f, 100, 1.0f, 1.0f, box, out, 1));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GlyphBitmapsKeptGlyph);

void GlyphBitmapsScaledTwice(benchmark::State& state) {
    FontServicesDouble services;
    // Must be set before the font is asked for its renderer below.
    services.rendererMaker = []() -> GBitmapFontManager* { return new GBitmapFontManager95; };
    GFontSignature signature;
    signature.height = 64;
    GBitmapFont font(nullptr, signature, GFontTransform(), nullptr);
    std::unique_ptr<std::uint8_t[]> ring(newRing());
    GDataBlock block(ring.get(), kRowBytes * kSide, false);
    // Stored in the font's own renderer, since the scaled font is built on that font and not on a
    // renderer of its own.
    kindCast<GBitmapFontImp>(font.body())->renderer()->keepGlyph('A', block, {0, 64, 64, 64, 64});
    const GBitmapFontScaled scaled(&font, 2.0f, 2.0f);
    for (auto _ : state) {
        GGlyphBox box;
        std::unique_ptr<GDataBlock> out;
        benchmark::DoNotOptimize(scaled.glyphBitmap('A', 0, box, out));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GlyphBitmapsScaledTwice);

} // namespace
