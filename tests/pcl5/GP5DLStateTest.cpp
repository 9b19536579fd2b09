// The PCL 5e download states: font ids from the library-wide counter, the pool's matching rule,
// releases that delete soft fonts by id, and the compact mapper's two modes.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "pcl5/GP5CompactMapper.h"
#include "tests/pcl5/SoftFontFixture.h"

namespace {

TEST(P5FontIdsTest, StartAt1001ContinueAcrossStatesAndWrapAfter32767) {
    // The counter is shared by all states in the process, so the exact ids below hold only after a
    // reset.
    GP5DLStateImp::resetFontIds();
    GP5DLState first(static_cast<GPcl5e*>(nullptr));
    GP5DLState second(static_cast<GPcl5e*>(nullptr));
    EXPECT_EQ(first.fontId(), 1001u);
    EXPECT_EQ(first.fontId(), 1001u); // drawn once
    // The high byte of the character code selects the block: 0x0141 and 0x01FF are both in block 1
    // and share an id, while 0x0241 is in block 2 and draws the next one.
    EXPECT_EQ(second.blockFontId(0x0141), 1002u);
    EXPECT_EQ(second.blockFontId(0x01FF), 1002u); // the same block
    EXPECT_EQ(second.blockFontId(0x0241), 1003u);
    // The id for the whole font is drawn separately from the block ids, and not until it is first
    // asked for.
    EXPECT_EQ(second.fontId(), 1004u);
    // A clone shares the body and its ids.
    EXPECT_EQ(static_cast<GP5DLState&>(*second.clone()).fontId(), 1004u);

    // Ids above 32767 are outside ESC*c#D's range: the counter starts again at 1001.
    for (std::uint32_t id = 1005; id <= 32767; ++id) {
        // A new state is needed for each step, since a state keeps the id it has drawn. The loop
        // uses up the range to 32767.
        GP5DLState state(static_cast<GPcl5e*>(nullptr));
        ASSERT_EQ(state.fontId(), id);
    }
    GP5DLState wrapped(static_cast<GPcl5e*>(nullptr));
    EXPECT_EQ(wrapped.fontId(), 1001u);
    EXPECT_EQ(wrapped.resetFontIds(), 1);
    EXPECT_EQ(GP5DLState(static_cast<GPcl5e*>(nullptr)).fontId(), 1001u);
}

TEST(P5CompactMapperTest, LargeFontAndBlockModesHandOutCodesInOrderOfFirstUse) {
    GP5CompactMapper mapper;
    EXPECT_EQ(mapper.map(127), 127);
    // In this mode codes below 128 map to themselves, and the others get 0x8000 upward by first
    // use, which is why 300 comes before 128.
    EXPECT_EQ(mapper.map(300), 0x8000);
    EXPECT_EQ(mapper.map(128), 0x8001);
    EXPECT_EQ(mapper.map(300), 0x8000);    // kept
    EXPECT_EQ(mapper.map(0xFFFF), 0x8002); // the last page of offsets
    mapper.clear();
    // setMode returns the first code that is not passed through unchanged: 256 for mode 0, 128 for
    // mode 1.
    EXPECT_EQ(mapper.setMode(0), 256);
    EXPECT_EQ(mapper.map(255), 255);
    EXPECT_EQ(mapper.map(0x4E00), 256);
    // 256 no longer maps to itself, because 0x4E00 asked first and took that code.
    EXPECT_EQ(mapper.map(256), 257);
    EXPECT_EQ(mapper.map(0x4E00), 256);
    EXPECT_EQ(mapper.setMode(1), 128);
}

class P5StateTest : public SoftFontTest {
protected:
    P5StateTest() { startSoftFontWriter(false); }

