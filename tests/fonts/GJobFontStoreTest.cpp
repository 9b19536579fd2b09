/*
 * Drives a job font store through registering, merging, saving and restoring font bodies, first
 * with test bodies and then with bitmap and TrueType ones. Two rules run through it: a store entry
 * is worth one reference count beside those of the handles, and a copy read from a companion file
 * is merged with the held body by version. A typical test saves one store, loads the bytes into
 * another and checks versions, counts and destroyed bodies. Serials come from a static counter,
 * which the helpers set right before they make a body. Handles must outlive a save or load, since
 * both purge bodies that the store alone holds.
 */
#include "fonts/GJobFontStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fonts/GBitmapFont.h"
#include "fonts/GBitmapFontManager95.h"
#include "fonts/GTTFont.h"
#include "fonts/GTTFontFilePool.h"
#include "fonts/TextEncoding.h"
#include "fonts/TrueTypeTables.h"
#include "foundation/GSimpleSemaphore.h"
#include "platform/kit/KitWriteFault.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/GraphicsInterface.h"
#include "tests/fonts/FontBodyFixture.h"
#include "tests/support/HexBytes.h"
#include "tests/support/TrueTypeBuilder.h"
#include "tests/support/TrueTypeFileDouble.h"

namespace {

// Companion files go to C:\HELD, a fresh host directory of each test.
class JobFontStoreTest : public FontBodyTest {
protected:
    JobFontStoreTest() {
        // mkdtemp replaces the X characters in place, so it needs a writable, non-const buffer.
        // Both home and the C:\HELD mapping are set only when the directory was made.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pd-fontstore-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            home = pattern;
            platform::mapDirectory("C:\\HELD", home);
        }
        GTTFontFilePool::createGlobalPool();
    }
    ~JobFontStoreTest() override {
        platform::resetFileSystem();
        std::error_code error;
        // The error_code overload reports a failed removal instead of throwing, which matters
        // because an exception leaving a destructor would end the whole test run.
        std::filesystem::remove_all(home, error);
    }

    static std::string held(const std::string& name) { return "C:\\HELD\\" + name; }
    bool exists(const std::string& name) const { return std::filesystem::exists(home / name); }

    // A handle (owned by the test) on a new body of that serial and version, entered in the
    // store and referred to since the last write.
    std::unique_ptr<TestFont> heldFont(GJobFontStore& into, std::uint32_t serial,
                                       std::uint32_t version) {
        // The counter has to be set before newBody, which draws its serial from it. Setting it to
        // the same number again later gives a second body with the same serial, which is how a
        // test gets two versions of one font.
        GJobFontStore::setNextFontSerial(serial);
        auto font = std::make_unique<TestFont>(newBody(), into.owner());
        font->body()->setFontVersion(version);
        // saveTo writes the bodies whose flag is set; without this line the file would hold an
        // empty table. With the handle and the entry the body ends up at count 2, so a purge
        // spares it as long as the caller keeps the returned handle.
        font->body()->setSaveFlag(1);
        into.registerFont(font->body());
        return font;
    }
    // The bytes of a companion file holding one body of that serial and version.
    std::vector<std::uint8_t> fileWith(std::uint32_t serial, std::uint32_t version) {
        int otherObject = 0;
        // The address of a local int makes an owner pointer that differs from the fixture's
        // driver, so a body with the same serial can sit in two stores at once.
        GJobFontStore other(reinterpret_cast<GPrintDriver*>(&otherObject));
        // The handle has to live through saveTo, or the purge there would drop the body before it
        // is written. Being declared after the store, it is also destroyed before it.
        auto font = heldFont(other, serial, version);
        KitBinaryFile file;
        EXPECT_EQ(other.saveTo(file), 1);
        return file.contents();
    }
    // The body under the serial, its count left as it was.
    static GFontImp* peek(GJobFontStore& store, std::uint32_t serial) {
        // A successful findFont adds a count for its caller, which is taken off again below so
        // that later count checks are not shifted. Minimum version 0 accepts any version. The
        // caller gets a borrowed pointer and must not release it.
        GFontImp* body = store.findFont(serial, 0);
        if (body != nullptr) {
            body->setReferenceCount(static_cast<std::int16_t>(body->referenceCount() - 1));
        }
        return body;
    }
    static std::int16_t load(GJobFontStore& store, const std::vector<std::uint8_t>& bytes) {
        KitBinaryFile file(bytes);
        return store.restoreFrom(file);
    }

