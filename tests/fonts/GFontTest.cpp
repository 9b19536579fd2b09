/*
 * Checks font handles that share a reference-counted body: queries and settings pass to the body,
 * and the last reference to go destroys it. Widths come from the body's metrics source, whose
 * recorded calls show the order of range call, single calls and default character. Storing a
 * handle writes a driver key, serial and font version instead of the body and registers the body
 * with the job's store, where reading back looks it up. Storing a body writes its full
 * description. Tests that look at serials set the counter before creating fonts, since bodies take
 * their number when made.
 */
#include "fonts/GFont.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/fonts/FontBodyFixture.h"
#include "tests/support/DownloadStateDoubles.h"
#include "tests/support/HexBytes.h"

namespace {

using Calls = std::vector<std::string>;

// The codes go in as unsigned bytes, so a char above 127 does not become negative. The length is
// 16-bit, which limits a text to 65535 codes; an empty string gives an empty text.
GTextString text(const std::string& codes) {
    GByteArray bytes(static_cast<std::uint16_t>(codes.size()));
    for (std::uint16_t i = 0; i < bytes.length(); ++i) {
        bytes.setAt(i, static_cast<std::uint8_t>(codes[i]));
    }
    return GTextString(bytes, 3);
}

std::vector<std::int16_t> entries(const GShortArray& widths) {
    return {widths.data(), widths.data() + widths.length()};
}

class FontHandleTest : public FontBodyTest {};

TEST_F(FontHandleTest, ABodyStartsWithItsSerialAndAllElseEmpty) {
    GJobFontStore::setNextFontSerial(0);
    TestFont first(newBody(), driver);
    TestFont second(newBody(), driver);
    GFontImp& body = *first.body();
    EXPECT_EQ(body.serial(), 0u);
    EXPECT_EQ(second.body()->serial(), 1u);
    EXPECT_EQ(body.fontVersion(), 0u);
    EXPECT_EQ(body.referenceCount(), 1);
    EXPECT_EQ(body.saveFlag(), 0);
    EXPECT_EQ(body.physicalFont(), &physical);
    ASSERT_NE(dynamic_cast<RecordingMetrics*>(body.metrics()), nullptr);
    EXPECT_EQ(body.downloadState(), nullptr);
    EXPECT_TRUE(body.usedChars().chunks().empty());
    EXPECT_EQ(body.cacheNumber(), 0);
    EXPECT_EQ(body.cacheFlag(), 0);
    EXPECT_EQ(first.owner(), driver);

    // A body that no handle holds has count 0, so the 1 found above is the handle's own reference.
    const TestFontImp empty;
    EXPECT_EQ(empty.metrics(), nullptr);
    EXPECT_EQ(empty.physicalFont(), nullptr);
    EXPECT_EQ(empty.referenceCount(), 0);
}

// firstChar 32, lastChar 126, defaultChar 63; the source's width of code c is c + 100.
TEST_F(FontHandleTest, WidthsOfARangeAskTheSourceOnceAndFallBackToTheDefault) {
    struct Case {
        const char* name;
        std::uint16_t first, last, length;
        bool rangeFails;
        std::set<std::uint16_t> failing;
        std::int16_t answer;
        Calls calls;
    };
    // After a refused range call each code is asked singly, so one bad code does not cost the
    // widths of the others.
    Calls eachOf32To40;
    for (int code = 32; code <= 40; ++code) {
        eachOf32To40.push_back("width " + std::to_string(code));
    }
    Calls afterFailure = {"width 63", "widths 32-40"};
    afterFailure.insert(afterFailure.end(), eachOf32To40.begin(), eachOf32To40.end());
    // For 20 to 40, codes 20 to 31 lie below firstChar and take the default width 163; only 32 to
    // 40 go to the source. A range wholly inside asks for the default only once its range call
    // fails. If code 63 itself has no width, the answer is 0 before the range is tried. The short
    // array has 8 entries for the 9 codes 32 to 40 and is refused without a call.
    const std::vector<Case> cases = {
        {"below and inside", 20, 40, 21, false, {}, 1, {"width 63", "widths 32-40"}},
        {"range call fails", 20, 40, 21, true, {35}, 1, afterFailure},
        {"wholly below", 0, 10, 11, false, {}, 1, {"width 63"}},
        {"wholly above", 200, 210, 11, false, {}, 1, {"width 63"}},
        {"inside", 40, 50, 11, false, {}, 1, {"widths 40-50"}},
        {"inside, range fails",
         40,
         41,
         2,
         true,
         {},
         1,
         {"widths 40-41", "width 63", "width 40", "width 41"}},
        {"no default width", 20, 40, 21, false, {63}, 0, {"width 63"}},
        {"first above last", 40, 20, 21, false, {}, 0, {}},
        {"short array", 32, 40, 8, false, {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFont font(newBody(), driver);
        RecordingMetrics& source = metricsOf(*font.body());
        source.rangeFails = c.rangeFails;
        source.failingCodes = c.failing;
        GShortArray widths(c.length);
        EXPECT_EQ(font.charWidths(c.first, c.last, widths), c.answer);
        EXPECT_EQ(source.calls, c.calls);
        if (c.answer == 0) {
            EXPECT_EQ(entries(widths), std::vector<std::int16_t>(c.length, 0)) << "nothing written";
            continue;
        }
        for (std::uint32_t code = c.first; code <= c.last; ++code) {
            // Code 31 expects 163 and code 32 expects 132. A code the source refuses singly, such
            // as 35, expects 163 although it lies inside the font's range.
            const bool outside = code < 32 || code > 126 || c.failing.count(code) != 0;
            EXPECT_EQ(widths.data()[code - c.first], outside ? 163 : std::int16_t(code + 100))
                << code;
        }
    }
}

TEST_F(FontHandleTest, WidthsOfATextFetchTheDefaultOnceAtTheFirstFailure) {
    TestFont font(newBody(), driver);
    RecordingMetrics& source = metricsOf(*font.body());
    // 'A' gives 165. 'B' fails and makes the default be fetched, 163; 'C' fails too but reuses it.
    // The second 'A' is asked again, as widths are not remembered between codes of a text.
    source.failingCodes = {'B', 'C'};
    GShortArray widths(4);
    EXPECT_EQ(font.textWidths(text("ABCA"), widths), 1);
    EXPECT_EQ(entries(widths), (std::vector<std::int16_t>{165, 163, 163, 165}));
    EXPECT_EQ(source.calls, (Calls{"width 65", "width 66", "width 63", "width 67", "width 65"}));

    source.calls.clear();
    // Three entries cannot hold four codes, and this is found before the source is asked. An empty
    // text needs no entry and succeeds.
    GShortArray shortArray(3);
    EXPECT_EQ(font.textWidths(text("ABCA"), shortArray), 0);
    EXPECT_TRUE(source.calls.empty());
    EXPECT_EQ(font.textWidths(text(""), shortArray), 1);

    // '?' is code 63, the default character, so 'B' has nothing to fall back to and the whole
    // request fails.
    source.failingCodes = {'B', '?'};
    EXPECT_EQ(font.textWidths(text("AB"), widths), 0) << "no default width";
}

TEST_F(FontHandleTest, UnderlineAndStrikeOutAskForTheCellHeight) {
    TestFont font(newBody(), driver);
    std::int16_t position = 0;
    std::int16_t thickness = 0;
    EXPECT_EQ(font.underlineMetrics(position, thickness), 1);
    EXPECT_EQ(position, -40);
    EXPECT_EQ(thickness, 2);
    EXPECT_EQ(font.strikeoutMetrics(position, thickness), 1);
    EXPECT_EQ(position, 40);
    EXPECT_EQ(thickness, 3);
    EXPECT_EQ(metricsOf(*font.body()).calls, (Calls{"underline 40", "strikeout 40"}));
}

TEST_F(FontHandleTest, TheLastHandleDestroysTheBodyAndAnEarlierOneLeavesItsPhysicalFont) {
    RecordingDownloadOwner owner;
    auto first = std::make_unique<TestFont>(newBody(), driver);
    // Copying a handle adds a reference to the same body rather than copying the body, so the
    // download state set through the first is later found through the second.
    auto second = std::make_unique<TestFont>(*first);
    GFontImp* body = first->body();
    first->setDownloadState(new TestDLState(&owner));
    EXPECT_EQ(body->referenceCount(), 2);

    // The physical font must survive this step: it is reached through the shared body, and
    // clearing it here would leave second without one.
    first.reset();
    EXPECT_FALSE(wasDestroyed(body));
    EXPECT_EQ(body->referenceCount(), 1);
    EXPECT_EQ(second->physicalFont(), &physical) << "the other holders still print with it";
    const GFontSignature expected = testSignature();
    EXPECT_EQ(second->ascent(), expected.ascent);
    EXPECT_EQ(second->maxWidth(), expected.maxWidth);
    EXPECT_EQ(*second->faceName(), expected.faceName);
    EXPECT_NE(second->downloadState(), nullptr);

    second.reset();
    EXPECT_TRUE(wasDestroyed(body));

    const TestFont none;
    const TestFont copyOfNone(none);
    EXPECT_EQ(copyOfNone.body(), nullptr);
}

TEST_F(FontHandleTest, EveryOperationReachesTheBodyOperationOfItsName) {
    // The values set here all differ, so an operation that reached a neighbouring field would
    // answer a wrong number, for example 10 for orientation instead of 20.
    GFontTransform transform;
    transform.escapement = 10.0f;
    transform.orientation = 20.0f;
    transform.glyphRotation = 30.0f;
    transform.requestedWeight = 400;
    transform.requestedItalic = 2;
    transform.requestedUnderline = 3;
    transform.requestedStrikeOut = 4;
    transform.renderFlags = 0x10005;
    TestFont font(newBody(transform), driver);
    const TestFont none;
    const GFontSignature s = testSignature();
    struct Query {
        const char* name;
        std::function<double(const GFont&)> ask;
        double expected;
    };
    const std::vector<Query> queries = {
        {"horzRes", [](const GFont& f) { return f.horzRes(); }, 300},
        {"vertRes", [](const GFont& f) { return f.vertRes(); }, 600},
        {"ascent", [](const GFont& f) { return f.ascent(); }, 40},
        {"internalLeading", [](const GFont& f) { return f.internalLeading(); }, 6},
        {"externalLeading", [](const GFont& f) { return f.externalLeading(); }, 2},
        {"italic", [](const GFont& f) { return f.italic(); }, 1},
        {"weight", [](const GFont& f) { return f.weight(); }, 700},
        {"encoding", [](const GFont& f) { return f.encoding(); }, 3},
        {"xScale", [](const GFont& f) { return f.xScale(); }, 1.25},
        {"yScale", [](const GFont& f) { return f.yScale(); }, 1.0},
        {"height", [](const GFont& f) { return f.height(); }, 34},
        {"fixedPitch", [](const GFont& f) { return f.fixedPitch(); }, 1},
        {"family", [](const GFont& f) { return f.family(); }, 32},
        {"avgWidth", [](const GFont& f) { return f.avgWidth(); }, 17},
        {"maxWidth", [](const GFont& f) { return f.maxWidth(); }, 41},
        {"firstChar", [](const GFont& f) { return f.firstChar(); }, 32},
        {"lastChar", [](const GFont& f) { return f.lastChar(); }, 126},
        {"defaultChar", [](const GFont& f) { return f.defaultChar(); }, 63},
        {"breakChar", [](const GFont& f) { return f.breakChar(); }, 32},
        {"designUnits", [](const GFont& f) { return f.designUnits(); }, 2048},
        {"escapement", [](const GFont& f) { return f.escapement().degrees(); }, 10},
        {"orientation", [](const GFont& f) { return f.orientation().degrees(); }, 20},
        {"glyphRotation", [](const GFont& f) { return f.glyphRotation().degrees(); }, 30},
        {"requestedWeight", [](const GFont& f) { return f.requestedWeight(); }, 400},
        {"requestedItalic", [](const GFont& f) { return f.requestedItalic(); }, 2},
        {"requestedUnderline", [](const GFont& f) { return f.requestedUnderline(); }, 3},
        {"requestedStrikeOut", [](const GFont& f) { return f.requestedStrikeOut(); }, 4},
        {"renderFlags", [](const GFont& f) { return f.renderFlags(); }, 0x10005},
    };
    for (const Query& q : queries) {
        EXPECT_EQ(q.ask(font), q.expected) << q.name;
        EXPECT_EQ(q.ask(none), 0) << q.name << " without a body";
    }
    EXPECT_EQ(font.description(), font.body()->description());
    EXPECT_EQ(font.transformRecord()->renderFlags, 0x10005u);
    EXPECT_EQ(none.description(), nullptr);
    EXPECT_EQ(none.faceName(), nullptr);

    font.setFontNumber(9);
    EXPECT_EQ(font.cacheNumber(), 9);
    font.setCacheFlag(1);
    EXPECT_EQ(font.body()->cacheFlag(), 1);
    font.setDesignUnits(1000);
    EXPECT_EQ(font.description()->designUnits, 1000);
    font.clearPhysicalFont();
    EXPECT_EQ(font.body()->physicalFont(), nullptr);
    // Only the address is compared, so any object distinct from driver will do; setOwner answers
    // the owner it replaces.
    int other = 0;
    auto* next = reinterpret_cast<GPrintDriver*>(&other);
    EXPECT_EQ(font.setOwner(next), driver);
    EXPECT_EQ(font.owner(), next);

    RecordingDownloadOwner owner;
    auto* state = new TestDLState(&owner);
    font.setDownloadState(state);
    EXPECT_EQ(font.downloadState(), state);
    // Taking the state passes ownership to the caller and leaves the body without one; taken is
    // declared after owner and so is destroyed before it.
    std::unique_ptr<GDLState> taken(font.takeDownloadState());
    EXPECT_EQ(taken.get(), state);
    EXPECT_EQ(font.downloadState(), nullptr);

    // The answer counts the codes of the text, repeats included: 3 for ABA, although two distinct
    // codes are marked.
    EXPECT_EQ(font.markTextChars(text("ABA")), 3);
    EXPECT_TRUE(font.body()->usedChars().test('A'));
    EXPECT_TRUE(font.body()->usedChars().test('B'));
    EXPECT_FALSE(font.body()->usedChars().test('C'));
}

TEST_F(FontHandleTest, GlyphPreparationHonoursTheRenderFlagAndReadiness) {
    GFontTransform unprepared;
    // With this flag preparation counts as done: both calls answer 1 without asking whether the
    // body is ready and without caching a glyph.
    unprepared.renderFlags = GFontImp::kNoGlyphPreparation;
    TestFont skipped(newBody(unprepared), driver);
    auto& skippedBody = static_cast<TestFontImp&>(*skipped.body());
    EXPECT_EQ(skipped.prepareTextGlyphs(text("AB"), GFont::kPrepareBitmap), 1);
    EXPECT_EQ(skipped.prepareGlyphRange(GFont::kPrepareBitmap, 3), 1);
    EXPECT_EQ(skippedBody.readyQuestions, 0);
    EXPECT_TRUE(skippedBody.cachedCodes.empty());

    TestFont font(newBody(), driver);
    auto& body = static_cast<TestFontImp&>(*font.body());
    body.ready = 0;
    EXPECT_EQ(font.prepareTextGlyphs(text("AB"), GFont::kPrepareBitmap), 0);
    EXPECT_EQ(font.prepareGlyphRange(GFont::kPrepareTrueType, 3), 0);
    EXPECT_TRUE(body.cachedCodes.empty());
    body.ready = 1;
    EXPECT_EQ(font.prepareTextGlyphs(text("AB"), GFont::kPrepareBitmap), 1);
    EXPECT_EQ(font.prepareGlyphRange(GFont::kPrepareTrueType, 3), 1);
    EXPECT_EQ(body.cachedCodes, (std::vector<std::uint16_t>{'A', 'B'}));
    EXPECT_EQ(body.rangeRequests, (std::vector<std::uint16_t>{GFont::kPrepareTrueType}));

    body.cachedCodes.clear();
    // Preparing a text did not mark its codes; marking is a separate step through markTextChars.
    EXPECT_EQ(font.prepareMarkedGlyphs(), 0) << "no marked code";
    // Marked codes are prepared in ascending order whatever the order of the text, so zAm becomes
    // A, m, z and z gives the last answer. The marks stay after a preparation, which lets the
    // calls below repeat it.
    font.markTextChars(text("zAm"));
    body.ready = 7;
    EXPECT_EQ(font.prepareMarkedGlyphs(), 7) << "the body's readiness";
    EXPECT_EQ(body.cachedCodes, (std::vector<std::uint16_t>{'A', 'm', 'z'}));
    body.failingGlyphs = {'z'};
    EXPECT_EQ(font.prepareMarkedGlyphs(), 0) << "the last code failed";
    body.failingGlyphs = {'A'};
    EXPECT_EQ(font.prepareMarkedGlyphs(), 7) << "only the last answer counts";
}

TEST_F(FontHandleTest, BumpVersionStopsAtItsLargestValue) {
    TestFont font(newBody(), driver);
    font.body()->bumpVersion();
    EXPECT_EQ(font.body()->fontVersion(), 1u);
    // At 0xFFFFFFFF the version stays put. Wrapping to 0 would make it lower than the version in
    // stored handles, and a handle finds no body of a lower version.
    font.body()->setFontVersion(0xFFFFFFFF);
    font.body()->bumpVersion();
    EXPECT_EQ(font.body()->fontVersion(), 0xFFFFFFFFu);
}

// What the comparison looks at, and what it ignores.
TEST_F(FontHandleTest, BodiesCompareByDescriptionAndRequestsOnly) {
    struct Change {
        const char* name;
        std::function<void(GFontSignature&, GFontTransform&)> apply;
        bool equal;
    };
    // 1.2500001f is the next float above 1.25, so scales are compared exactly. The added zero byte
    // leaves the name the same as a C string, so its length has to count. Bodies that differ in
    // renderFlags or glyphRotation alone are still equal.
    const std::vector<Change> changes = {
        {"nothing", [](GFontSignature&, GFontTransform&) {}, true},
        {"ascent", [](GFontSignature& s, GFontTransform&) { s.ascent = 41; }, false},
        {"xScale", [](GFontSignature& s, GFontTransform&) { s.xScale = 1.2500001f; }, false},
        {"face length", [](GFontSignature& s, GFontTransform&) { s.faceName += '\0'; }, false},
        {"face bytes", [](GFontSignature& s, GFontTransform&) { s.faceName[0] = 'B'; }, false},
        {"designUnits", [](GFontSignature& s, GFontTransform&) { s.designUnits = 1000; }, false},
        {"escapement", [](GFontSignature&, GFontTransform& t) { t.escapement = 1.0f; }, false},
        {"orientation", [](GFontSignature&, GFontTransform& t) { t.orientation = 1.0f; }, false},
        {"requestedWeight", [](GFontSignature&, GFontTransform& t) { t.requestedWeight = 1; },
         false},
        {"modeFlags", [](GFontSignature&, GFontTransform& t) { t.modeFlags = 0x10002; }, false},
        {"requestEncoding", [](GFontSignature&, GFontTransform& t) { t.requestEncoding = 4; },
         false},
        {"renderFlags", [](GFontSignature&, GFontTransform& t) { t.renderFlags = 1; }, true},
        {"glyphRotation", [](GFontSignature&, GFontTransform& t) { t.glyphRotation = 90.0f; },
         true},
    };
    const TestFont reference(newBody(), driver);
    for (const Change& change : changes) {
        GFontSignature s = testSignature();
        GFontTransform t;
        change.apply(s, t);
        const TestFont other(new TestFontImp(nullptr, s, t), nullptr);
        EXPECT_EQ(reference.isEqualTo(other), change.equal) << change.name;
    }
    // A version, a serial and a physical font of their own do not matter; the sources do.
    TestFont other(newBody(), nullptr);
    other.body()->setFontVersion(9);
    EXPECT_TRUE(reference.isEqualTo(other));
    TestFontImp withoutSource;
    EXPECT_FALSE(withoutSource.isEqualTo(*reference.body()));
    EXPECT_TRUE(withoutSource.isEqualTo(TestFontImp()));
    const TestFont none;
    EXPECT_FALSE(reference.isEqualTo(none));
    EXPECT_TRUE(none.isEqualTo(TestFont()));
    EXPECT_TRUE(reference.isEqualTo(TestFont(reference)));
}

TEST_F(FontHandleTest, AStoredHandleWritesItsReferenceAndRegistersItsBody) {
    GJobFontStore::setNextFontSerial(7);
    TestFont font(newBody(), driver);
    font.body()->setFontVersion(5);
    // In order: the part's version 1, the driver key 0x1234, serial 7 and font version 5, each 32
    // bits with the low byte first. The bytes after the bar lie outside the 16 that GFont counts
    // for itself.
    EXPECT_EQ(hexString(ownPart(font)),
              hexString(hexBytes("01 00 00 00 34 12 00 00 07 00 00 00 05 00 00 00 | 01 00 00 00")));
    EXPECT_EQ(font.body()->saveFlag(), 1) << "marked dirty";
    EXPECT_EQ(store.fontCount(), 1u);
    // Storing a second time must not add another reference: the 2 are the handle and the store's
    // entry.
    ownPart(font);
    EXPECT_EQ(font.body()->referenceCount(), 2) << "registered once";
    EXPECT_EQ(font.GFont::binaryStoreSize(), font.MPersistent::binaryStoreSize() + 16);

    const std::vector<std::uint8_t> stored = storeOnFile(&font);
    // The stored handle names version 5. A body still at 4 is older than what was stored and is
    // not used; at 5 or 6 it is accepted and gains one reference.
    for (std::uint32_t held : {4u, 5u, 6u}) {
        SCOPED_TRACE(held);
        font.body()->setFontVersion(held);
        // Read afresh in each round, since the handle read back is destroyed at the end of the
        // round and its reference goes with it.
        const std::int16_t count = font.body()->referenceCount();
        auto read = restoreAs(kBinaryFileKind, stored);
        auto* back = dynamic_cast<TestFont*>(read.get());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->owner(), driver);
        EXPECT_EQ(back->body(), held < 5 ? nullptr : font.body());
        EXPECT_EQ(font.body()->referenceCount(), held < 5 ? count : count + 1);
    }
}

// A handle without body or owner names no driver, so it can never find another font's body.
TEST_F(FontHandleTest, AHandleWithoutBodyOrOwnerStoresKeyZeroAndRegistersNothing) {
    GJobFontStore::setNextFontSerial(0);
    // This font takes serial 0 and is put in the store, so there is a body to be found wrongly if
    // key 0 led to a driver.
    TestFont first(newBody(), driver);
    first.body()->setSaveFlag(1);
    store.registerFont(first.body());
    const TestFont none;
    TestFont ownerless(newBody(), nullptr);
    for (const TestFont* font : {&none, static_cast<const TestFont*>(&ownerless)}) {
        const std::vector<std::uint8_t> own = ownPart(*font);
        EXPECT_EQ(std::vector<std::uint8_t>(own.begin() + 4, own.begin() + 8),
                  (std::vector<std::uint8_t>{0, 0, 0, 0}));
        auto read = restoreAs(kBinaryFileKind, storeOnFile(font));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(static_cast<TestFont&>(*read).body(), nullptr);
    }
    EXPECT_EQ(store.fontCount(), 1u);
}

TEST_F(FontHandleTest, AHandleReadBackWithoutADriverOrOfAnotherVersionHasNoBody) {
    TestFont font(newBody(), driver);
    std::vector<std::uint8_t> bytes = storeOnFile(&font);
    // The handle's own part begins 18 bytes into the stored object: its version is at own and the
    // driver key at own + 4.
    const std::size_t own = 4 + 2 + 12;
    // Another driver key: no driver, no body; the restore itself succeeds.
    bytes[own + 4] = 0x99;
    bool failed = true;
    auto read = restoreAs(kBinaryFileKind, bytes, &failed);
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(failed);
    EXPECT_EQ(static_cast<TestFont&>(*read).body(), nullptr);
    EXPECT_EQ(static_cast<TestFont&>(*read).owner(), nullptr);
    // Another version of the handle's part stops the read: no body either.
    bytes[own + 4] = 0x34;
    bytes[own] = 2;
    read = restoreAs(kBinaryFileKind, bytes, &failed);
    EXPECT_TRUE(read == nullptr || static_cast<TestFont&>(*read).body() == nullptr);
    EXPECT_EQ(font.body()->referenceCount(), 2) << "the store's entry and the handle";
}

TEST_F(FontHandleTest, AStoredBodyComesBackEqualWithWholeDegreesAndNoPhysicalFont) {
    GFontTransform whole;
    whole.escapement = 30.0f;
    whole.orientation = 60.0f;
    whole.glyphRotation = 90.0f;
    whole.renderFlags = 5;
    GFontTransform fractional = whole;
    // Angles are stored as whole degrees with the fraction dropped, not rounded: 45.5 comes back
    // as 45 and 359.9 as 359, where rounding would give 360.
    fractional.escapement = 45.5f;
    fractional.glyphRotation = 359.9f;
    GJobFontStore::setNextFontSerial(11);
    TestFont font(newBody(whole), driver);
    font.body()->setFontVersion(3);
    TestFont turned(newBody(fractional), driver);
    for (short kind : kKinds) {
        SCOPED_TRACE(kind);
        auto read = restoreAs(kind, storeAs(kind, font.body()));
        auto* body = dynamic_cast<TestFontImp*>(read.get());
        ASSERT_NE(body, nullptr);
        EXPECT_TRUE(body->isEqualTo(*font.body()));
        EXPECT_EQ(body->serial(), 11u);
        EXPECT_EQ(body->fontVersion(), 3u);
        EXPECT_EQ(body->physicalFont(), nullptr);
        // isEqualTo ignores glyphRotation and renderFlags, so both need a check of their own.
        EXPECT_EQ(body->glyphRotation().degrees(), 90.0f);
        EXPECT_EQ(body->renderFlags(), 5u);
        ASSERT_NE(dynamic_cast<RecordingMetrics*>(body->metrics()), nullptr);

        // Assigning to read destroys the previous body, so the pointer has to be taken again
        // before use.
        read = restoreAs(kind, storeAs(kind, turned.body()));
        body = dynamic_cast<TestFontImp*>(read.get());
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->escapement().degrees(), 45.0f);
        EXPECT_EQ(body->glyphRotation().degrees(), 359.0f);
    }
}

// The body's own part on the binary file, field by field.
TEST_F(FontHandleTest, TheStoredBodyInFieldOrder) {
    GFontTransform transform;
    transform.escapement = 270.0f;
    transform.orientation = 90.5f;
    transform.requestedWeight = 400;
    transform.requestedItalic = 1;
    transform.renderFlags = 0x11223344;
    transform.glyphRotation = 1.0f;
    transform.requestEncoding = -2;
    transform.modeFlags = 0x10002;
    GJobFontStore::setNextFontSerial(0x0A0B0C0D);
    TestFont font(newBody(transform), driver);
    font.body()->setFontVersion(2);
    // Numbers stand low byte first. The resolutions come as vertical 600 (58 02), then horizontal
    // 300 (2C 01). The face name is a 16-bit length, 09 00, followed by its nine bytes. Angles are
    // 32-bit whole degrees, so 270 is 0E 01 00 00 and 90.5 is stored as 5A, 90. glyphRotation
    // stands after renderFlags, apart from the other two angles, and requestEncoding -2 is FE FF.
    // Moving or resizing a field changes what already stored bodies mean.
    const char* golden =
        "01 00 00 00 | 58 02 2C 01 28 00 06 00 02 00 | 01 00 00 00 00 00 | BC 02 | 03 00 |"
        "00 00 A0 3F 00 00 80 3F | 22 00 01 00 20 00 11 00 29 00 | 20 00 7E 00 3F 00 20 00 |"
        "09 00 54 65 73 74 20 53 61 6E 73 | 00 00 00 08 |"
        "0E 01 00 00 5A 00 00 00 | 90 01 01 00 00 00 00 00 | 44 33 22 11 | 01 00 00 00 |"
        "FE FF | 02 00 01 00 |"
        // The metrics source: its class id, then its own stored form.
        "9C 0F 01 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 |"
        "0D 0C 0B 0A 02 00 00 00 | 01 00 00 00";
    // Stored as a member is stored: the source is then an inner object (no magic of its own).
    const std::vector<std::uint8_t> whole = storeOnFile(font.body());
    EXPECT_EQ(whole.size(), 4 + 2 + font.body()->binaryStoreSize());
    const std::vector<std::uint8_t> own(whole.begin() + 4 + 2 + 12, whole.end());
    // The last 12 bytes are the body's serial, its version and the kind's version; the source's
    // version stands before them, and its serial before that, from 20 to 16 bytes before the end.
    // That serial is taken from the real output so that it cannot cause a difference.
    std::vector<std::uint8_t> expected = hexBytes(golden);
    // The metrics source's serial number is its own.
    std::copy(own.end() - 20, own.end() - 16, expected.end() - 20);
    EXPECT_EQ(hexString(own), hexString(expected));
}

TEST_F(FontHandleTest, ACutOrForeignStoredBodyReadsNoFurther) {
    TestFont font(newBody(), driver);
    const std::vector<std::uint8_t> bytes = storeOnFile(font.body());
    // Every shorter prefix down to one byte is tried, so the cut falls within each field in turn;
    // none may pass as a complete body.
    for (std::size_t cut = 1; cut < bytes.size(); ++cut) {
        bool failed = false;
        auto read = restoreAs(kBinaryFileKind, {bytes.begin(), bytes.end() - cut}, &failed);
        EXPECT_TRUE(failed || read == nullptr) << cut;
    }
    // A metrics reference of another class is dropped; the body keeps no source.
    services.metricsMaker = nullptr;
    TestFontImp foreign(nullptr, testSignature(), GFontTransform());
    std::vector<std::uint8_t> stored = storeOnFile(&foreign);
    const std::vector<std::uint8_t> nil = {0xFF, 0xFF, 0x00, 0x00};
    const GTextString other;
    const std::vector<std::uint8_t> text = storeOnFile(&other);
    ASSERT_GT(text.size(), 4u);
    // Without a source the body stores the nil reference before serial, version and the
    // kind's version; a text string takes its place.
    ASSERT_TRUE(std::equal(nil.begin(), nil.end(), stored.end() - 16));
    stored.erase(stored.end() - 16, stored.end() - 12);
    // The first four bytes of the text's stored form are left out, because an object inside
    // another is stored without them. After the erase, end() - 12 is again the start of the
    // serial.
    stored.insert(stored.end() - 12, text.begin() + 4, text.end());
    bool failed = true;
    auto read = restoreAs(kBinaryFileKind, stored, &failed);
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(failed);
    EXPECT_EQ(static_cast<TestFontImp&>(*read).metrics(), nullptr);
}

} // namespace
