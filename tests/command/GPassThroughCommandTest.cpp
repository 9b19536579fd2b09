// Pass-through commands: borrowed and owned bytes through copies, assignments and stored forms,
// equality with ownership, and records whose length runs past the data.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "command/GCommandComposite.h"
#include "command/GPassThroughCommand.h"
#include "tests/command/CommandTestSupport.h"
#include "tests/support/HexBytes.h"
#include "tests/support/StoredForms.h"

namespace {
class PassThrough : public CommandTest {};

// Takes a snapshot, so the result stays usable after the command is gone. A command without bytes
// gives an empty range and so an empty string.
std::string bytesOf(const GPassThroughCommand& command) {
    return std::string(command.data(), command.data() + command.length());
}

// A buffer of the maker's that dies with the scope: reading it afterwards is a use after free.
std::unique_ptr<std::uint8_t[]> makerBuffer(const char* text, std::size_t length) {
    // Exactly as many bytes as asked for, with no terminator, so code that relies on a closing
    // zero would read past the end.
    auto buffer = std::make_unique<std::uint8_t[]>(length);
    std::copy(text, text + length, buffer.get());
    return buffer;
}

TEST_F(PassThrough, StoredFormWithAndWithoutBytes) {
    const std::uint8_t bytes[] = {0x1B, 0x45};
    // 788 is 0x0314, stored low byte first as 14 03. The record's own part is version, length,
    // flags and then the bytes.
    GPassThroughCommand command(bytes, 2, 788, 0);
    command.clearSerialNumbers();
    const char* root =
        "88 88 00 00 | 60 02 | 01 00 00 00 00 00 00 00 00 00 00 00 | 01 00 00 00 FF FF 00 00 |";
    EXPECT_EQ(hexString(storeOnFile(&command)),
              hexString(hexBytes(std::string(root) + "01 00 00 00 | 02 00 | 14 03 | 1B 45")));
    EXPECT_EQ(kitRecursiveStoreSize(&command), storeOnFile(&command).size());

    // The pointer is valid but the length is 0, so no bytes follow the flags (767, stored as FF
    // 02). Reading back gives null data and not an empty buffer.
    GPassThroughCommand empty(bytes, 0, 767, 0);
    empty.clearSerialNumbers();
    EXPECT_EQ(hexString(storeOnFile(&empty)),
              hexString(hexBytes(std::string(root) + "01 00 00 00 | 00 00 | FF 02")));
    std::unique_ptr<MPersistent> back = restoreAs(kBinaryFileKind, storeOnFile(&empty));
    auto* read = dynamic_cast<GPassThroughCommand*>(back.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->data(), nullptr);
    EXPECT_EQ(read->length(), 0);
    EXPECT_EQ(read->flags(), 767);
}

TEST_F(PassThrough, NullDataCountsAsNoBytes) {
    // The claimed length of 40 is dropped to 0 because there is nothing to point at. Otherwise
    // storing would try to read 40 bytes from null.
    GPassThroughCommand command(nullptr, 40, 767, 0);
    EXPECT_EQ(command.length(), 0);
    // Having nothing to copy counts as success, not as a failed allocation.
    EXPECT_TRUE(command.copyData());
    EXPECT_EQ(kitRecursiveStoreSize(&command), storeOnFile(&command).size());
}

TEST_F(PassThrough, AReadBackCommandOwnsItsBytes) {
    const short kinds[] = {kBinaryFileKind, 0, 1, 2};
    // The records live outside the block that holds the buffer. When they are read back the
    // maker's bytes are gone, so the commands can only have bytes of their own.
    std::vector<std::vector<std::uint8_t>> stored;
    {
        auto buffer = makerBuffer("PJL", 3);
        GPassThroughCommand command(buffer.get(), 3, 767, 0);
        EXPECT_FALSE(command.ownsData());
        for (short kind : kinds) {
            stored.push_back(storeAs(kind, &command));
        }
    }
    for (std::size_t i = 0; i < stored.size(); ++i) {
        short kind = kinds[i];
        std::unique_ptr<MPersistent> back = restoreAs(kind, stored[i]);
        auto* read = dynamic_cast<GPassThroughCommand*>(back.get());
        ASSERT_NE(read, nullptr) << kind;
        EXPECT_TRUE(read->ownsData());
        EXPECT_EQ(bytesOf(*read), "PJL");
    }
}

TEST_F(PassThrough, CopiesOfOwningCommandsOwnPrivateBytesAndCopiesOfBorrowingOnesBorrow) {
    auto buffer = makerBuffer("abcd", 4);
    GPassThroughCommand borrowing(buffer.get(), 4, 767, 0);
    // This starts as a copy that borrows like its source and becomes an owner only through
    // copyData.
    GPassThroughCommand owning(borrowing);
    ASSERT_TRUE(owning.copyData());
    ASSERT_TRUE(owning.copyData()); // once owning, nothing more happens

    GPassThroughCommand borrowedCopy(borrowing);
    EXPECT_FALSE(borrowedCopy.ownsData());
    // The same address: copying a borrowing command does not copy bytes, so the buffer must
    // outlive this copy too.
    EXPECT_EQ(borrowedCopy.data(), buffer.get());

    auto ownedCopy = std::make_unique<GPassThroughCommand>(owning);
    EXPECT_TRUE(ownedCopy->ownsData());
    // Two owners must never share one buffer, since each of them frees its own.
    EXPECT_NE(ownedCopy->data(), owning.data());
    EXPECT_EQ(bytesOf(*ownedCopy), "abcd");

    // Assignment frees the bytes it owned first; self-assignment changes nothing.
    *ownedCopy = borrowing;
    EXPECT_FALSE(ownedCopy->ownsData());
    EXPECT_EQ(ownedCopy->data(), buffer.get());
    *ownedCopy = owning;
    EXPECT_TRUE(ownedCopy->ownsData());
    // Remembered to show that self-assignment keeps the very same buffer. Freeing first and
    // copying afterwards would read bytes just released.
    const std::uint8_t* before = ownedCopy->data();
    GPassThroughCommand& self = *ownedCopy;
    *ownedCopy = self;
    EXPECT_EQ(ownedCopy->data(), before);
    EXPECT_EQ(bytesOf(*ownedCopy), "abcd");

    std::unique_ptr<MPersistent> copy(owning.copy());
    buffer.reset(); // the maker's buffer goes: the owning command and its copies keep theirs
    // The borrowing command and its borrowing copy still point at the freed buffer, so only the
    // owners are read from here on.
    EXPECT_EQ(bytesOf(owning), "abcd");
    EXPECT_EQ(bytesOf(*ownedCopy), "abcd");
    EXPECT_EQ(bytesOf(static_cast<GPassThroughCommand&>(*copy)), "abcd");
}

TEST_F(PassThrough, EqualityComparesLengthFlagOwnershipAndBytes) {
    auto a = makerBuffer("xyz", 3);
    // The same text at another address, so equality has to compare the bytes and not the pointers.
    auto b = makerBuffer("xyz", 3);
    auto c = makerBuffer("xyw", 3);
    GPassThroughCommand base(a.get(), 3, 767, 1);
    GPassThroughCommand sameBytes(b.get(), 3, 767, 1);
    GPassThroughCommand otherBytes(c.get(), 3, 767, 1);
    GPassThroughCommand otherFlag(b.get(), 3, 788, 1);
    // Its two bytes match the start of the base, so only the length tells them apart.
    GPassThroughCommand shorter(b.get(), 2, 767, 1);
    // The object id counts here: 2 against 1 is enough to make the commands unequal.
    GPassThroughCommand otherId(b.get(), 3, 767, 2);
    GPassThroughCommand owning(b.get(), 3, 767, 1);
    // Up to this call the command equals sameBytes in every respect. Afterwards ownership is the
    // only difference.
    owning.copyData();
    GPassThroughCommand none(nullptr, 0, 767, 1);
    GPassThroughCommand noneAgain(nullptr, 0, 767, 1);
    EXPECT_TRUE(base.isEqualTo(sameBytes));
    EXPECT_FALSE(base.isEqualTo(otherBytes));
    EXPECT_FALSE(base.isEqualTo(otherFlag));
    EXPECT_FALSE(base.isEqualTo(shorter));
    EXPECT_FALSE(base.isEqualTo(otherId));
    EXPECT_FALSE(base.isEqualTo(owning)); // equal bytes, one owning and one borrowing
    EXPECT_TRUE(none.isEqualTo(noneAgain));
    // The id is 1 on both sides, so it is the class that makes them unequal.
    EXPECT_FALSE(base.isEqualTo(GCommandComposite(1)));
}

TEST_F(PassThrough, ALengthPastTheDataReadsBackAsNull) {
    // Stops right before the length, so each tail supplies length, flags and bytes.
    std::string record = "88 88 00 00 60 02 01 00 00 00 00 00 00 00 00 00 00 00 "
                         "01 00 00 00 FF FF 00 00 01 00 00 00 ";
    // The first tail promises 5 bytes and brings 2, the second promises 65535 and brings none, and
    // the third ends before the flags. Each must fail without reading beyond the data.
    for (const char* tail : {"05 00 FF 02 41 42", "FF FF FF 02", "02 00"}) {
        bool failed = false;
        EXPECT_EQ(restoreAs(kBinaryFileKind, hexBytes(record + tail), &failed), nullptr) << tail;
        EXPECT_TRUE(failed);
    }
    // A string literal lives as long as the program, so borrowing from it is fine here.
    GPassThroughCommand command(reinterpret_cast<const std::uint8_t*>("abc"), 3, 767, 0);
    for (short kind : {kBinaryFileKind, short(0), short(1), short(2)}) {
        std::vector<std::uint8_t> bytes = storeAs(kind, &command);
        // Every shorter length is tried, from empty to one byte less than the whole, so a cut may
        // fall inside the header, the length, the flags or the bytes.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + n);
            EXPECT_EQ(restoreAs(kind, cut), nullptr) << kind << " cut at " << n;
        }
    }
}
} // namespace