    std::filesystem::path home;
};

TEST_F(JobFontStoreTest, EntriesHoldOneCountOfTheirBody) {
    auto font = std::make_unique<TestFont>(newBody(), driver);
    GFontImp* body = font->body();
    const std::uint32_t serial = body->serial();
    EXPECT_EQ(store.registerFont(body), 1);
    EXPECT_EQ(store.registerFont(body), 1);
    // One count for the handle and one for the entry; registering the same body a second time
    // answers 1 again but adds neither an entry nor a count.
    EXPECT_EQ(body->referenceCount(), 2);
    EXPECT_EQ(store.fontCount(), 1u);
    EXPECT_TRUE(store.containsFont(serial));

    body->setFontVersion(5);
    // The second argument is the lowest version accepted: 5 fails against 6 and passes against 5.
    // A failed search leaves the count alone, a successful one raises it from 2 to 3.
    EXPECT_EQ(store.findFont(serial, 6), nullptr);
    EXPECT_EQ(store.findFont(serial + 1, 0), nullptr);
    EXPECT_EQ(body->referenceCount(), 2);
    EXPECT_EQ(store.findFont(serial, 5), body);
    EXPECT_EQ(body->referenceCount(), 3);
    body->setReferenceCount(2);
    // As a signed number 0x80000000 would be negative and lose against 0x7FFFFFFF.
    body->setFontVersion(0x80000000);
    EXPECT_EQ(store.findFont(serial, 0x7FFFFFFF), body) << "versions compare unsigned";
    body->setReferenceCount(2);

    EXPECT_EQ(store.removeFont(serial), body);
    EXPECT_EQ(body->referenceCount(), 2) << "the caller takes over the entry's count";
    EXPECT_EQ(store.removeFont(serial), nullptr);
    // Drops by hand the count that removeFont passed to the caller, leaving the handle's.
    // Registering then makes it 2 again, and releaseFont, unlike removeFont, gives up the entry's
    // count itself.
    body->setReferenceCount(1);
    store.registerFont(body);
    EXPECT_EQ(store.releaseFont(serial), 1);
    EXPECT_EQ(store.releaseFont(serial), 0);
    EXPECT_FALSE(wasDestroyed(body));
    EXPECT_EQ(body->referenceCount(), 1);
    font.reset();
    EXPECT_TRUE(wasDestroyed(body));

    // No handle is made here, so the entry's count is the sole one and releasing it destroys the
    // body. Its serial is read before the call, while the body still exists.
    auto* alone = newBody();
    store.registerFont(alone);
    EXPECT_EQ(store.releaseFont(alone->serial()), 1);
    EXPECT_TRUE(wasDestroyed(alone)) << "only the store held it";
}

