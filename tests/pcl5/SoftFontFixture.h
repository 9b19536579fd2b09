// A started PCL 5e writer with the font library set up for soft fonts: TrueType fonts from the
// builder (or any bytes) through the font-file double, and bitmap fonts whose glyphs come from
// a script (boxes and bytes as given, so that rows may disagree with the box). The font-id
// counter starts again at 1001 for every test.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "fonts/FontsClasses.h"
#include "fonts/GBitmapFont.h"
#include "fonts/GBitmapFontManager95.h"
#include "fonts/GBitmapFontScaled.h"
#include "fonts/GTTFont.h"
#include "fonts/GTTFontFilePool.h"
#include "fonts/GTTFontFilePool95.h"
#include "fonts/GTextString.h"
#include "fonts/TextEncoding.h"
#include "foundation/FoundationClasses.h"
#include "pcl5/GP5DLState.h"
#include "pcl5/GP5DLStatePool.h"
#include "tests/pcl5/Pcl5WriterFixture.h"
#include "tests/support/FontServicesDouble.h"
#include "tests/support/Pcl5FontReader.h"
#include "tests/support/Pcl5Reader.h"
#include "tests/support/TestFontKinds.h"
#include "tests/support/TrueTypeBuilder.h"
#include "tests/support/TrueTypeFileDouble.h"

// Glyphs by code: the box as given and the bytes as given; a code without a script has none.
class ScriptedGlyphs : public GBitmapFontManager95 {
public:
    struct Glyph {
        GGlyphBox box;
        std::vector<std::uint8_t> bytes;
    };
    // The map is static because the renderers are created by the font services, where a test has
    // no handle on them. It outlives each test, so the fixture clears it at both ends.
    static std::map<std::uint16_t, Glyph>& script() {
        static std::map<std::uint16_t, Glyph> glyphs;
        return glyphs;
    }

    std::uint32_t glyphBitmap(const platform::FontInfo*, std::uint16_t code, std::int16_t, GAngle,
                              std::int16_t, float, float, GGlyphBox& box,
                              std::unique_ptr<GDataBlock>& out, std::int16_t) override {
        auto found = script().find(code);
        // A script with a box but no bytes counts as no bitmap here, and the box is emptied too.
        // glyphBox still reports that same script's box and returns 1, so the two methods can
        // differ for one code.
        if (found == script().end() || found->second.bytes.empty()) {
            box = GGlyphBox();
            out = std::make_unique<GDataBlock>(nullptr, 0, true);
            return 0;
        }
        box = found->second.box;
        const std::vector<std::uint8_t>& bytes = found->second.bytes;
        // The block gets its own copy, so a later change to the script does not reach a bitmap
        // already handed out.
        auto* copy = new std::uint8_t[bytes.size()];
        std::memcpy(copy, bytes.data(), bytes.size());
        out = std::make_unique<GDataBlock>(copy, static_cast<std::uint32_t>(bytes.size()), true);
        return static_cast<std::uint32_t>(bytes.size());
    }
    std::int16_t glyphBox(const platform::FontInfo*, std::uint16_t code, GAngle,
                          GGlyphBox& box) override {
        auto found = script().find(code);
        box = found != script().end() ? found->second.box : GGlyphBox();
        return found != script().end() ? 1 : 0;
    }
};

// A text of one-byte codes.
inline GTextString textOf(const std::string& codes, std::int16_t encoding = kWesternEncoding) {
    // The length is held in 16 bits, so a text can have at most 65535 codes.
    GByteArray bytes(static_cast<std::uint16_t>(codes.size()));
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // The cast keeps codes above 127 as they are: a char of -28 becomes 228.
        bytes.setAt(static_cast<std::uint16_t>(i), static_cast<std::uint8_t>(codes[i]));
    }
    return GTextString(bytes, encoding);
}

