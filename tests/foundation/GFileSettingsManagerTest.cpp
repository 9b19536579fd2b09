/*
 * Stores strings, numbers, blocks and objects under short keys in a record file and reads them
 * back, mostly in memory and once on disk. The fixture registers the foundation classes and opens
 * an empty image, because stored values are objects that reading must create again. Later tests
 * limit how many bytes may be written, or damage the image, and expect the old value or the
 * caller's default. Byte offsets in the checks follow from the file layout: 274 bytes of header
 * and free list, then chunks led by a 4-byte length.
 */
#include "foundation/GFileSettingsManager.h"

#include "foundation/FoundationClasses.h"
#include "foundation/GBinaryData.h"
#include "foundation/GPersistableULong.h"
#include "foundation/GSelectionString.h"
#include "foundation/SettingIds.h"
#include "platform/kit/KitBinaryFile.h"
#include "tests/support/DiagnosticRecorder.h"
#include "tests/support/HexBytes.h"
#include "tests/support/RecordFileImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

class FileSettings : public ::testing::Test {
protected:
    FileSettings() {
        registry.addRows(foundationClassRows());
        // An empty image makes a new store in memory, so the tests need no file on disk.
        EXPECT_TRUE(settings.openImage({}));
    }
    const Bytes& bytes() { return settings.file()->contents(); }

    KitClassRegistry registry;
    KitClassRegistry::Scope scope{registry};
    DiagnosticRecorder diagnostics;
    GFileSettingsManager settings;
};

TEST_F(FileSettings, StringIsStoredWithItsZeroInAChunkBeforeTheIndexRoot) {
    MPersistent::setSerialCounter(0x01020304);
    ASSERT_TRUE(settings.setString("Port", "LPT1"));

    const Bytes& file = bytes();
    // The value's chunk starts at 314 with its length, and its body follows at 318. The 33 body
    // bytes and 4 length bytes make 37, rounded up to 40.
    EXPECT_EQ(i32At(file, 314), 40);
    EXPECT_EQ(hexString(Bytes(file.begin() + 318, file.begin() + 318 + 33)),
              hexString(hexBytes("88 88 00 00 04 00 01 00 00 00 00 00 00 00 04 03 02 01 "
                                 "01 00 00 00 05 00 00 00 00 00 4C 50 54 31 00")));
    // The first chunk's payload holds the offset of the index root. The value's chunk ends at 314
    // + 40 = 354, so the root's payload is at 358.
    EXPECT_EQ(i32At(file, 278), 358); // the index header is the first chunk; its root follows

    EXPECT_EQ(settings.getString("Port", "none"), std::string("LPT1\0", 5));
    uint8_t small[4] = {9, 9, 9, 9};
    uint32_t length = 99;
    // A buffer that is too small is refused and left untouched, but the length still reports the 5
    // bytes needed.
    EXPECT_FALSE(settings.getBinary("Port", small, sizeof small, length));
    EXPECT_EQ(length, 5u);
    EXPECT_EQ(small[0], 9);
    // A null buffer with capacity 0 asks for the size alone and counts as success, unlike a real
    // buffer that is too small.
    EXPECT_TRUE(settings.getBinary("Port", nullptr, 0, length));
    EXPECT_EQ(length, 5u);
    uint8_t room[5] = {};
    EXPECT_TRUE(settings.getBinary("Port", room, 5, length));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(room), 5), std::string("LPT1\0", 5));
}

TEST_F(FileSettings, KeysOfNamesAndNumbers) {
    EXPECT_EQ(GFileSettingsManager::numberKey(365), GFileSettingsManager::nameKey("365"));
    EXPECT_EQ(GFileSettingsManager::numberKey(0), GFileSettingsManager::nameKey("0"));
    EXPECT_EQ(GFileSettingsManager::numberKey(0xFFFFFFFFu),
              GFileSettingsManager::nameKey("4294967295"));
    // A key takes 24 characters of the name and fills its remaining bytes with 0, so the last 6 of
    // these 30 are dropped.
    const GFileSettingsManager::Key key = GFileSettingsManager::nameKey(std::string(30, 'n'));
    for (size_t i = 0; i < key.size(); ++i) {
        EXPECT_EQ(key[i], i < 24 ? 'n' : 0) << i;
    }

    GSelectionString first("first", 1, 0), second("second", 2, 0);
    // The number 365 and the text "365" make the same key, so the second store replaces the first
    // and the read by id finds "second".
    ASSERT_TRUE(settings.setObject(365, &first));
    ASSERT_TRUE(settings.setObject("365", &second));
    std::unique_ptr<MPersistent> read(settings.getObject(kInstalledOptionsId));
    ASSERT_NE(dynamic_cast<GSelectionString*>(read.get()), nullptr);
    EXPECT_EQ(static_cast<GSelectionString&>(*read).text(), "second");

    const std::string common(24, 'a');
    // These names differ after character 24, so they share one key: 2 overwrites 1, and a third
    // ending reads 2 as well. The 23-character name below is a different key and gets its default.
    ASSERT_TRUE(settings.setNumber(common + "xxxxxx", 1));
    ASSERT_TRUE(settings.setNumber(common + "yyyyyy", 2));
    EXPECT_EQ(settings.getNumber(common + "zzzzzz", 0), 2u);
    EXPECT_EQ(settings.getNumber(common.substr(0, 23), 7), 7u);
}