TEST_F(JobFontStoreTest, TheMergeRuleByOperation) {
    // Both bodies live on the stack, so mergeRule can be checked for its answer and the counts it
    // moves, and it must not delete either of them even when a count reaches 0.
    TestFontImp read(nullptr, testSignature(), GFontTransform());
    TestFontImp stored(nullptr, testSignature(), GFontTransform());
    read.setFontVersion(7);
    stored.setFontVersion(5);
    struct Case {
        const char* name;
        std::int16_t operation;
        std::int16_t storedCount;
        std::int16_t answer;
        std::int16_t readCountAfter;
        std::int16_t storedCountAfter;
        std::uint32_t storedVersionAfter;
    };
    // An answer of 1 lets the operation go ahead and 0 refuses it. For operation 5 with a stored
    // count of 3, the answer is 0: the stored body stays, takes over the content and goes from
    // version 5 to 7. With a count of 1 the answer is 1: the count moves from the stored body (1
    // to 0) to the read one (0 to 1), and the stored version remains 5.
    const std::vector<Case> cases = {
        {"purge, only the table", 1, 1, 1, 0, 0, 5},
        {"purge, a handle too", 1, 2, 0, 0, 2, 5},
        {"written", 2, 1, 1, 0, 1, 5},
        {"new serial", 3, 1, 1, 1, 1, 5},
        {"newer, handles hold it", 5, 3, 0, 0, 3, 7},
        {"newer, only the table", 5, 1, 1, 1, 0, 5},
        {"other", 4, 1, 0, 0, 1, 5},
        {"equal", 6, 1, 1, 0, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        read.setReferenceCount(0);
        stored.setReferenceCount(c.storedCount);
        // The row where handles hold the body raises its version to 7, so the version is put back
        // for the rows after it.
        stored.setFontVersion(5);
        EXPECT_EQ(GJobFontStore::mergeRule(&read, &stored, c.operation), c.answer);
        EXPECT_EQ(read.referenceCount(), c.readCountAfter);
        EXPECT_EQ(stored.referenceCount(), c.storedCountAfter);
        EXPECT_EQ(stored.fontVersion(), c.storedVersionAfter);
    }
    // The list is not reset between rows, so a single 7 shows that just one row of the table
    // caused a takeover.
    EXPECT_EQ(stored.takenOver, (std::vector<std::uint32_t>{7})) << "once, from the newer copy";
    stored.setFontVersion(7);
    stored.setReferenceCount(3);
    EXPECT_EQ(GJobFontStore::mergeRule(&read, &stored, 5), 0) << "not newer";
    stored.setFontVersion(8);
    EXPECT_EQ(GJobFontStore::mergeRule(&read, &stored, 5), 0);
    EXPECT_EQ(stored.fontVersion(), 8u);
    TestFontImp different(nullptr, testSignature(), GFontTransform());
    EXPECT_EQ(GJobFontStore::mergeRule(&different, &stored, 6), 1);
    // An object that is not a font body, or a null one, is answered with 0 instead of being cast
    // and used.
    GTextString notABody;
    EXPECT_EQ(GJobFontStore::mergeRule(&notABody, &stored, 5), 0);
    EXPECT_EQ(GJobFontStore::mergeRule(nullptr, &notABody, 1), 0);
}

TEST_F(JobFontStoreTest, ReadingKeepsTheNewestVersionOfEachBody) {
    // An older copy is discarded.
    auto font = heldFont(store, 4, 5);
    GFontImp* body = font->body();
    // The answer 1 means that the file was read, not that something in it was adopted: version 3
    // loses against the held 5 and the load still succeeds.
    EXPECT_EQ(load(store, fileWith(4, 3)), 1);
    EXPECT_EQ(peek(store, 4), body);
    EXPECT_EQ(body->fontVersion(), 5u);
    EXPECT_TRUE(static_cast<TestFontImp*>(body)->takenOver.empty());

    // A newer copy of a body that two handles hold: the body stays and takes it over.
    TestFont second(*font);
    // Two handles and the entry make a count of 3, so the body cannot be swapped without leaving
    // the handles on the old one. It keeps its address and receives the content of version 7.
    EXPECT_EQ(load(store, fileWith(4, 7)), 1);
    EXPECT_EQ(peek(store, 4), body);
    EXPECT_EQ(body->fontVersion(), 7u);
    EXPECT_EQ(static_cast<TestFontImp*>(body)->takenOver, (std::vector<std::uint32_t>{7}));

    // A serial the store lacks comes in with the table's count.
    EXPECT_EQ(load(store, fileWith(9, 1)), 1);
    GFontImp* brought = peek(store, 9);
    ASSERT_NE(brought, nullptr);
    EXPECT_EQ(brought->referenceCount(), 1);
    EXPECT_EQ(brought->physicalFont(), nullptr);
}

TEST_F(JobFontStoreTest, ANewerCopyReplacesABodyOnlyTheStoreHolds) {
    GJobFontStore::setNextFontSerial(4);
    auto* body = newBody();
    body->setFontVersion(5);
    store.registerFont(body);
    // The read purges first: a body that only the store holds is gone before the merge.
    EXPECT_EQ(load(store, fileWith(4, 7)), 1);
    EXPECT_TRUE(wasDestroyed(body));
    // The new body may be allocated at the address of the old one, so the version and the count
    // tell them apart, not the pointer.
    GFontImp* replaced = peek(store, 4);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->fontVersion(), 7u);
    EXPECT_EQ(replaced->referenceCount(), 1);
}

