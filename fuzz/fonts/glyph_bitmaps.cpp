// Emboldens an arbitrary glyph (width and height up to 255, any angle, em height and scales)
// and scales a kept glyph whose box and stored length need not agree by arbitrary factors.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "fonts/GBitmapFont.h"
#include "fonts/GBitmapFontManager95.h"
#include "fonts/GBitmapFontScaled.h"
#include "fonts/MFontServices.h"
#include "fuzz/support/FuzzInput.h"

namespace {
// Only the renderer is made; nothing else is asked of the services here.
class RendererServices : public MFontServices {
public:
    GBitmapFontManager* createBitmapFontManager() override { return new GBitmapFontManager95; }
    GFontMetrics* createFontMetrics() override { return nullptr; }
    GUnicodeMapper* createUnicodeMapper() override { return nullptr; }
    void ensureSemaphore(GSimpleSemaphore**) override {}
    OSVersion& osVersion(OSVersion& record) override { return record; }
    GPrintDriver* findPrintDriver(std::uint32_t) override { return nullptr; }
    std::uint32_t contextNumber(const GPrintDriver*) override { return 0; }
    GJobFontStore* jobFontStore(GPrintDriver*) override { return nullptr; }
};

// Reinterprets the 32 bits instead of converting the number, so NaN, infinities, denormals and
// negative values can all come out. For example, 0x3F800000 gives 1.0, not 1065353216.0.
float floatOf(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}
} // namespace

// The order of reads from the input is its layout, so moving or adding one gives saved inputs a
// different meaning. The services are made current before any font object is built.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    static RendererServices services;
    MFontServices::makeCurrent(&services);

    const std::uint8_t width = in.byte();
    const std::uint8_t height = in.byte();
    const float angle = floatOf(in.dword());
    const float xScale = floatOf(in.dword());
    const float yScale = floatOf(in.dword());
    const std::int16_t em = in.signedWord();
    // Bytes per row times rows. A height of 0 gives 0, and the emboldening is then skipped without
    // reading any bitmap bytes.
    const std::uint32_t glyphSize = GBitmapFontManager::rowBytes(width) * height;
    GBitmapFontManager95 renderer;
    if (glyphSize != 0) {
        auto* glyph = new std::uint8_t[glyphSize];
        const std::vector<std::uint8_t> bits = in.bytes(glyphSize);
        std::memcpy(glyph, bits.data(), glyphSize);
        // Braces evaluate their reads left to right, so the first word always fills the first
        // field. Width and height are at most 255 and fit the signed fields.
        GGlyphBox box{in.signedWord(), in.signedWord(), static_cast<std::int16_t>(width),
                      static_cast<std::int16_t>(height), 0};
        std::uint32_t bytes = glyphSize;
        std::unique_ptr<GDataBlock> out;
        renderer.embolden(glyph, width, height, angle, xScale, yScale, em, box, bytes, out);
    }

    GFontSignature signature;
    signature.height = em;
    GBitmapFont font(nullptr, signature, GFontTransform(), nullptr);
    GGlyphBox kept{in.signedWord(), in.signedWord(), in.signedWord(), in.signedWord(), 0};
    // The remainder keeps the length between 0 and 4095: a word of 5000 asks for 904 bytes.
    std::vector<std::uint8_t> stored = in.bytes(in.word() % 4096);
    // The block is built on the vector's own memory, so the vector is declared first and destroyed
    // after it.
    GDataBlock block(stored.data(), static_cast<std::uint32_t>(stored.size()), false);
    auto* body = kindCast<GBitmapFontImp>(font.body());
    if (body != nullptr && body->renderer() != nullptr && !stored.empty()) {
        body->renderer()->keepGlyph('A', block, kept);
    }
    const GBitmapFontScaled scaled(&font, floatOf(in.dword()), floatOf(in.dword()));
    GGlyphBox box;
    std::unique_ptr<GDataBlock> out;
    // Asks for the same code that was kept above. When nothing was kept, the request is still
    // made.
    scaled.glyphBitmap('A', 0, box, out);
    GFontSignature description;
    scaled.description(description);
    MFontServices::makeCurrent(nullptr);
    return 0;
}