TEST_F(FileSettings, GettersAnswerTheirDefaultsForOtherKinds) {
    const uint8_t block[3] = {1, 2, 3};
    ASSERT_TRUE(settings.setString("Text", "abc"));
    ASSERT_TRUE(settings.setNumber("Number", 0xFFFFFFFFu));
    ASSERT_TRUE(settings.setBinary("Block", block, 3));
    ASSERT_TRUE(settings.setBinary("Empty", nullptr, 0));

    EXPECT_EQ(settings.getNumber("Text", 5), 5u);
    EXPECT_EQ(settings.getNumber("Number", 5), 0xFFFFFFFFu);
    EXPECT_EQ(settings.getNumber("Missing", 5), 5u);
    EXPECT_EQ(settings.getString("Number", "d"), "d");
    // A block can be read as a string, giving its raw bytes, while a number cannot and gives the
    // default.
    EXPECT_EQ(settings.getString("Block", "d"), std::string("\1\2\3", 3));
    uint32_t length = 9;
    // Asking for a number as a block fails and resets the length from 9 to 0. The empty block
    // below has length 0 too, so the return value is what tells them apart.
    EXPECT_FALSE(settings.getBinary("Number", nullptr, 0, length));
    EXPECT_EQ(length, 0u);
    EXPECT_TRUE(settings.getBinary("Empty", nullptr, 0, length));
    EXPECT_EQ(length, 0u);
    std::unique_ptr<MPersistent> number(settings.getObject("Number"));
    ASSERT_NE(number, nullptr);
    // A number is kept as an object of this class, so it can also be fetched with getObject().
    EXPECT_EQ(number->isA(), GPersistableULong::kClassId);
    EXPECT_EQ(number->objectId(), 0);
    EXPECT_EQ(settings.getObject(12), nullptr);
}

TEST_F(FileSettings, RefusedValues) {
    EXPECT_FALSE(settings.setObject("Null", nullptr));
    // Null data is refused when a length is claimed; with length 0, as in the test before, it
    // stores an empty block.
    EXPECT_FALSE(settings.setBinary("Null", nullptr, 4));
    // One byte above the limit. The refused store must leave no entry behind, so the read gives
    // the default.
    const Bytes huge(GBinaryData::kMaxLength + 1, 0);
    EXPECT_FALSE(settings.setBinary("Huge", huge.data(), uint32_t(huge.size())));
    EXPECT_EQ(settings.getString("Huge", "d"), "d");
}

// Equal-size stores take turns between two chunks: the new value is written before the old
// chunk is given back.
TEST_F(FileSettings, ReplacingAValueAlternatesBetweenTwoChunks) {
    ASSERT_TRUE(settings.setNumber("Copies", 1));
    const size_t size = bytes().size();
    for (uint32_t copies = 2; copies < 8; ++copies) {
        ASSERT_TRUE(settings.setNumber("Copies", copies));
        EXPECT_EQ(settings.getNumber("Copies", 0), copies);
    }
    // Six replacements may add at most one chunk of 36 bytes. If the old chunks were not reused,
    // the file would grow with each store.
    EXPECT_LE(bytes().size(), size + 36);
}

// Whatever write fails, a store that answers false keeps the old value, and one that answers
// true holds the new one; the store stays usable.
TEST_F(FileSettings, FailedStoreKeepsTheOldValue) {
    int failed = 0;
    // Each round lets a different number of bytes through, in steps of 3, so the write breaks off
    // at many points of the same store operation.
    for (size_t budget = 0; budget < 1600; budget += 3) {
        GFileSettingsManager store;
        ASSERT_TRUE(store.openImage({}));
        ASSERT_TRUE(store.setNumber("Other", 9));
        ASSERT_TRUE(store.setNumber("Copies", 3));
        store.file()->failWritesAfter(budget);
        const bool stored = store.setNumber("Copies", 4);
        failed += stored ? 0 : 1;
        // A failed store may leave no file at all, hence the test for null. Where there is one,
        // the limit must be lifted or the later store would fail as well.
        if (store.file()) {
            store.file()->failWritesAfter(SIZE_MAX);
        }
        EXPECT_EQ(store.getNumber("Copies", 0), stored ? 4u : 3u) << budget;
        EXPECT_EQ(store.getNumber("Other", 0), 9u) << budget;
        EXPECT_TRUE(store.setNumber("Copies", 5)) << budget;
        EXPECT_EQ(store.getNumber("Copies", 0), 5u) << budget;
    }
    // Guards the loop itself: if few budgets caused a failure, the checks above would have shown
    // little.
    EXPECT_GT(failed, 10);
}

