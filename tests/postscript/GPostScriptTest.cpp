/*
 * Checks the PostScript writer as an object: what it stores and restores, its defaults, copying,
 * comparison and reset, the order in which inserted peripherals see commands, and the header seam.
 * Tests that need a running job start the writer through the fixture, send a page start, and end
 * the page before the job, reading the writer's accessors or the channel's bytes between those
 * steps. The storage tests use a derived fixture that registers three groups of classes first, so
 * that stored bytes can be turned back into objects.
 */
#include "postscript/GPostScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/CommandClasses.h"
#include "driver/PostScriptHeaderSeam.h"
#include "postscript/PostScriptClasses.h"
#include "tests/postscript/PostScriptWriterFixture.h"
#include "tests/support/HexBytes.h"
#include "tests/support/PersistentRoundTrip.h"
#include "tests/support/RecordingPeripheral.h"

namespace {

class PostScriptStoreTest : public PostScriptWriterTest {
protected:
    PostScriptStoreTest() {
        registry.addRows(foundationClassRows());
        registry.addRows(commandClassRows());
        registry.addRows(postScriptClassRows());
    }

    // A writer whose job chose 300 x 1200 dpi and colour.
    void startColourWriter() {
        // The x and y values differ on purpose: with 300 and 1200 a swap of the two words in the
        // stored form would show.
        startWriter({composite(kResolutionId, {new GValueAttribute(300, kXResolutionId),
                                               new GValueAttribute(1200, kYResolutionId)}),
                     new GValueAttribute(0, kColorSpaceId)});
    }