TEST_F(JobFontStoreTest, WritingTakesTheBodiesReferredToSinceTheLastWrite) {
    auto referred = heldFont(store, 1, 0);
    auto written = heldFont(store, 2, 0);
    // With its flag cleared this body stays in the store but is left out of the file, which is why
    // the reader below ends up with serial 1 alone.
    written->body()->setSaveFlag(0);
    auto* alone = newBody();
    store.registerFont(alone);
    KitBinaryFile file;
    EXPECT_EQ(store.saveTo(file), 1);
    EXPECT_EQ(referred->body()->saveFlag(), 0) << "cleared once written";
    EXPECT_EQ(store.fontCount(), 2u) << "the body only the store held is purged";
    EXPECT_TRUE(wasDestroyed(alone));

    int otherObject = 0;
    GJobFontStore reader(reinterpret_cast<GPrintDriver*>(&otherObject));
    EXPECT_EQ(load(reader, file.contents()), 1);
    EXPECT_EQ(reader.fontCount(), 1u);
    EXPECT_TRUE(reader.containsFont(1));

    // Nothing referred to since: the pool's part and an empty table.
    KitBinaryFile empty;
    // Both flags are 0 by now, so two zero counts of two bytes remain. The bodies themselves are
    // still in the store.
    EXPECT_EQ(store.saveTo(empty), 1);
    EXPECT_EQ(hexString(empty.contents()), hexString(hexBytes("00 00 | 00 00")));
}

TEST_F(JobFontStoreTest, FilesAreReadOnceAndEveryFileWrittenGoesAtTheClear) {
    auto font = heldFont(store, 3, 1);
    EXPECT_EQ(store.saveToFile(held("a.fnt")), 1);
    // The injected failure strikes after the file was opened, so b.fnt exists on disk and is
    // recorded for removal. The unmapped directory below fails at the opening and leaves no
    // record.
    GJobFontStore::failSave(1);
    EXPECT_EQ(store.saveToFile(held("b.fnt")), 0);
    GJobFontStore::failSave(0);
    EXPECT_EQ(store.saveToFile("C:\\NOWHERE\\c.fnt"), 0);
    EXPECT_EQ(store.writtenFiles(), (std::vector<std::string>{held("a.fnt"), held("b.fnt")}))
        << "a file that did not open is not recorded";
    EXPECT_TRUE(exists("a.fnt"));
    EXPECT_TRUE(exists("b.fnt"));

    int otherObject = 0;
    GJobFontStore reader(reinterpret_cast<GPrintDriver*>(&otherObject));
    EXPECT_EQ(reader.loadFromFile(held("a.fnt")), 1);
    EXPECT_EQ(reader.currentFile(), held("a.fnt"));
    std::filesystem::remove(home / "a.fnt");
    // The name matches currentFile, so the answer is 1 although the file is already gone from
    // disk. That shortcut ends once a failed read has cleared the name, as the last load of a.fnt
    // shows.
    EXPECT_EQ(reader.loadFromFile(held("a.fnt")), 1) << "the current file is not read again";
    EXPECT_EQ(reader.loadFromFile(held("missing.fnt")), 0);
    EXPECT_EQ(reader.currentFile(), held("a.fnt")) << "a file that does not open changes nothing";
    // The failed save left a file without a table: the read fails and forgets the current file.
    EXPECT_EQ(reader.loadFromFile(held("b.fnt")), 0);
    EXPECT_EQ(reader.currentFile(), "");
    EXPECT_EQ(reader.loadFromFile(held("a.fnt")), 0) << "read again, and gone";

    // Clearing deletes the recorded files, and a.fnt being gone already does no harm. The entry's
    // count is given up too, which leaves the handle's single count on the body.
    store.clear();
    EXPECT_FALSE(exists("b.fnt"));
    EXPECT_TRUE(store.writtenFiles().empty());
    EXPECT_EQ(store.fontCount(), 0u);
    EXPECT_EQ(font->body()->referenceCount(), 1);
}

