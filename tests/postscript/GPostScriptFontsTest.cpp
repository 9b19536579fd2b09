// Font download state of the PostScript writer: download names and font numbers across jobs,
// the compact mapper's subfont codes, the table of defined subfonts, which state serves a
// font, releases, and printer-resident fonts with their matcher and charges.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "fonts/GDeviceFontDescription.h"
#include "fonts/GDeviceFontList.h"
#include "fonts/TextEncoding.h"
#include "postscript/GPSCompactMapper.h"
#include "postscript/GPSDLState.h"
#include "postscript/GPSDLStatePool.h"
#include "tests/postscript/PostScriptWriterFixture.h"
#include "tests/support/TestFontKinds.h"

namespace {

// Core flag under which a font that has both TrueType and bitmap kinds gets a bitmap download
// state. It is set between two jobs, before the document start that is to follow it.
constexpr std::uint32_t kForceBitmaps = 0x40000000;

// Every test starts with a running writer, because the constructor calls startWriter(). Tests that
// need a second job on the same writer send the end and a new document start themselves, which
// keeps what the writer carries from job to job, such as the running font number.
class PSFontStateTest : public PostScriptWriterTest {
protected:
    PSFontStateTest() { startWriter(); }

    // A font of the test signature with the face, height and kinds.
    static std::unique_ptr<TestFont> font(const std::string& face, std::int16_t height = 34,
                                          std::uint16_t kinds = GFont::kBitmapFont,
                                          GFontTransform transform = GFontTransform()) {
        // Starts from the shared test signature, so two fonts made here differ only in the face,
        // height, kinds and transform passed in. The pool tests depend on that: a match or a miss
        // can then be put down to the one value that was changed.
        GFontSignature signature = testSignature();
        signature.faceName = face;
        signature.height = height;
        auto* body = new TestFontImp(nullptr, signature, transform);
        body->type = kinds;
        return std::make_unique<TestFont>(body, nullptr);
    }
    // The cast is unchecked and the pointer is dereferenced at once, so the writer must already
    // hold a pool and it must be a GPSDLStatePool. The pool is asked for anew on each call, so a
    // restarted writer is followed.
    GPSDLStatePool& pool() { return *static_cast<GPSDLStatePool*>(writer->downloadStatePool()); }
    // The 2 is the download encoding that the state later returns from encoding().
    GPSDLState* create(GFont& f) { return writer->createDownloadState(f, 2, kWesternEncoding); }
    // Each call creates a state and so uses up one font number. The font lives only until the
    // return; the name is handed back as a string of its own.
    std::string nameOf(const std::string& face) {
        auto f = font(face);
        return create(*f)->name();
    }
};

TEST_F(PSFontStateTest, FontNumbersRunOnAcrossJobsUntilAnAbort) {
    // A name is the font number, then BM for bitmap or TT for TrueType, then the face.
    EXPECT_EQ(nameOf("Sans"), "0BMSans");
    EXPECT_EQ(nameOf("Serif"), "1BMSerif");
    // An ordinary job end does not reset the count: two fonts took 0 and 1, so Sans comes back as
    // 2 in the next job. Only after the abort below does it start again at 0.
    ASSERT_EQ(sendEnd(), 0);
    ASSERT_EQ(send(documentStart()), 0);
    EXPECT_EQ(nameOf("Sans"), "2BMSans");
    ASSERT_EQ(send(GCommandPtr(new GJobAbort())), 0);
    ASSERT_EQ(send(documentStart()), 0);
    EXPECT_EQ(nameOf("Sans"), "0BMSans");

    struct Case {
        const char* name;
        std::int32_t number;
    };
    const Case cases[] = {{"12ab", 12},
                          {"a12", 0},
                          {"", 0},
                          {"1234TTFace", 1234},
                          // Digits past the 31st character do not count.
                          {"0000000000000000000000000000001", 1},
                          {"00000000000000000000000000000001", 0}};
    // fontNumber reads the leading decimal digits and gives 0 when there are none, so 0 is also
    // the answer for a name without a number. In the last two cases the 1 is the 31st character
    // and counts, then the 32nd and is dropped, which leaves only zeros.
    for (const Case& c : cases) {
        EXPECT_EQ(GPostScript::fontNumber(c.name), c.number) << c.name;
    }
}

TEST_F(PSFontStateTest, KindsFollowTheFontAndTheDownloadMode) {
    // With both kinds present the TrueType outline wins, as the TT in the name shows; the
    // force-bitmap job at the end of this test turns that round.
    auto trueType = font("Outline", 34, GFont::kTrueTypeFont | GFont::kBitmapFont);
    GPSDLState* state = create(*trueType);
    EXPECT_EQ(state->name(), "0TTOutline");
    EXPECT_EQ(state->type(), GDLStateImp::kDownloadedTrueTypeFont);
    EXPECT_EQ(state->encoding(), 2);
    EXPECT_EQ(trueType->downloadState(), state);
    EXPECT_EQ(writer->trueTypeDownloadMode(), 2); // 1 becomes 2 for the rest of the job
    ASSERT_EQ(pool().nodes().size(), 1u);
    // The pool holds its own state object, so the two are compared by the address of the body they
    // share and not by their own addresses.
    EXPECT_EQ(&pool().nodes()[0].state->body(), &state->body());
    // Creating the first TrueType state also creates the subfont table, which a freshly started
    // writer does not have.
    EXPECT_TRUE(writer->fontDefinitions().hasSubfontTable());

    // A font with neither kind cannot be downloaded, so callers of createDownloadState must expect
    // null.
    auto none = font("None", 34, 0);
    EXPECT_EQ(create(*none), nullptr);

    // Type 42 in mode 8; such states are not found through the pool.
    ASSERT_EQ(sendEnd(), 0);
    ASSERT_EQ(send(documentStart({new GValueAttribute(0, kTrueTypeDownloadId)})), 0);
    ASSERT_EQ(writer->trueTypeDownloadMode(), 8);
    auto whole = font("Whole", 34, GFont::kTrueTypeFont);
    EXPECT_EQ(create(*whole)->type(), GPostScript::kType42Font);
    // Face, height and kind equal those of the font before, so only the mode can keep this lookup
    // from finding its state.
    auto again = font("Whole", 34, GFont::kTrueTypeFont);
    EXPECT_EQ(pool().findState(*again), nullptr);

    // Force-bitmap: TrueType goes as Type 3 bitmaps.
    ASSERT_EQ(sendEnd(), 0);
    core.setFlags(kForceBitmaps);
    ASSERT_EQ(send(documentStart()), 0);
    auto forced = font("Outline", 34, GFont::kTrueTypeFont | GFont::kBitmapFont);
    EXPECT_EQ(create(*forced)->type(), GDLStateImp::kDownloadedBitmapFont);
    // Text encodings 1 and 23 are both downloaded under 2, while 24 keeps its own number.
    EXPECT_EQ(GPostScript::downloadEncodingFor(1), 2);
    EXPECT_EQ(GPostScript::downloadEncodingFor(23), 2);
    EXPECT_EQ(GPostScript::downloadEncodingFor(24), 24);
}

// For TrueType the height never decides, since one outline serves all sizes. The angle decides
// only in plain mode 2: mode 4 ignores it, and so does 0x10002, whose low word is also 2, so the
// whole mode word has to be looked at. Bitmaps are made for one size and need an equal height.
// Faces are compared with their case.
TEST_F(PSFontStateTest, PoolMatchesByKindAndModeWord) {
    const std::uint16_t tt = GFont::kTrueTypeFont | GFont::kBitmapFont;
    struct Case {
        const char* what;
        std::uint32_t modeFlags;
        std::uint16_t kinds;
        std::string face;
        std::int16_t height;
        float angle;
        bool shares;
    };
    const Case cases[] = {
        {"TrueType, other height, mode 0x10002", 0x10002, tt, "Face", 20, 0, true},
        {"TrueType, other angle, mode 0x10002", 0x10002, tt, "Face", 20, 90, true},
        {"TrueType, same angle, mode 2", 2, tt, "Face", 20, 0, true},
        {"TrueType, other angle, mode 2", 2, tt, "Face", 20, 90, false},
        {"TrueType, other angle, mode 4", 4, tt, "Face", 20, 90, true},
        {"TrueType, face in other case", 0x10002, tt, "face", 34, 0, false},
        {"bitmap, same size", 2, GFont::kBitmapFont, "Face", 34, 0, true},
        {"bitmap, other height", 2, GFont::kBitmapFont, "Face", 20, 0, false},
    };
    for (const Case& c : cases) {
        // Started again for each case, so that a state left by one case cannot answer the lookup
        // of the next.
        startWriter();
        GFontTransform stored;
        stored.modeFlags = c.modeFlags;
        auto first = font("Face", 34, c.kinds, stored);
        GPSDLState* state = create(*first);
        // The second font is asked for with the same mode flags as the stored one; only its angle
        // may differ.
        GFontTransform asked = stored;
        asked.escapement = c.angle;
        auto second = font(c.face, c.height, c.kinds, asked);
        GDLState* found = pool().findState(*second);
        ASSERT_EQ(found != nullptr, c.shares) << c.what;
        if (found != nullptr) {
            EXPECT_EQ(&found->body(), &state->body()) << c.what;
            // A successful lookup also attaches the state to the font that was asked about.
            EXPECT_EQ(second->downloadState(), found) << c.what;
        }
    }
}

TEST_F(PSFontStateTest, MapperGivesEachSubfontCodes33To255) {
    GPSCompactMapper mapper;
    // A mapped value is the subfont number times 256 plus a code. 255 stays in subfont 0; the
    // first code above it gets 256 + 33 = 289, and asking again gives the same answer without
    // using up another code.
    EXPECT_EQ(mapper.map(255), 255);
    EXPECT_EQ(mapper.map(0x4E00), 289);
    EXPECT_EQ(mapper.map(0x4E00), 289);
    std::uint16_t code = 0;
    // These 222 codes and 0x4E00 fill the 223 places from 33 to 255 of subfont 1. The last lands
    // on 256 + 255 = 511, so the next new code opens subfont 2 at 512 + 33 = 545.
    for (std::uint16_t i = 2; i <= 223; ++i) {
        code = mapper.map(static_cast<std::uint16_t>(0x4E00 + i));
    }
    EXPECT_EQ(code, 511);
    EXPECT_EQ(mapper.map(0x3000), 545);

    // Past every subfont's codes further codes share one code of the last subfont.
    GPSCompactMapper full;
    std::set<std::uint16_t> given;
    // 255 subfonts of 223 codes make 56865 places. Counting from 256, the last code is 57120,
    // which still fits the 16-bit argument.
    for (std::uint32_t c = 256; c < 256 + 255 * 223; ++c) {
        const std::uint16_t mapped = full.map(static_cast<std::uint16_t>(c));
        ASSERT_GE(mapped & 0xFF, 33u) << c;
        given.insert(mapped);
    }
    // As many different results as codes given: no two characters share a place before the mapper
    // is full.
    EXPECT_EQ(given.size(), 255u * 223u);
    EXPECT_EQ(given.count(GPSCompactMapper::kOverflowCode), 0u);
    // 60000 and 60001 lie past the range used above, so both are new to the full mapper. After
    // clear() the same 60001 gets the first place again.
    EXPECT_EQ(full.map(60000), GPSCompactMapper::kOverflowCode);
    EXPECT_EQ(full.map(60001), GPSCompactMapper::kOverflowCode);
    full.clear();
    EXPECT_EQ(full.map(60001), 289);
}

TEST_F(PSFontStateTest, SubfontTableRecordsEveryFontNumber) {
    writer->fontDefinitions().markSubfontDefined(600, 3); // no table yet: nothing recorded
    EXPECT_FALSE(writer->fontDefinitions().isSubfontDefined(600, 3));
    ASSERT_EQ(writer->fontDefinitions().createSubfontTable(), 1);
    writer->fontDefinitions().markSubfontDefined(600, 3);
    // 255 is the highest subfont the mapper gives out, and 600 shows that font numbers may go past
    // 255.
    writer->fontDefinitions().markSubfontDefined(0, 255);
    EXPECT_TRUE(writer->fontDefinitions().isSubfontDefined(600, 3));
    EXPECT_TRUE(writer->fontDefinitions().isSubfontDefined(0, 255));
    EXPECT_FALSE(writer->fontDefinitions().isSubfontDefined(600, 2));
    EXPECT_FALSE(writer->fontDefinitions().isSubfontDefined(601, 3));
    // A negative font number is answered with false, like any font that was not recorded.
    EXPECT_FALSE(writer->fontDefinitions().isSubfontDefined(-1, 3));
    writer->fontDefinitions().clearFontDefinitions(600);
    EXPECT_FALSE(writer->fontDefinitions().isSubfontDefined(600, 3));
    EXPECT_TRUE(writer->fontDefinitions().isSubfontDefined(0, 255));
    ASSERT_EQ(sendEnd(), 0); // freed at job end
    EXPECT_FALSE(writer->fontDefinitions().isSubfontDefined(0, 255));
}

TEST_F(PSFontStateTest, ReleaseCreditsTheBudgetAndKeepsTheCodes) {
    auto f = font("Face");
    GPSDLState* state = create(*f);
    // Read after the state exists, so the differences below come from the 5000 bytes alone.
    // addDownloadedBytes both records them on the state and takes them from the budget.
    const std::uint32_t before = writer->memoryBudget().available();
    state->addDownloadedBytes(5000);
    state->addCharacterCount(2);
    state->addDownloadedCharacter('A');
    // The first call assigns the serial and the second returns the same one; releasing sets it
    // back to 0.
    EXPECT_EQ(state->fontSerial(), 1u);
    EXPECT_EQ(state->fontSerial(), 1u);
    EXPECT_EQ(writer->memoryBudget().available(), before - 5000);
    pool().markEncodingSent(4);
    // Takes the output so far, so that the empty result further down proves that the eviction
    // itself writes nothing.
    written();
    EXPECT_EQ(pool().evictOne(), 5000u);
    EXPECT_EQ(writer->memoryBudget().available(), before);
    EXPECT_EQ(state->downloadedBytes(), 0u);
    EXPECT_EQ(state->characterCount(), 0);
    // The record of downloaded characters outlives the release although bytes and count go to 0.
    // The encoding mark also survives evictOne and is dropped only by releaseAll.
    EXPECT_TRUE(state->isCharacterDownloaded('A'));
    EXPECT_EQ(state->psBody().serial(), 0u);
    EXPECT_EQ(written(), "");
    state->release(); // nothing charged: nothing changes
    EXPECT_EQ(writer->memoryBudget().available(), before);
    EXPECT_TRUE(pool().isEncodingSent(4));
    pool().releaseAll();
    EXPECT_FALSE(pool().isEncodingSent(4));
}

TEST(PSResidentMatcherTest, FaceWeightItalicEncodingAndSize) {
    GFontSignature wanted;
    wanted.faceName = "Arial";
    wanted.weight = 400;
    wanted.encoding = kWesternEncoding;
    wanted.height = 50;
    wanted.xScale = 1.0f;
    wanted.yScale = 1.0f;
    struct Case {
        const char* face;
        std::uint16_t weight;
        std::uint16_t italic;
        ETextEncoding encoding;
        std::uint16_t scalable;
        std::uint16_t height;
        float xScale;
        bool matches;
    };
    const Case cases[] = {
        {"Arial,Helvetica", 400, 0, kWesternEncoding, 1, 0, 1.0f, true},
        {"Times,Arial,X", 400, 0, kWesternEncoding, 1, 0, 1.0f, true},
        {"MyArial,Arial,X", 400, 0, kWesternEncoding, 1, 0, 1.0f, false},
        {"Times,Arial", 400, 0, kWesternEncoding, 1, 0, 1.0f, false},
        {"arial,X", 400, 0, kWesternEncoding, 1, 0, 1.0f, false},
        {"Arial,", 700, 0, kWesternEncoding, 1, 0, 1.0f, false},
        {"Arial,", 400, 1, kWesternEncoding, 1, 0, 1.0f, false},
        {"Arial,", 400, 0, kUnicodeEncoding, 1, 0, 1.0f, false},
        {"Arial,", 400, 0, kWesternEncoding, 0, 50, 1.0f, true},
        {"Arial,", 400, 0, kWesternEncoding, 0, 51, 1.0f, false},
        {"Arial,", 400, 0, kWesternEncoding, 0, 50, 1.5f, false},
        {"Arial,", 400, 0, kWesternEncoding, 2, 0, 1.5f, true},
    };
    // The face must stand in the description's list in the same case and with a comma after it:
    // "Times,Arial,X" matches, "Times,Arial" does not. Weight, italic and encoding must agree.
    // With scalableType 0 the height must be equal and the scale 1, so 50 passes and 51 fails;
    // types 1 and 2 accept height 0, and type 2 is also tried with a scale of 1.5.
    for (const Case& c : cases) {
        GDeviceFontDescription::Fields fields;
        fields.faceName = c.face;
        fields.weight = c.weight;
        fields.italic = c.italic;
        fields.encodings.append(c.encoding);
        fields.scalableType = c.scalable;
        fields.height = c.height;
        GFontSignature asked = wanted;
        asked.xScale = c.xScale;
        EXPECT_EQ(GPostScript::residentFontMatches(GDeviceFontDescription(fields), asked),
                  c.matches)
            << c.face << " " << c.weight << " " << c.height;
    }
}

TEST_F(PSFontStateTest, ResidentFontsAreChargedByTheirRange) {
    GFontSignature signature = testSignature();
    GDeviceFontDescription::Fields fields;
    // The comma is needed because the matcher accepts a face only when one follows it.
    fields.faceName = signature.faceName + ",";
    fields.weight = signature.weight;
    fields.italic = static_cast<std::uint16_t>(signature.italic);
    fields.encodings.append(static_cast<ETextEncoding>(signature.encoding));
    fields.scalableType = 1;
    auto* other = new GDeviceFontList(425);
    other->addDescription(GDeviceFontDescription(fields));
    writer->deviceFontList()->insert(other);
    // Builds a font that matches the description above and varies only in character range and
    // render flags, which decide the charge and whether a resident font may be used at all.
    auto request = [&](std::uint16_t first, std::uint16_t last, std::uint32_t renderFlags) {
        GFontSignature s = signature;
        s.firstChar = first;
        s.lastChar = last;
        GFontTransform t;
        t.renderFlags = renderFlags;
        return std::make_unique<TestFont>(new TestFontImp(nullptr, s, t), nullptr);
    };
    // Under restriction 2 only list 424 counts.
    auto f = request(32, 255, 0);
    EXPECT_EQ(writer->matchResidentFont(*f), nullptr);
    auto* restricted = new GDeviceFontList(424);
    restricted->addDescription(GDeviceFontDescription(fields));
    writer->deviceFontList()->insert(restricted);

    // Taken just before the match, so the difference is the charge for this one font: 2048 bytes
    // for characters 32 to 255, against 4096 for 0 to 511 below.
    const std::uint32_t before = writer->memoryBudget().available();
    GPSDLState* state = writer->matchResidentFont(*f);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->type(), GDLStateImp::kResidentFont);
    EXPECT_EQ(state->downloadedBytes(), 2048u);
    EXPECT_EQ(writer->memoryBudget().available(), before - 2048);
    EXPECT_EQ(f->downloadState(), state);
    auto wide = request(0, 511, 0);
    EXPECT_EQ(writer->matchResidentFont(*wide)->downloadedBytes(), 4096u);
    // Same range as the font that matched; render flag 1 alone rules the resident font out.
    auto never = request(32, 255, 1);
    EXPECT_EQ(writer->matchResidentFont(*never), nullptr);

    // Found again through the pool, whatever its size (scalable).
    GFontTransform resident;
    // Render flag 2 marks the request as one for a resident font, so the pool looks among those
    // states.
    resident.renderFlags = 2;
    GFontSignature larger = signature;
    larger.height = 90;
    TestFont again(new TestFontImp(nullptr, larger, resident), nullptr);
    GDLState* found = pool().findState(again);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(&found->body(), &state->body());
}

} // namespace
