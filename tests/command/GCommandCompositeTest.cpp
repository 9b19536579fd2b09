// The in-memory command composite: what it takes, when it counts as changed, the member limit,
// keeping borrowed data at every depth, and members read back from outside.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "command/GCommandComposite.h"
#include "command/GDownloadFace.h"
#include "command/GDownloadHeaderCommand.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GPassThroughCommand.h"
#include "tests/command/CommandTestSupport.h"
#include "tests/support/HexBytes.h"
#include "tests/support/StoredForms.h"

namespace {
class CommandComposite : public CommandTest {};

// A composite holding a page start (id 1), a page end (id 2) and a header command (id 3).
std::unique_ptr<GCommandComposite> threeMembers() {
    // Ids run 1, 2, 3 in insertion order and each class differs, so a test can pick out one member
    // by id or by class id.
    auto composite = std::make_unique<GCommandComposite>(0);
    composite->insert(new GPageStart(1));
    composite->insert(new GPageEnd(2));
    // The first argument is the number the command stores, the second its id: 19 appears in the
    // stored form as 13 00.
    composite->insert(new GDownloadHeaderCommand(19, 3));
    // The three inserts have each marked the composite as changed. Without this reset, every case
    // that expects 0 afterwards would fail whatever its own call did.
    composite->setChanged(0);
    return composite;
}

// Runs one call per row on a fresh three-member composite, then checks the member count and the
// changed mark together. A refused or unmatched call must leave both as they were, at 3 and 0. A
// replacement keeps the count at 3 but still marks the change.
TEST_F(CommandComposite, ChangedOnlyWhenMembersWereAddedRemovedOrReplaced) {
    struct Case {
        const char* name;
        std::function<void(GCommandComposite&)> act;
        std::uint16_t entries;
        std::int16_t changed;
    };
    // One const object on the stack serves all the replace rows, and the composite of each row is
    // destroyed before the next. The replace calls must therefore not take ownership of this
    // object.
    const GPageEnd replacement(9);
    // Class ids in the rows: 709 is the page start, 710 the page end and 610 the header command.
    // Kind 708 matches at least the page start, and 714 matches no member either as a class id or
    // as a kind.
    const Case cases[] = {
        {"insert a command", [](GCommandComposite& c) { c.insert(new GPageEnd(4)); }, 4, 1},
        {"prepend a command", [](GCommandComposite& c) { c.prepend(new GPageEnd(4)); }, 4, 1},
        {"insert a value attribute", [](GCommandComposite& c) { c.insert(value(1, 2)); }, 3, 0},
        {"prepend a value attribute", [](GCommandComposite& c) { c.prepend(value(1, 2)); }, 3, 0},
        {"insert null", [](GCommandComposite& c) { c.insert(nullptr); }, 3, 0},
        {"insert itself", [](GCommandComposite& c) { c.insert(&c); }, 3, 0},
        {"removeById found", [](GCommandComposite& c) { delete c.removeById(2); }, 2, 1},
        {"removeById not found", [](GCommandComposite& c) { delete c.removeById(8); }, 3, 0},
        {"removeByClassId found", [](GCommandComposite& c) { delete c.removeByClassId(709); }, 2,
         1},
        {"removeByClassId not found", [](GCommandComposite& c) { delete c.removeByClassId(714); },
         3, 0},
        {"remove a member", [](GCommandComposite& c) { delete c.remove(c.findById(3)); }, 2, 1},
        {"remove a stranger",
         [](GCommandComposite& c) {
             // The stranger carries id 3, the same as the header command inside. Removal that went
             // by id alone would take that member out and leave 2 entries instead of 3.
             GPageEnd other(3);
             c.remove(&other);
         },
         3, 0},
        {"replaceById found", [&](GCommandComposite& c) { c.replaceById(1, &replacement); }, 3, 1},
        {"replaceById not found", [&](GCommandComposite& c) { c.replaceById(5, &replacement); }, 3,
         0},
        {"replaceByClassId found",
         [&](GCommandComposite& c) { c.replaceByClassId(610, &replacement); }, 3, 1},
        {"replaceByKind found", [&](GCommandComposite& c) { c.replaceByKind(708, &replacement); },
         3, 1},
        {"replaceByKind not found",
         [&](GCommandComposite& c) { c.replaceByKind(714, &replacement); }, 3, 0},
        {"replace a member", [&](GCommandComposite& c) { c.replace(c.findById(2), &replacement); },
         3, 1},
        {"clear keeps the leaf behaviour", [](GCommandComposite& c) { c.clear(); }, 3, 0},
        {"insertShared keeps the leaf behaviour",
         [](GCommandComposite& c) {
             // The temporary pointer is the holder of the new page end. As the composite does not
             // keep it, the object goes when the temporary does.
             c.insertShared(GCountedSmrtPtr<MPersistent>(new GPageEnd(4)));
         },
         3, 0},
        {"removeSharedById keeps the leaf behaviour",
         [](GCommandComposite& c) { EXPECT_TRUE(c.removeSharedById(2).isNull()); }, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so the counts in the table can all start from 3 and no row
        // depends on the one before.
        std::unique_ptr<GCommandComposite> composite = threeMembers();
        c.act(*composite);
        EXPECT_EQ(composite->entries(), c.entries);
        EXPECT_EQ(composite->changed(), c.changed);
    }
}

TEST_F(CommandComposite, FindersSearchTheMembersAndSharedFindersOnlyTheCompositeItself) {
    auto composite = threeMembers();
    // A second level: the nested composite has id 5 and its page end id 6. Once inserted, it
    // belongs to the outer composite, so nothing here deletes it.
    auto* inner = new GCommandComposite(5);
    inner->insert(new GPageEnd(6));
    composite->insert(inner);
    // Id 6 exists only inside the nested composite, so finding it shows that the search goes down
    // a level.
    EXPECT_EQ(composite->findById(6)->objectId(), 6);
    EXPECT_EQ(composite->findByClassId(610)->objectId(), 3);
    EXPECT_EQ(composite->findByKind(708)->objectId(), 1);
    // The total counts objects at every level: the composite itself (1), its page start, page end
    // and header command (3), then the nested composite and the page end in it (2). That makes 6,
    // while the outer composite has only 4 direct members.
    EXPECT_EQ(composite->totalEntries(), 1 + 3 + 2);
    // The same id that findById has just found is out of reach here, because the shared finder
    // does not look through the members.
    EXPECT_TRUE(composite->findByIdShared(6).isNull());
    // The selection is a new object that the caller must delete. It gathers from both levels: page
    // end 2 from the outer composite and page end 6 from the nested one.
    std::unique_ptr<MPersistent> ends(composite->selectByClassId(710));
    ASSERT_NE(ends, nullptr);
    EXPECT_EQ(ends->entries(), 2);
    // The address is compared, not the content: asComposite hands out the live member list, so a
    // change made through it reaches this composite.
    EXPECT_EQ(composite->asComposite(), &composite->members());
}

TEST_F(CommandComposite, ApplyVisitsNothingAndTheIteratorWalksTheMembers) {
    auto composite = threeMembers();
    RecordingPeripheral peripheral;
    // A nonzero answer makes the next check meaningful: had the composite passed on what the
    // peripheral returned, the result would be 7 and not 0.
    peripheral.answer = 7;
    EXPECT_EQ(composite->applyToPeripheral(peripheral), 0);
    EXPECT_TRUE(peripheral.visits.empty());

    std::unique_ptr<MPersistentIterator> it = composite->createIterator();
    ASSERT_NE(dynamic_cast<GCommandCompositeIterator*>(it.get()), nullptr);
    std::vector<std::int32_t> ids;
    // The iterator starts in front of the first member, so advance must succeed once before
    // current may be used. It returns false after the last member, which ends the loop with the
    // ids in insertion order.
    while (it->advance()) {
        ids.push_back(it->current()->objectId());
    }
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 2, 3}));
    // Reset goes back to the place in front of the first member, not onto it, so another advance
    // is needed before replaceCurrent.
    it->reset();
    ASSERT_TRUE(it->advance());
    it->replaceCurrent(new GPageEnd(8));
    // The new page end shows up in the composite's own list: the iterator works on the live
    // members, not on a snapshot.
    EXPECT_EQ(composite->members().members().at(0)->objectId(), 8);
}