// Companion files are outside data: every cut of a sound file, and a few garbled bytes, read
// as a failure or as what they hold, never beyond.
TEST_F(JobFontStoreTest, ACutOrGarbledFileReadsAsAFailure) {
    auto font = heldFont(store, 6, 2);
    const std::vector<std::uint8_t> sound = fileWith(8, 1);
    // The cut starts at 1 because the uncut file is valid, and it stops with one byte left. A
    // prefix must not pass for a shorter valid file at any length in between.
    for (std::size_t cut = 1; cut < sound.size(); ++cut) {
        EXPECT_EQ(load(store, {sound.begin(), sound.end() - static_cast<std::ptrdiff_t>(cut)}), 0)
            << cut;
    }
    // A table entry of another class is dropped.
    GTextString text;
    KitBinaryFile other;
    // Writes by hand what a store would: an empty pool part, a table of one entry, the serial 77,
    // and then an object that is a text and not a font body.
    stored::putU16(other, 0);
    stored::putU16(other, 1);
    stored::putU32(other, 77);
    kitStore(other, &text);
    EXPECT_EQ(load(store, other.contents()), 1);
    EXPECT_FALSE(store.containsFont(77));
    // A count of entries beyond the data.
    EXPECT_EQ(load(store, hexBytes("00 00 FF FF 01 00 00 00")), 0);
    EXPECT_EQ(peek(store, 6), font->body()) << "what was held stays";
}

TEST_F(JobFontStoreTest, TheRegistrySemaphoreIsMadeOnceAndDeleted) {
    // Stopping first gives a known state, as the registry may already be running. The counter is
    // compared with its value from before, so semaphores made earlier do not matter.
    GJobFontStore::stopFontRegistry();
    const int before = services.semaphoresMade;
    GJobFontStore::startFontRegistry();
    GJobFontStore::startFontRegistry();
    EXPECT_NE(GJobFontStore::registrySemaphore(), nullptr);
    EXPECT_EQ(services.semaphoresMade, before + 1);
    GJobFontStore::stopFontRegistry();
    EXPECT_EQ(GJobFontStore::registrySemaphore(), nullptr);
}

// The store with the product's font kinds: bitmap bodies with renderers from the services,
// TrueType bodies over in-memory font files, and a font engine that counts what it is asked.
class RealFontKindsTest : public JobFontStoreTest {
protected:
    RealFontKindsTest() {
        // The class row lets a restore create the font file double by its stored class; it has to
        // be in the registry before a companion file with a TrueType body is loaded.
        registry.addRows(std::vector<KitClassRow>{TrueTypeFileDouble::classRow()});
        services.rendererMaker = []() -> GBitmapFontManager* { return new GBitmapFontManager95; };
        TrueTypeFileDouble::useFont(truetype_test::TrueTypeBuilder::sample().bytes());
        engineCalls = 0;
        platform::GraphicsInterface routines;
        // Both engine routines count their calls, and the glyph routine answers 0 bytes. A bitmap
        // that a test receives can therefore not come from the engine, but from glyphs kept in the
        // body.
        routines.engineSetFontContext = [](const void*, INT16) -> INT16 { return ++engineCalls; };
        routines.engineGetGlyphBmp = [](HANDLE16, const void*, UINT16, UINT16, BYTE*, DWORD,
                                        platform::GLYPHMETRICS*) -> DWORD {
            ++engineCalls;
            return 0;
        };
        platform::setGraphicsInterface(routines);
    }
    ~RealFontKindsTest() override { platform::resetGraphicsInterface(); }