    // The order of these two members matters: the scope refers to the registry, so the registry
    // must be built before it and destroyed after it.
    KitClassRegistry registry;
    KitClassRegistry::Scope scope{registry};
};

TEST_F(PostScriptStoreTest, StoredFormIsTheBaseThenVersionAndSixWords) {
    startColourWriter();
    const std::vector<std::uint8_t> guts = saveGutsOnFile(*writer);
    // The base's version and four words, then the writer's version, storedWord, the channel's
    // status and enabled words, 300, 1200 and colour.
    const std::vector<std::uint8_t> tail(guts.end() - 28, guts.end());
    // Words are stored low byte first: 300 is 0x012C and appears as 2C 01, 1200 is 0x04B0 and
    // appears as B0 04. The first 12 bytes belong to the base, the other 16 to the writer.
    EXPECT_EQ(tail, hexBytes("01 00 00 00 01 00 00 00 00 00 00 00 "
                             "01 00 00 00 01 00 00 00 01 00 2C 01 B0 04 01 00"));
    // The 16 bytes are a version of four bytes and six words of two.
    EXPECT_EQ(writer->binaryStoreSize(), writer->GPrintingLanguage::binaryStoreSize() + 16);
    for (short kind : {short{0}, short{1}}) {
        SCOPED_TRACE(kind);
        std::unique_ptr<MPersistent> back =
            restoreFromStream(kind, storeOnStream(kind, writer.get()));
        auto* restored = dynamic_cast<GPostScript*>(back.get());
        ASSERT_NE(restored, nullptr);
        EXPECT_EQ(restored->xResolution(), 300);
        EXPECT_EQ(restored->yResolution(), 1200);
        EXPECT_EQ(restored->colorMode(), 1);
        EXPECT_EQ(restored->writeEnabled(), 1);
        // The writer's 16 stored bytes hold numbers only, so these three objects must exist in the
        // restored writer without having been read.
        EXPECT_NE(restored->library(), nullptr);
        EXPECT_NE(restored->downloadStatePool(), nullptr);
        EXPECT_NE(restored->codeMapper(), nullptr);
    }
    std::unique_ptr<MPersistent> fromFile = restoreFromFile(storeOnFile(writer.get()));
    EXPECT_NE(dynamic_cast<GPostScript*>(fromFile.get()), nullptr);
}

TEST_F(PostScriptStoreTest, AnotherVersionKeepsTheDefaults) {
    startColourWriter();
    std::vector<std::uint8_t> guts = saveGutsOnFile(*writer);
    // The writer's own part is the last 16 bytes, so this is the low byte of its version, which
    // goes from 1 to 2. The base's part before it stays valid.
    guts[guts.size() - 16] = 2;
    GPostScript fresh;
    KitBinaryFile file(guts);
    // A foreign version is not an error: the restore succeeds but leaves the values alone, so the
    // resolution is 0 and not the stored 300.
    EXPECT_TRUE(fresh.restoreGuts(file));
    EXPECT_EQ(fresh.xResolution(), 0);
    EXPECT_EQ(fresh.colorMode(), 0);
    EXPECT_NE(fresh.downloadStatePool(), nullptr);
    // A stored form that ends early is refused.
    std::vector<std::uint8_t> cut = saveGutsOnFile(*writer);
    // Three bytes less removes the colour word and the high byte of 1200, so the data stops in the
    // middle of a word.
    cut.resize(cut.size() - 3);
    KitBinaryFile short_(cut);
    EXPECT_FALSE(GPostScript().restoreGuts(short_));
}

TEST_F(PostScriptWriterTest, KindsAndComparison) {
    GPostScript plain;
    EXPECT_EQ(plain.isA(), 768);
    for (std::uint16_t kind : {768, 765, 770, 760, 753, 751}) {
        EXPECT_TRUE(plain.isKindOf(kind)) << kind;
    }
    EXPECT_FALSE(plain.isKindOf(767));
    EXPECT_EQ(plain.storedWord(), 1);
    EXPECT_EQ(plain.writeEnabled(), 1);
    EXPECT_EQ(plain.residentFontRestriction(), 2);
    EXPECT_EQ(plain.ascii85Data(), 1);
    EXPECT_EQ(plain.patternScaling(), 1);
    EXPECT_EQ(plain.outputMode(), GPostScript::kNoOutput);
    startWriter({new GValueAttribute(0, kColorSpaceId)});
    EXPECT_FALSE(writer->isEqualTo(*makeWriter()));
}

TEST_F(PostScriptWriterTest, CopiesTakeTheListedFieldsAndANewLibrary) {
    core.setFlags(1);
    startWriter({new GValueAttribute(1, kApplicationPostScriptId),
                 new GValueAttribute(0, kColorSpaceId),
                 new GValueAttribute(3, kResidentFontsOnlyId), new GValueAttribute(0, kAscii85Id)});
    ASSERT_EQ(send(pageStart()), 0);
    // These three checks make sure the source really has the job's state; otherwise the zeros and
    // the null in the copy would prove nothing.
    ASSERT_EQ(writer->applicationMode(), 1);
    ASSERT_EQ(writer->wrapApplicationPostScript(), 1);
    ASSERT_NE(writer->currentMedia(), nullptr);
    GPostScript copied(*writer);
    EXPECT_NE(copied.library(), writer->library());
    EXPECT_EQ(copied.colorMode(), 1);
    EXPECT_EQ(copied.xResolution(), 600);
    // Both values differ from a new writer's 2 and 1, so they can only have come from the source.
    EXPECT_EQ(copied.residentFontRestriction(), 3);
    EXPECT_EQ(copied.ascii85Data(), 0);
    EXPECT_EQ(copied.applicationMode(), 0);
    EXPECT_EQ(copied.wrapApplicationPostScript(), 0);
    EXPECT_EQ(copied.outputMode(), GPostScript::kNoOutput);
    EXPECT_EQ(copied.currentMedia(), nullptr);
    EXPECT_EQ(copied.outputChannel(), nullptr);
    GPostScript assigned;
    assigned = *writer;
    EXPECT_NE(assigned.library(), writer->library());
    EXPECT_NE(assigned.downloadStatePool(), writer->downloadStatePool());
    EXPECT_EQ(assigned.applicationMode(), 0);
    // Out of the job the copy compares equal.
    ASSERT_EQ(sendPageEnd(), 0);
    ASSERT_EQ(sendEnd(), 0);
    EXPECT_TRUE(GPostScript(*writer).isEqualTo(*writer));
}

TEST_F(PostScriptWriterTest, ResetStateClearsTheJobsModes) {
    core.setFlags(0x40000001);
    startWriter(
        {new GValueAttribute(1, kApplicationPostScriptId), new GValueAttribute(1, kMirrorImageId)});
    ASSERT_EQ(send(pageStart()), 0);
    // The reset comes in the middle of a page, with no page end or job end before it, so the
    // cleared modes are the work of this call alone.
    writer->resetState();
    EXPECT_EQ(writer->applicationMode(), 0);
    EXPECT_EQ(writer->wrapApplicationPostScript(), 0);
    EXPECT_EQ(writer->forceBitmapFonts(), 0);
    EXPECT_EQ(writer->outputMode(), GPostScript::kNoOutput);
    EXPECT_EQ(writer->defaultCoordinates(), 0);
    EXPECT_FALSE(writer->library()->mirror);
}

TEST_F(PostScriptWriterTest, AddOnsSeeEndsFirstAndOtherCommandsAfterTheWriter) {
    // The add-on has to be inserted before the document starts, or its list would lack
    // visitDocumentStart. That is why the writer is made first and the start is sent by hand.
    writer = makeWriter();
    auto* addOn = new RecordingPeripheral();
    writer->insert(addOn);
    ASSERT_EQ(send(documentStart()), 0);
    ASSERT_EQ(send(pageStart()), 0);
    // The page's trailer comes after the add-on saw the end.
    const std::size_t before = channel.bytes.size();
    ASSERT_EQ(sendPageEnd(), 0);
    EXPECT_EQ(addOn->names(),
              (std::vector<std::string>{"visitDocumentStart", "visitPageStart", "visitPageEnd"}));
    EXPECT_GT(channel.bytes.size(), before);
    ASSERT_EQ(sendEnd(), 0);
    EXPECT_EQ(addOn->names().back(), "visitDocumentEnd");
}

TEST_F(PostScriptWriterTest, HeaderSeamNamesTheStandardProcSetOfAPostScriptWriter) {
    // The seam is reached through a static function, so it outlives this test unless removed. The
    // last check asks about the same writer again to show that the answer came from the installed
    // seam.
    installPostScriptSeams();
    std::string name = "unchanged";
    GPostScript postScript;
    EXPECT_TRUE(PostScriptHeaderSeam::installed().headerName(&postScript, 1, name));
    EXPECT_EQ(name, "QX_Standard_Proc");
    RecordingPeripheral other;
    EXPECT_FALSE(PostScriptHeaderSeam::installed().headerName(&other, 1, name));
    EXPECT_FALSE(PostScriptHeaderSeam::installed().headerName(nullptr, 1, name));
    removePostScriptSeams();
    EXPECT_FALSE(PostScriptHeaderSeam::installed().headerName(&postScript, 1, name));
}

} // namespace