TEST_F(CommandComposite, InsertStopsAtTheLimitAndReleasesWhatItRefuses) {
    GCommandComposite composite(0);
    // All these page ends have id 0. Equal ids are no reason to refuse a member, so the loop fills
    // the composite exactly to the limit.
    for (int i = 0; i < MPersistentComposite::kInsertLimit; ++i) {
        composite.insert(new GPageEnd(0));
    }
    // Filling has set the mark. It is cleared here so that the 0 checked after the refusal belongs
    // to the refused insert alone.
    composite.setChanged(0);
    // A refused command that someone else holds stays with its holder.
    GCountedSmrtPtr<GCommand> held(new GPageEnd(1));
    composite.insert(held.get());
    EXPECT_EQ(composite.entries(), MPersistentComposite::kInsertLimit);
    EXPECT_EQ(composite.changed(), 0);
    // The count word reads 0 while there is a single holder. Seeing 0 again means the refusal left
    // no extra hold behind.
    EXPECT_EQ(held->countWord(), 0);
    composite.insert(new GPageEnd(2)); // nobody holds it: freed (ASan sees a leak otherwise)
    EXPECT_EQ(composite.entries(), MPersistentComposite::kInsertLimit);
    composite.prepend(new GPageEnd(3)); // prepend has no limit
    EXPECT_EQ(composite.entries(), MPersistentComposite::kInsertLimit + 1);
    EXPECT_EQ(composite.changed(), 1);
}