    template <class Font> Font fontOf(std::uint32_t serial) {
        GJobFontStore::setNextFontSerial(serial);
        return Font(&info, testSignature(), GFontTransform(), driver);
    }
    // Keeps a 32 x 2 glyph of the code whose first byte is the mark in the body's renderer, as
    // glyph preparation would, and raises the version.
    static void keepGlyph(GFont& font, std::uint16_t code, std::uint8_t mark) {
        auto& body = *kindCast<GBitmapFontImp>(font.body());
        // A row of 32 pixels at one bit each takes 4 bytes, and two rows make the 8 bytes
        // allocated here. firstByteOf relies on the same size.
        std::unique_ptr<GDataBlock> bits = GDataBlock::allocate(8);
        bits->data()[0] = mark;
        body.renderer()->keepGlyph(code, *bits, GGlyphBox{1, 2, 32, 2, 0});
        body.bumpVersion();
    }
    // Serial 4 at version 2 with glyphs A (0x22) and B (0x33), entered in the store and
    // referred to since its last write.
    GBitmapFont newerBitmapIn(GJobFontStore& into) {
        // A new body starts at version 0 and each kept glyph adds one, which gives version 2 after
        // A and B.
        GBitmapFont font = fontOf<GBitmapFont>(4);
        keepGlyph(font, 'A', 0x22);
        keepGlyph(font, 'B', 0x33);
        font.body()->setSaveFlag(1);
        into.registerFont(font.body());
        return font;
    }
    static std::uint8_t firstByteOf(const GBitmapFont& font, std::uint16_t code) {
        GGlyphBox box;
        std::unique_ptr<GDataBlock> bits;
        // Anything but the 8 bytes of a kept glyph gives 0. The marks used by the tests are
        // nonzero, so 0 cannot be taken for one.
        return font.glyphBitmap(code, 0, box, bits) == 8 ? bits->data()[0] : 0;
    }

    // Static, so that the lambdas without captures can reach it; the constructor sets it to 0
    // because it outlives a single test.
    static inline int engineCalls = 0;
    TrueTypeFileDouble::PoolScope doubles;
    FontInfoImage image{"Sample"};
    // Members are initialized in the order of declaration, so image must stay above info, which is
    // made from it.
    platform::FontInfo info = image.info();
};

TEST_F(RealFontKindsTest, ANewerCopyOfAHeldBitmapBodyBringsItsRendererAndGlyphs) {
    GBitmapFont held = fontOf<GBitmapFont>(4);
    GBitmapFont again(held);
    store.registerFont(held.body());
    // The held body is now at version 1 with a glyph A of its own. The incoming copy at version 2
    // must replace that glyph, not merely add B, so A has to read 0x22 afterwards.
    keepGlyph(held, 'A', 0x11);

    // The newer copy, written by another store.
    int otherObject = 0;
    GJobFontStore other(reinterpret_cast<GPrintDriver*>(&otherObject));
    GBitmapFont newer = newerBitmapIn(other);
    KitBinaryFile file;
    ASSERT_EQ(other.saveTo(file), 1);

    GFontImp* body = held.body();
    EXPECT_EQ(load(store, file.contents()), 1);
    EXPECT_EQ(peek(store, 4), body) << "the held body stays";
    EXPECT_EQ(body->fontVersion(), 2u);
    EXPECT_EQ(kindCast<GBitmapFontImp>(body)->renderer()->cacheSize(), 2u);
    // Read through the second handle, which shows that the takeover happened in the shared body.
    EXPECT_EQ(firstByteOf(again, 'A'), 0x22);
    EXPECT_EQ(firstByteOf(again, 'B'), 0x33);
    EXPECT_EQ(engineCalls, 0);
}

