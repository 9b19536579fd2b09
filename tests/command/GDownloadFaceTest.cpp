// Download-face commands own their font: copies clone it, and the glyphs of the codes 32 to
// 255 are prepared before the command is kept or stored, in the mode its font type calls for.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "command/GDownloadFace.h"
#include "command/GDownloadHeaderCommand.h"
#include "foundation/SettingIds.h"
#include "tests/command/CommandTestSupport.h"
#include "tests/support/HexBytes.h"
#include "tests/support/StoredForms.h"

namespace {
class DownloadFace : public CommandTest {
protected:
    // The list of destroyed fonts is shared by all tests in the program. Clearing it keeps fonts
    // from an earlier test out of the exact comparisons below.
    DownloadFace() { RecordingFont::destroyed().clear(); }
};

using Preparation = RecordingFont::Preparation;

TEST_F(DownloadFace, ACopyOwnsAFontOfItsOwn) {
    auto* font = new RecordingFont;
    auto face = std::make_unique<GDownloadFace>(font, 1);
    // A number set by hand, so that finding 12 in the copy shows it was carried over.
    face->setFontNumber(12);
    auto copy = std::make_unique<GDownloadFace>(*face);
    ASSERT_NE(copy->font(), nullptr);
    EXPECT_NE(copy->font(), font);
    EXPECT_EQ(copy->fontNumber(), 12);
    EXPECT_TRUE(copy->isEqualTo(*face));
    // The address is taken while the copy still lives. After the resets it is only compared, not
    // followed.
    const auto* copied = static_cast<const RecordingFont*>(copy->font());
    face.reset();
    copy.reset();
    // Each font appears once, in the order in which the commands were destroyed. A font shared by
    // both commands would show up here as the same address twice.
    EXPECT_EQ(RecordingFont::destroyed(), (std::vector<const RecordingFont*>{font, copied}));
}

TEST_F(DownloadFace, SetFontReleasesTheFontHeldBefore) {
    auto* first = new RecordingFont;
    GDownloadFace face(first, 1);
    auto* second = new RecordingFont;
    face.setFont(second);
    EXPECT_EQ(RecordingFont::destroyed(), std::vector<const RecordingFont*>{first});
    // Setting the font already held must do nothing. Releasing the old font first would destroy
    // the very one being set.
    face.setFont(second);
    EXPECT_EQ(face.font(), second);
}

TEST_F(DownloadFace, GlyphsArePreparedInTheModeOfTheFontTypeBeforeKeepingAndStoring) {
    struct Case {
        std::uint16_t type;
        std::uint16_t mode;
    };
    // Only the bitmap type gets mode 1. The TrueType type and the values 3 and 0 all end up with
    // mode 2, so 2 is also the mode for types without a rule of their own.
    for (const Case c :
         {Case{GFont::kBitmapFont, 1}, Case{GFont::kTrueTypeFont, 2}, Case{3, 2}, Case{0, 2}}) {
        SCOPED_TRACE(c.type);
        auto* font = new RecordingFont(c.type);
        GDownloadFace face(font, 17);
        face.ownData();
        EXPECT_EQ(font->preparations, (std::vector<Preparation>{Preparation{c.mode, 17}}));
        storeOnStream(0, &face);
        storeOnFile(&face);
        // Three equal entries: one from ownData and one from each of the two stores. The glyphs
        // are prepared again each time, even when nothing has changed in between.
        EXPECT_EQ(font->preparations, std::vector<Preparation>(3, Preparation{c.mode, 17}));
    }
    // Without a font there is nothing to prepare, and both keeping and storing must cope with
    // that. The record is still written.
    GDownloadFace none(nullptr, 1);
    none.ownData();
    EXPECT_FALSE(storeOnFile(&none).empty());
}

TEST_F(DownloadFace, EqualityIgnoresTheCommandPart) {
    GDownloadFace a(new RecordingFont(1), 16);
    a.adoptState(new GState(kGraphicSetId));
    GDownloadFace b(new RecordingFont(1), 16);
    // Now a has a state and b another id, and the two still compare equal: only the font and the
    // encoding count.
    b.setObjectId(9);
    GDownloadFace otherEncoding(new RecordingFont(1), 1);
    GDownloadFace otherFont(new RecordingFont(2), 16);
    GDownloadFace none(nullptr, 16);
    GDownloadFace noneAgain(nullptr, 16);
    EXPECT_TRUE(a.isEqualTo(b));
    EXPECT_FALSE(a.isEqualTo(otherEncoding));
    EXPECT_FALSE(a.isEqualTo(otherFont));
    EXPECT_FALSE(a.isEqualTo(none));
    EXPECT_TRUE(none.isEqualTo(noneAgain));
    EXPECT_FALSE(none.isEqualTo(GDownloadHeaderCommand(0, 0)));
}

TEST_F(DownloadFace, StoredFormOnTheBinaryFile) {
    GDownloadFace face(new RecordingFont(2), 16);
    face.clearSerialNumbers();
    // The font is stored as an object with its own serial number, so it needs zeroing as well as
    // the command.
    face.font()->setSerialNumber(0);
    // 26 03 is class 806, the face command, and 9F 0F is 3999, the recording font. The font's own
    // part ends in its type, 02 00, and the command then closes with its encoding, 10 00 for 16.
    const char* golden =
        "88 88 00 00 | 26 03 | 01 00 00 00 00 00 00 00 00 00 00 00 | 01 00 00 00 FF FF 00 00 |"
        "01 00 00 00 | 9F 0F | 01 00 00 00 00 00 00 00 00 00 00 00 |"
        // The handle's part: version 1, owner key, body serial and version (no body: all 0).
        "01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 | 01 00 00 00 02 00 | 10 00";
    EXPECT_EQ(hexString(storeOnFile(&face)), hexString(hexBytes(golden)));
}

TEST_F(DownloadFace, AStoredReferenceToAnotherKindLeavesTheCommandWithoutAFont) {
    const std::string record =
        "88 88 00 00 26 03 01 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 FF FF 00 00 "
        "01 00 00 00 ";
    // A value attribute where the font stands: deleted, no font, the encoding still read.
    std::unique_ptr<MPersistent> back =
        restoreAs(kBinaryFileKind,
                  hexBytes(record + "FB 02 01 00 00 00 01 00 00 00 00 00 00 00 01 00 00 00 01 00 "
                                    "01 00 00 00 05 00 10 00"));
    auto* face = dynamic_cast<GDownloadFace*>(back.get());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->font(), nullptr);
    // The encoding follows the font in the record. Reading 16 shows that the unwanted attribute
    // was consumed to its last byte before it was dropped.
    EXPECT_EQ(face->encoding(), 16);
    // A reference back to the command itself.
    bool failed = false;
    // Index 1 is the command being read. Unlike the attribute above, this makes the whole read
    // fail.
    EXPECT_EQ(restoreAs(kBinaryFileKind, hexBytes(record + "FF FF 01 00 10 00"), &failed), nullptr);
    EXPECT_TRUE(failed);
}
} // namespace