TEST_F(CommandComposite, ARefusedObjectThatOthersHoldIsLeftToThem) {
    GCommandComposite composite(0);
    // A value attribute is refused for not being a command, well below the limit. Insert and
    // prepend each refuse it once, and if either of them freed it, the pointer here would be left
    // dangling.
    GCountedSmrtPtr<MPersistent> held(value(1, 2));
    composite.insert(held.get());
    composite.prepend(held.get());
    EXPECT_EQ(composite.entries(), 0);
    EXPECT_EQ(held->countWord(), 0);
}

// A command over a maker's buffer that ownData copies, as the drawing commands do.
class BorrowingCommand : public GCommand {
public:
    // Only the pointer is kept, so the text must stay alive until ownData has run.
    BorrowingCommand(const char* text, std::int32_t id) : GCommand(id), text_(text) {}
    // Null here and in copy: the command can be neither copied nor created for reading. A
    // member-wise copy would leave text_ pointing into the other object's string.
    BorrowingCommand* newSpecies() const override { return nullptr; }
    BorrowingCommand* copy() const override { return nullptr; }
    std::uint16_t isA() const override { return 3998; }
    std::uint16_t applyToPeripheral(GPeripheral&) override { return 0; }
    // The order matters: the bytes are copied while the maker's buffer is still alive, and only
    // then does text_ move to the private copy. That pointer stays valid as long as owned_ is not
    // changed again.
    std::int16_t ownData() override {
        owned_ = text_;
        text_ = owned_.c_str();
        return 0;
    }
    std::string text() const { return text_; }

private:
    const char* text_;
    std::string owned_;
};

// Commands two levels down borrow buffers that are freed after ownData: the walk must have
// reached them (ASan reports a use after free otherwise).
TEST_F(CommandComposite, OwnDataReachesMembersAtEveryDepth) {
    GCommandComposite outer(0);
    // Declared outside the block because it is inspected after it. The face command owns the font
    // and the outer composite owns the face, so the pointer holds until outer goes.
    auto* font = new RecordingFont(GFont::kTrueTypeFont);
    {
        std::string first = "first buffer of the maker";
        std::string second = "second buffer of the maker";
        auto* middle = new GCommandComposite(0);
        auto* inner = new GCommandComposite(0);
        inner->insert(new BorrowingCommand(second.c_str(), 2));
        inner->insert(new GDownloadFace(font, 16));
        middle->insert(new BorrowingCommand(first.c_str(), 1));
        middle->insert(inner);
        outer.insert(middle);
        // One call on the outermost composite, made while both strings still live. The first
        // borrower sits two levels down, the second and the face command three, and all must be
        // reached from here.
        outer.ownData();
    }
    EXPECT_EQ(static_cast<BorrowingCommand*>(outer.findById(1))->text(),
              "first buffer of the maker");
    EXPECT_EQ(static_cast<BorrowingCommand*>(outer.findById(2))->text(),
              "second buffer of the maker");
    // Exactly one preparation: the walk came to the face command, and came only once.
    EXPECT_EQ(font->preparations.size(), 1u);
}

TEST_F(CommandComposite, CopiesShareTheMembers) {
    auto composite = threeMembers();
    GCommandComposite copy(*composite);
    // The same pointer in both lists: the copy constructor duplicates the list but not the
    // commands in it, so a change to a member is seen through both composites.
    EXPECT_EQ(copy.members().members().at(1), composite->members().members().at(1));
    EXPECT_EQ(copy.objectId(), 0);
    EXPECT_NE(copy.serialNumber(), composite->serialNumber());
    // In contrast to the copy constructor, deepCopy makes new member objects, which is why the
    // page end with id 2 has another address in the result. The caller owns what it returns.
    std::unique_ptr<MPersistent> deep(composite->deepCopy());
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->isA(), GCommandComposite::kClassId);
    EXPECT_EQ(deep->entries(), 3);
    EXPECT_NE(deep->findById(2), composite->findById(2));
}