    // A state of the type in the pool under the font's keys.
    GP5DLState* add(const GFont& keys, std::int16_t type) {
        // The type is set before the state enters the pool because matching depends on it. The raw
        // pointer is taken before the move, after which the pool owns the state.
        auto state = std::make_unique<GP5DLState>(writer.get());
        state->setType(type);
        GP5DLState* raw = state.get();
        pool().addState(*keys.description(), *keys.transformRecord(), std::move(state));
        return raw;
    }
};

TEST_F(P5StateTest, TrueTypeStatesServeEverySizeBitmapStatesOnlyTheirOwnAndFacesAreExact) {
    auto ten = trueTypeFont("Arial", 10);
    GP5DLState* trueType = add(*ten, GDLStateImp::kDownloadedTrueTypeFont);
    auto large = trueTypeFont("Arial", 48);
    GDLState* found = pool().findState(*large);
    ASSERT_NE(found, nullptr);
    // Bodies are compared, not handles, because clones of a state share one body. A successful
    // search also attaches the state to the font, as the next check shows.
    EXPECT_EQ(&found->body(), &trueType->body());
    EXPECT_EQ(large->downloadState(), found);
    EXPECT_EQ(pool().findState(*trueTypeFont("arial", 10)), nullptr);

    auto bitmap = bitmapFont("Arial", 10);
    add(*bitmap, GDLStateImp::kDownloadedBitmapFont);
    EXPECT_NE(pool().findState(*bitmapFont("Arial", 10)), nullptr);
    // The TrueType state for Arial is still in the pool and serves every size, yet it is not
    // offered to a bitmap font of size 11.
    EXPECT_EQ(pool().findState(*bitmapFont("Arial", 11)), nullptr);
}

TEST_F(P5StateTest, ReleasingDeletesTheFontOrEveryBlockByIdAndCreditsTheBudget) {
    GP5DLState whole(writer.get());
    whole.setType(GDLStateImp::kDownloadedTrueTypeFont);
    whole.release(); // nothing charged: nothing happens
    EXPECT_EQ(written(), "");

    const std::uint32_t id = whole.fontId();
    // Makes the writer refer to this font as its label font and as its selected font; both
    // references have to be dropped once the id is deleted on the printer.
    writer->setLabelFont("label", id);
    writer->setSelectedFontId(static_cast<std::int32_t>(id));
    whole.addDownloadedCharacter('A');
    whole.addCharacterCount(1);
    whole.addDownloadedBytes(500);
    EXPECT_EQ(writer->memoryBudget().used(), 500u);
    whole.release();
    // In PCL, ESC*c#D names the font id and a font control value of 2 with F deletes that font;
    // the lower-case d joins the two into one sequence.
    EXPECT_EQ(written(), pcl("ESC*c1001d2F"));
    EXPECT_EQ(writer->memoryBudget().used(), 0u);
    EXPECT_EQ(whole.downloadedBytes(), 0u);
    EXPECT_EQ(whole.characterCount(), 0u);
    EXPECT_FALSE(whole.isCharacterDownloaded('A'));
    EXPECT_EQ(writer->labelFontName(), "No Font");
    EXPECT_EQ(writer->labelFontId(), 0u);
    EXPECT_EQ(writer->selectedFontId(), -1);
    EXPECT_EQ(whole.fontId(), 1002u); // drawn anew

    GP5DLState split(writer.get());
    split.setType(GDLStateImp::kDownloadedBitmapFont);
    split.setSplitFont();
    // 0x0041 lies in block 0 and 0x0300 in block 3, so the release has two ids to delete and
    // writes one command for each.
    const std::uint32_t low = split.blockFontId(0x0041);
    const std::uint32_t high = split.blockFontId(0x0300);
    split.setBlockLoaded(0x0041);
    split.setBlockLoaded(0x0300);
    split.addDownloadedBytes(10);
    split.release();
    EXPECT_EQ(written(), pcl("ESC*c1003d2F ESC*c1004d2F"));
    EXPECT_FALSE(split.isBlockLoaded(0x0041));
    EXPECT_FALSE(split.isBlockLoaded(0x0300));
    // Unlike the whole font above, which draws a new id after its release, a split font keeps the
    // ids of its blocks; just the loaded marks are cleared.
    EXPECT_EQ(split.blockFontId(0x0041), low);
    EXPECT_EQ(split.blockFontId(0x0300), high);

    // A resident font has nothing on the printer to delete.
    GP5DLState resident(writer.get());
    // The id and the 10 charged bytes would be enough to trigger a deletion for a downloaded type,
    // so the type alone suppresses the command.
    resident.setType(GDLStateImp::kResidentFont);
    resident.fontId();
    resident.addDownloadedBytes(10);
    resident.release();
    EXPECT_EQ(written(), "");
}

} // namespace