// The span only views the string, which must outlive it; do not keep the span of a temporary.
inline std::span<const std::uint8_t> spanOf(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// Replaces the font file and glyph sources with doubles for the length of one test. A test picks
// font bytes with use() or fills the glyph script, starts the writer, sends text, and then reads
// the downloads from what was written.
class SoftFontTest : public Pcl5WriterTest {
protected:
    SoftFontTest() {
        registry.addRows(foundationClassRows());
        registry.addRows(fontsClassRows());
        registry.addRows(std::vector<KitClassRow>{TrueTypeFileDouble::classRow()});
        // The creator is static state of the pool class and would stay in force for later tests,
        // so the destructor puts the earlier one back.
        GTTFontFilePool95::setBodyCreator(
            [](std::uint32_t key) -> GTTFontFileImp* { return new TrueTypeFileDouble(key); });
        services.rendererMaker = []() -> GBitmapFontManager* { return new ScriptedGlyphs; };
        ScriptedGlyphs::script().clear();
        use(truetype_test::TrueTypeBuilder::sample());
        GTTFontFilePool::createGlobalPool();
        GP5DLStateImp::resetFontIds();
    }
    ~SoftFontTest() override {
        // The writer is a member of the base class and would otherwise be destroyed after the
        // registry, the services and the font info declared here. Releasing it first lets its
        // cleanup run while they still exist.
        writer.reset();
        GTTFontFilePool95::setBodyCreator(previousCreator);
        ScriptedGlyphs::script().clear();
    }

    // A writer with or without the large-font capability, its job started.
    void startSoftFontWriter(bool large) {
        // Without the capability the configuration is empty, so the writer sees the large-font bit
        // as absent and not as a set with the bit off.
        startWriter(large ? std::vector<MPersistent*>{capabilities({GPcl5e::kLargeFontBit})}
                          : std::vector<MPersistent*>{});
    }

    static void use(const truetype_test::TrueTypeBuilder& font) {
        TrueTypeFileDouble::useFont(font.bytes());
    }
    static void use(std::vector<std::uint8_t> bytes) {
        TrueTypeFileDouble::useFont(std::move(bytes));
    }

    static GFontSignature signatureOf(const std::string& face, std::int16_t height) {
        // Starts from the shared test signature and replaces only the face, height and encoding,
        // so two fonts made here differ just in what the test passes.
        GFontSignature signature = testSignature();
        signature.faceName = face;
        signature.height = height;
        signature.encoding = kWesternEncoding;
        return signature;
    }
    std::unique_ptr<GTTFont> trueTypeFont(const std::string& face = "Test Sans",
                                          std::int16_t height = 34) {
        return std::make_unique<GTTFont>(&info, signatureOf(face, height), GFontTransform(),
                                         nullptr);
    }
    std::unique_ptr<GBitmapFont> bitmapFont(const std::string& face = "Test Bitmap",
                                            std::int16_t height = 34) {
        return std::make_unique<GBitmapFont>(&info, signatureOf(face, height), GFontTransform(),
                                             nullptr);
    }
    // Needs a started writer: the pointer is null until startWriter has run.
    GDLStatePool& pool() { return *writer->downloadStatePool(); }

    // The items of the bytes, which must read strictly.
    static Pcl5Job readStrictly(const std::string& bytes) {
        Pcl5Job job = readPcl5(spanOf(bytes));
        // A failed check does not stop the test, so the job is returned even when reading broke
        // off; look at the first reported error before later mismatches.
        EXPECT_TRUE(job.ok()) << job.error << " at " << job.errorOffset;
        return job;
    }
    // The data of every command of that name, in order.
    static std::vector<std::vector<std::uint8_t>> dataOf(const Pcl5Job& job,
                                                         const std::string& name) {
        std::vector<std::vector<std::uint8_t>> found;
        for (const Pcl5Item& item : job.items) {
            // A matching command without data adds an empty entry, so the positions in the result
            // still follow the order of the commands.
            if (item.kind == Pcl5Item::Kind::Command && item.name == name) {
                found.push_back(item.data);
            }
        }
        return found;
    }

    KitClassRegistry registry;
    // Declared after the registry it refers to, so it is destroyed first and never outlasts it.
    KitClassRegistry::Scope scope{registry};
    FontServicesDouble services;
    // Member initializers run before the constructor body, so this holds the creator that was in
    // force before the fixture installed its own.
    GTTFontFilePool95::BodyCreator previousCreator = GTTFontFilePool95::bodyCreator();
    FontInfoImage image{"Sample"};
    platform::FontInfo info = image.info();
};