TEST_F(CommandComposite, StoredFormOnTheBinaryFile) {
    GCommandComposite composite(0);
    composite.insert(new GDownloadHeaderCommand(19, 0));
    // Serial numbers differ from one object to the next, so they must be zero before the bytes can
    // be compared with a fixed text. The member list is an object with its own number and is set
    // separately.
    composite.clearSerialNumbers();
    composite.asComposite()->setSerialNumber(0);
    // Numbers are stored low byte first. 5D 02 is class 605, the composite; F0 02 is 752, its
    // member list; the 01 00 after the list's part is the member count; 62 02 is 610, the header
    // command, which ends in 13 00 for 19. FF FF with index 0 stands where there is no state.
    const char* golden =
        "88 88 00 00 | 5D 02 | 01 00 00 00 00 00 00 00 00 00 00 00 | 01 00 00 00 FF FF 00 00 |"
        "01 00 00 00 | F0 02 | 01 00 00 00 00 00 00 00 00 00 00 00 | 01 00 00 00 | 01 00 |"
        "62 02 | 01 00 00 00 00 00 00 00 00 00 00 00 | 01 00 00 00 FF FF 00 00 | 01 00 00 00 13 00";
    EXPECT_EQ(hexString(storeOnFile(&composite)), hexString(hexBytes(golden)));
    EXPECT_EQ(kitRecursiveStoreSize(&composite), storeOnFile(&composite).size());
}

TEST_F(CommandComposite, ReadingBackClearsChanged) {
    auto composite = threeMembers();
    composite->insert(new GPageEnd(4));
    // The mark must be 1 before storing, otherwise the 0 found after reading would show nothing.
    ASSERT_EQ(composite->changed(), 1);
    // The casts give every element the type short, which the braced list needs for its own type to
    // be deduced.
    for (short kind : {kBinaryFileKind, short(0), short(1), short(2)}) {
        std::unique_ptr<MPersistent> back = restoreAs(kind, storeAs(kind, composite.get()));
        auto* read = dynamic_cast<GCommandComposite*>(back.get());
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->changed(), 0);
        EXPECT_EQ(read->entries(), 4);
    }
}

// Hand-made records: a composite (no state) whose member list holds what the test names.
std::unique_ptr<MPersistent> readComposite(const std::string& count, const std::string& members,
                                           bool* failed) {
    std::string record = "88 88 00 00 5D 02 01 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 "
                         "FF FF 00 00 01 00 00 00 F0 02 01 00 00 00 00 00 00 00 00 00 00 00 "
                         "01 00 00 00 " +
                         count + members;
    return restoreAs(kBinaryFileKind, hexBytes(record), failed);
}

// A header command (610) with id 5, and a value attribute (763).
const std::string kHeader = "62 02 01 00 00 00 05 00 00 00 00 00 00 00 01 00 00 00 FF FF 00 00 "
                            "01 00 00 00 13 00 ";
const std::string kValue =
    "FB 02 01 00 00 00 01 00 00 00 00 00 00 00 01 00 00 00 01 00 01 00 00 00 05 00 ";

TEST_F(CommandComposite, MembersReadFromOutsideMustBeCommands) {
    bool failed = false;
    // This good record comes first: it shows that the fixed front part can be read, so the
    // failures below are due to the members alone.
    std::unique_ptr<MPersistent> back = readComposite("01 00 ", kHeader, &failed);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->entries(), 1);

    // A value attribute that only the list holds: the record is not read.
    EXPECT_EQ(readComposite("02 00 ", kHeader + kValue, &failed), nullptr);
    EXPECT_TRUE(failed);

    // The list refers back to the composite itself, or to the list (index 2).
    EXPECT_EQ(readComposite("01 00 ", "FF FF 01 00 ", &failed), nullptr);
    EXPECT_TRUE(failed);
    EXPECT_EQ(readComposite("01 00 ", "FF FF 02 00 ", &failed), nullptr);
    EXPECT_TRUE(failed);

    // A nested composite that refers back to the outer one.
    std::string nested = "5D 02 01 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 FF FF 00 00 "
                         "01 00 00 00 F0 02 01 00 00 00 00 00 00 00 00 00 00 00 01 00 00 00 "
                         "01 00 FF FF 01 00 ";
    EXPECT_EQ(readComposite("01 00 ", nested, &failed), nullptr);
    EXPECT_TRUE(failed);
}

TEST_F(CommandComposite, EveryCutOfARecordReadsBackAsNull) {
    auto composite = threeMembers();
    for (short kind : {kBinaryFileKind, short(0), short(1), short(2)}) {
        std::vector<std::uint8_t> bytes = storeAs(kind, composite.get());
        // Starts with no bytes at all and stops one short of the full record, so every input in
        // the loop is incomplete.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + n);
            EXPECT_EQ(restoreAs(kind, cut), nullptr) << kind << " cut at " << n;
        }
    }
}
} // namespace