TEST_F(RealFontKindsTest, BodiesComeBackFromACompanionFileAndAnswerWithoutTheEngine) {
    KitBinaryFile pages;
    std::vector<std::uint8_t> head;
    std::vector<std::uint8_t> glyph;
    {
        GBitmapFont bitmap = fontOf<GBitmapFont>(1);
        keepGlyph(bitmap, 'A', 0x5A);
        GTTFont trueType = fontOf<GTTFont>(2);
        std::unique_ptr<GDataBlock> block;
        ASSERT_EQ(trueType.loadTable(truetype::kHead, true, block), 54u);
        // The bytes are copied out because block is reused by the next call, and they are compared
        // with the restored font after this scope has ended.
        head.assign(block->data(), block->data() + 54);
        ASSERT_GT(trueType.glyphData(true, 1, block), 0u);
        glyph.assign(block->data(), block->data() + block->length());
        ASSERT_EQ(trueType.body()->cacheGlyph('B', kWesternEncoding), 1);
        // The pages stream receives the handles, fonts.fnt the bodies behind them. Nothing here
        // registers a body or sets a save flag by hand, so the handles are stored before the
        // companion file is saved.
        kitStore(pages, &bitmap);
        kitStore(pages, &trueType);
        ASSERT_EQ(store.saveToFile(held("fonts.fnt")), 1);
    }
    // The handles are gone: the store and the pool forget everything they alone held.
    store.purge();
    EXPECT_EQ(store.fontCount(), 0u);
    EXPECT_EQ(GTTFontFilePool::instance()->dictionary().entries(), 0u);
    EXPECT_EQ(TrueTypeFileDouble::live(), 0);

    // Zeroing the call counts after the purge lets the total of 0 further down prove that the
    // restored font answered from its cached data without touching a font file.
    TrueTypeFileDouble::calls() = {};
    // The companion file has to be loaded before the pages are replayed: the store was just
    // emptied, and the restored handles look for their bodies in it.
    ASSERT_EQ(store.loadFromFile(held("fonts.fnt")), 1);
    KitBinaryFile replay(pages.contents());
    std::unique_ptr<MPersistent> first(restorePersistent(replay));
    std::unique_ptr<MPersistent> second(restorePersistent(replay));
    ASSERT_FALSE(replay.failed());
    auto* bitmap = kindCast<GBitmapFont>(first.get());
    auto* trueType = kindCast<GTTFont>(second.get());
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(trueType, nullptr);
    ASSERT_NE(bitmap->body(), nullptr);
    ASSERT_NE(trueType->body(), nullptr);
    EXPECT_EQ(bitmap->fontType(), 1);
    EXPECT_EQ(trueType->fontType(), 3);
    EXPECT_EQ(bitmap->body()->fontVersion(), 1u);

    EXPECT_EQ(firstByteOf(*bitmap, 'A'), 0x5A);
    std::unique_ptr<GDataBlock> block;
    ASSERT_EQ(trueType->loadTable(truetype::kHead, true, block), 54u);
    EXPECT_EQ(std::vector<std::uint8_t>(block->data(), block->data() + 54), head);
    ASSERT_EQ(trueType->glyphData(true, 1, block), glyph.size());
    EXPECT_EQ(std::vector<std::uint8_t>(block->data(), block->data() + block->length()), glyph);
    EXPECT_EQ(trueType->glyphOutline(false, 'B', 'B', block, kWesternEncoding), 12u)
        << "the outline glyph preparation kept, under its code";
    EXPECT_EQ(engineCalls, 0);
    EXPECT_EQ(TrueTypeFileDouble::calls().total(), 0);

    const GTTFontFile* file = kindCast<GTTFontImp>(trueType->body())->fontFile();
    ASSERT_NE(file, nullptr);
    ASSERT_NE(file->body(), nullptr);
    // The restored font must share the body in the pool's dictionary and not bring a private copy,
    // hence one entry and the same pointer.
    EXPECT_EQ(GTTFontFilePool::instance()->dictionary().entries(), 1u);
    EXPECT_EQ(GTTFontFilePool::instance()->dictionary().find(file->body()->key()), file->body())
        << "the pooled file body";
}