TEST_F(FileSettings, FirstFailingWriteOfASecondSetNumber) {
    ASSERT_TRUE(settings.setNumber("Copies", 3));
    settings.file()->failWritesAfter(9); // the new chunk is allocated, its body is not written
    EXPECT_FALSE(settings.setNumber("Copies", 4));
    EXPECT_EQ(settings.getNumber("Copies", 0), 3u);
}

TEST_F(FileSettings, ClosedStoreAnswersDefaults) {
    GFileSettingsManager closed;
    EXPECT_FALSE(closed.isOpen());
    EXPECT_EQ(closed.fileName(), "");
    EXPECT_FALSE(closed.setNumber("a", 1));
    EXPECT_FALSE(closed.setString("a", "b"));
    EXPECT_EQ(closed.getNumber("a", 4), 4u);
    EXPECT_EQ(closed.getString("a", "d"), "d");
    uint32_t length = 3;
    // Even without a file the length is set, from 3 to 0, so a caller does not go on with an old
    // value.
    EXPECT_FALSE(closed.getBinary("a", nullptr, 0, length));
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(closed.getObject("a"), nullptr);
    EXPECT_FALSE(closed.open(""));
}

TEST_F(FileSettings, FileOnDiskKeepsItsValues) {
    // The random seed and the fixture's address make the name differ between runs that share the
    // temporary directory.
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("pd-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         std::to_string(reinterpret_cast<uintptr_t>(this)) + ".psd");
    std::filesystem::remove(path);
    {
        GFileSettingsManager disk(path.string());
        ASSERT_TRUE(disk.isOpen());
        EXPECT_EQ(disk.fileName(), path.string());
        ASSERT_TRUE(disk.setString("Port", "LPT2"));
        ASSERT_TRUE(disk.setNumber("Copies", 3));
        disk.file()->failWritesAfter(0);
        EXPECT_FALSE(disk.setNumber("Copies", 4));
        EXPECT_EQ(disk.getNumber("Copies", 0), 3u); // the file was opened again
    }
    // The block above has closed the first store. Opening the path afresh shows what reached the
    // disk: 3, not the refused 4.
    GFileSettingsManager again(path.string());
    EXPECT_EQ(again.getString("Port", ""), std::string("LPT2\0", 5));
    EXPECT_EQ(again.getNumber("Copies", 0), 3u);
    // Closed before the removal because Windows does not remove a file that is still open.
    again.close();
    std::filesystem::remove(path);
}

// A damaged file is outside data: opening or reading it fails cleanly.
TEST_F(FileSettings, DamagedFilesGiveDefaults) {
    ASSERT_TRUE(settings.setNumber("Copies", 3));
    ASSERT_TRUE(settings.setString("Port", "LPT1"));
    // A copy, since bytes() returns a reference to the store's own contents.
    const Bytes good = bytes();

    Bytes badBody = good;
    // Damages one value's body and leaves the index intact, so Copies reads as its default while
    // Port can still be found and read.
    badBody[318] = 0x77; // the start tag of the first value
    GFileSettingsManager damaged;
    ASSERT_TRUE(damaged.openImage(badBody));
    EXPECT_EQ(damaged.getNumber("Copies", 8), 8u);
    EXPECT_EQ(damaged.getString("Port", "d"), std::string("LPT1\0", 5));
    EXPECT_TRUE(diagnostics.saw("[MAGIC]"));

    Bytes badRoot = good;
    // The offset is stored low byte first, so 5, 0, 0, 0 reads as 5. That is no possible chunk,
    // and the image is refused on opening.
    badRoot.at(278) = 5; // the index root (5, inside the file header)
    badRoot.at(279) = badRoot.at(280) = badRoot.at(281) = 0;
    EXPECT_FALSE(damaged.openImage(badRoot));
    EXPECT_EQ(damaged.getNumber("Copies", 8), 8u);

    // The cuts fall in the file header, in the index root's offset, in the first value's body and
    // one byte before the end. Even that last cut gives defaults for both values.
    for (size_t cut : {size_t(3), size_t(280), size_t(330), good.size() - 1}) {
        GFileSettingsManager cutShort;
        cutShort.openImage(Bytes(good.begin(), good.begin() + cut));
        EXPECT_EQ(cutShort.getNumber("Copies", 8), 8u) << cut;
        EXPECT_EQ(cutShort.getString("Port", "d"), "d") << cut;
    }
}

} // namespace