// A full disk at any byte of a companion file, inside a glyph's bytes too, fails the save;
// the whole file reads back with the glyphs.
TEST_F(RealFontKindsTest, AFullDiskAnywhereInACompanionFileFailsTheSave) {
    GBitmapFont font = newerBitmapIn(store);
    KitBinaryFile whole;
    ASSERT_EQ(store.saveTo(whole), 1);
    for (std::size_t budget = 0; budget < whole.contents().size(); ++budget) {
        // Saving clears the flag, so it is set again for each round. Without it the store would
        // write just its empty table, and a budget large enough for that would let the save
        // succeed.
        font.body()->setSaveFlag(1);
        KitBinaryFile cut;
        cut.failWritesAfter(budget);
        EXPECT_EQ(store.saveTo(cut), 0) << budget;
        EXPECT_LE(cut.contents().size(), budget);
    }
    font.body()->setSaveFlag(1);
    // The same failure on a real file, reached through saveToFile. The fault is cleared before the
    // next save, which has to succeed.
    kitFailWritesFrom(KitFileKind::Record, 1);
    EXPECT_EQ(store.saveToFile(held("full.fnt")), 0);
    kitClearWriteFaults();
    font.body()->setSaveFlag(1);
    ASSERT_EQ(store.saveToFile(held("whole.fnt")), 1);

    int otherObject = 0;
    GJobFontStore reader(reinterpret_cast<GPrintDriver*>(&otherObject));
    // This handle's body has serial 4 at version 0, so the copy at version 2 is taken over and its
    // glyphs show up through the handle.
    GBitmapFont again = fontOf<GBitmapFont>(4);
    reader.registerFont(again.body());
    ASSERT_EQ(reader.loadFromFile(held("whole.fnt")), 1);
    EXPECT_EQ(firstByteOf(again, 'A'), 0x22);
    EXPECT_EQ(firstByteOf(again, 'B'), 0x33);
}

// Writes a seed of the job font store's fuzz target into the corpus folder that
// PD_WRITE_FUZZ_SEEDS names; false (nothing written) without it.
bool writeSeed(const char* name, const std::vector<std::uint8_t>& bytes) {
    const char* corpus = std::getenv("PD_WRITE_FUZZ_SEEDS");
    if (corpus == nullptr) {
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(corpus) / "job_font_store";
    std::filesystem::create_directories(folder);
    // Opening the stream empties an existing seed of that name, so repeated runs do not append.
    // Binary mode keeps the bytes unchanged.
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return true;
}

constexpr const char* kNoSeeds = "set PD_WRITE_FUZZ_SEEDS to the corpus folder to write the seeds";

TEST_F(JobFontStoreTest, FuzzSeedsAreWrittenOnRequest) {
    if (!writeSeed("newer-body", fileWith(1, 7))) {
        GTEST_SKIP() << kNoSeeds;
    }
    writeSeed("new-body", fileWith(5, 0));
    KitBinaryFile two;
    // Both handles stay in scope until after saveTo, because a body without one would be purged
    // and missing from the seed.
    auto first = heldFont(store, 0, 3);
    auto second = heldFont(store, 2, 1);
    store.saveTo(two);
    writeSeed("two-bodies", two.contents());
}

// Seeds of the real kinds for the target's held bodies: a newer bitmap body (serial 4) with
// two kept glyphs, and a TrueType body (serial 5) behind its file body with cached tables,
// glyph data and an outline.
TEST_F(RealFontKindsTest, FuzzSeedsAreWrittenOnRequest) {
    GBitmapFont bitmap = newerBitmapIn(store);
    KitBinaryFile bitmapFile;
    store.saveTo(bitmapFile);
    if (!writeSeed("bitmap-body", bitmapFile.contents())) {
        GTEST_SKIP() << kNoSeeds;
    }
    GTTFont trueType = fontOf<GTTFont>(5);
    trueType.body()->isReady();
    GByteArray codes(2);
    codes.setAt(0, 'A'), codes.setAt(1, 'B');
    trueType.body()->cacheTextGlyphs(GTextString(codes, kWesternEncoding), GFont::kPrepareTrueType);
    KitBinaryFile pages;
    kitStore(pages, &trueType);
    KitBinaryFile trueTypeFile;
    // The earlier save cleared the bitmap body's flag, so this file holds the TrueType body
    // without the bitmap one, although both are still in use.
    store.saveTo(trueTypeFile);
    writeSeed("truetype-body", trueTypeFile.contents());
}

} // namespace
