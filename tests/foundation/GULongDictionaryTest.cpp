/*
 * Checks a dictionary from 32-bit keys to persistent objects, in memory and through files and
 * streams, and then a small holder that owns one object. The fixture has two dictionaries: one is
 * filled and saved, and the other restores the bytes with a merge callback that keeps what it
 * holds. The merge callback and the save filters note their calls in a shared log, which the
 * fixture empties before each test, so the order of the questions can be compared as text. Values
 * stay the tests' own to delete, so a dictionary local to a test needs its own clean-up before it
 * goes out of scope.
 */
#include "foundation/GULongDictionary.h"

#include "foundation/GPersistableULong.h"
#include "foundation/GSingletonHolder.h"
#include "platform/kit/KitStreamKind.h"
#include "tests/support/HexBytes.h"
#include "tests/support/PersistentRoundTrip.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

GPersistableULong* number(uint32_t value) {
    return new GPersistableULong(value);
}

// 0xDEAD means no entry as well as a value of another class, since dynamic_cast gives null in both
// cases; a test should not store that number.
uint32_t valueAt(const GULongDictionary& dictionary, uint32_t key) {
    const auto* held = dynamic_cast<const GPersistableULong*>(dictionary.find(key));
    return held ? held->value() : 0xDEAD;
}

// The dictionary deletes no value of its own; the tests give them back here.
void deleteAll(GULongDictionary& dictionary) {
    // The keys are listed in a separate array first, so entries can be removed while the loop
    // runs.
    std::unique_ptr<uint32_t[]> keys;
    const size_t count = dictionary.keys(keys);
    for (size_t i = 0; i < count; ++i) {
        delete dictionary.remove(keys[i]);
    }
}

// The callbacks are plain functions and cannot capture anything, so their log lives at namespace
// scope.
std::vector<std::string> calls;

// Answering 0 keeps the entry already held. The log shows the operation and which of the two
// pointers were set, as in "5 new old".
int16_t keepExisting(MPersistent* fresh, MPersistent* existing, int16_t operation) {
    calls.push_back(std::to_string(operation) + (fresh ? " new" : "") + (existing ? " old" : ""));
    return 0;
}

int16_t purgeOdd(MPersistent*, MPersistent* existing, int16_t operation) {
    // The operation is tested first, so existing is cast and read only when a purge asks.
    return operation == GULongDictionary::kPurgeQuery &&
                   static_cast<GPersistableULong*>(existing)->value() % 2 == 1
               ? 1
               : 0;
}

int16_t refuseAll(MPersistent*, int16_t operation, uint32_t userData) {
    calls.push_back(std::to_string(operation) + " " + std::to_string(userData));
    return 0;
}

int16_t takeAll(MPersistent*, int16_t operation, uint32_t) {
    calls.push_back(std::to_string(operation));
    return 1;
}

class ULongDictionary : public FoundationRegistryTest {
protected:
    ULongDictionary() { calls.clear(); }
    ~ULongDictionary() override {
        deleteAll(dictionary);
        deleteAll(other);
    }
    Bytes onFile(GULongDictionary::SaveFilter filter = nullptr) {
        KitBinaryFile file;
        EXPECT_TRUE(dictionary.saveTo(file, filter, 7));
        return file.contents();
    }

    GULongDictionary dictionary;
    GULongDictionary other{keepExisting};
};

TEST_F(ULongDictionary, KeysInAscendingUnsignedOrder) {
    std::unique_ptr<uint32_t[]> keys;
    EXPECT_EQ(dictionary.keys(keys), 0u);
    EXPECT_EQ(keys, nullptr);

    ASSERT_TRUE(dictionary.insert(0xFFFFFFFFu, number(1)));
    ASSERT_TRUE(dictionary.insert(5, number(2)));
    ASSERT_TRUE(dictionary.insert(0x80000000u, number(3)));
    // A refused value stays with the caller, so it needs an owner here.
    std::unique_ptr<GPersistableULong> refused(number(4));
    EXPECT_FALSE(dictionary.insert(5, refused.get()));
    EXPECT_EQ(valueAt(dictionary, 5), 2u);
    ASSERT_EQ(dictionary.keys(keys), 3u);
    // Compared as signed numbers, 0x80000000 and 0xFFFFFFFF would come before 5.
    EXPECT_EQ(keys[0], 5u);
    EXPECT_EQ(keys[1], 0x80000000u);
    EXPECT_EQ(keys[2], 0xFFFFFFFFu);

    EXPECT_TRUE(dictionary.contains(5));
    std::unique_ptr<MPersistent> removed(dictionary.remove(5));
    EXPECT_NE(removed, nullptr);
    EXPECT_EQ(dictionary.remove(5), nullptr);
    EXPECT_EQ(dictionary.find(5), nullptr);
    EXPECT_EQ(dictionary.entries(), 2u);
}

TEST_F(ULongDictionary, StoredFormOnAFileAndOnStreams) {
    // Must come before number(5) is made, which takes its serial from this counter; 0x11223344
    // appears in the file as 44 33 22 11.
    MPersistent::setSerialCounter(0x11223344);
    dictionary.insert(7, number(5));
    EXPECT_EQ(hexString(onFile()),
              hexString(hexBytes("01 00 | 07 00 00 00 | 88 88 00 00 0A 03 | 01 00 00 00 "
                                 "00 00 00 00 44 33 22 11 | 01 00 00 00 05 00 00 00")));

    dictionary.insert(1, number(9));
    KitBinaryFile file(onFile());
    ASSERT_TRUE(other.restoreFrom(file));
    EXPECT_EQ(valueAt(other, 1), 9u);
    EXPECT_EQ(valueAt(other, 7), 5u);

    for (short kind : {kKitPortableStream, kKitBinaryStream, kKitEndianTaggedStream}) {
        KitVectorSink sink;
        auto out = KitVOStream::make(kind, sink);
        ASSERT_TRUE(dictionary.saveTo(*out));
        // Destroys the stream, so that it is done with the sink before the bytes are read.
        out.reset();
        KitBufferSource source(sink.bytes().data(), sink.bytes().size());
        auto in = KitVIStream::make(kind, source);
        GULongDictionary read;
        ASSERT_TRUE(read.restoreFrom(*in)) << kind;
        EXPECT_EQ(valueAt(read, 1), 9u);
        EXPECT_EQ(valueAt(read, 7), 5u);
        deleteAll(read);
    }
}

TEST_F(ULongDictionary, SaveFilter) {
    dictionary.insert(1, number(1));
    dictionary.insert(2, number(2));
    EXPECT_EQ(hexString(onFile(refuseAll)), "00 00");
    // There are two passes: operation 0 goes to both entries, and only then operation 1 to both,
    // even though the first answers were 0. With takeAll below, operation 2 follows each accepted
    // 1, entry by entry.
    EXPECT_EQ(calls, (std::vector<std::string>{"0 7", "0 7", "1 7", "1 7"}));

    calls.clear();
    // A two-byte count and 30 bytes an entry: key 4, magic 4, class id 2, base part 12, version
    // and value 8.
    EXPECT_EQ(onFile(takeAll).size(), 2u + 2 * 30);
    EXPECT_EQ(calls, (std::vector<std::string>{"0", "0", "1", "2", "1", "2"}));
}

TEST_F(ULongDictionary, MergeCallbackDecidesCollisions) {
    dictionary.insert(3, number(30));
    dictionary.insert(4, number(40));
    const Bytes first = onFile();
    // insert refuses a key that is held, so the old value must be taken out first.
    delete dictionary.remove(3);
    dictionary.insert(3, number(31));
    const Bytes second = onFile();

    KitBinaryFile once(first), twice(second);
    ASSERT_TRUE(other.restoreFrom(once));
    ASSERT_TRUE(other.restoreFrom(twice));
    EXPECT_EQ(valueAt(other, 3), 30u);
    // The first restore meets an empty dictionary and reports 3 for each of the two keys; the
    // second finds both held and reports 5. The answer 0 then keeps 30 over 31.
    EXPECT_EQ(calls, (std::vector<std::string>{"3 new", "3 new", "5 new old", "5 new old"}));

    GULongDictionary replacing; // without a callback a restore replaces
    KitBinaryFile again(first), last(second);
    ASSERT_TRUE(replacing.restoreFrom(again));
    ASSERT_TRUE(replacing.restoreFrom(last));
    EXPECT_EQ(valueAt(replacing, 3), 31u);
    deleteAll(replacing);
}

TEST_F(ULongDictionary, PurgeRemovesWhatTheCallbackChooses) {
    GULongDictionary pool(purgeOdd);
    for (uint32_t i = 0; i < 6; ++i) {
        pool.insert(i, number(i));
    }
    pool.purge();
    std::unique_ptr<uint32_t[]> keys;
    // Values 1, 3 and 5 go, so keys 0, 2 and 4 stay.
    ASSERT_EQ(pool.keys(keys), 3u);
    EXPECT_EQ(keys[0], 0u);
    EXPECT_EQ(keys[2], 4u);
    deleteAll(pool);
    dictionary.insert(1, number(1));
    dictionary.purge(); // without a callback nothing goes
    EXPECT_EQ(dictionary.entries(), 1u);
}

// Outside data: every cut, a count beyond the data and a null value fail cleanly, keep the
// entries read before and never hold a null value.
TEST_F(ULongDictionary, BadInputStopsAtTheFirstFailedEntry) {
    dictionary.insert(1, number(1));
    dictionary.insert(2, number(2));
    const Bytes good = onFile();
    for (size_t cut = 0; cut < good.size(); ++cut) {
        GULongDictionary read;
        KitBinaryFile file(Bytes(good.begin(), good.begin() + cut));
        EXPECT_FALSE(read.restoreFrom(file)) << cut;
        // An entry is kept once it is whole: the first ends at 2 + 30 = 32, so cuts up to 31 give
        // none and cuts from 32 to 61 give one.
        EXPECT_EQ(read.entries(), cut >= 2 + 30 ? 1u : 0u) << cut;
        deleteAll(read);
    }
    Bytes moreThanStored = good;
    moreThanStored[0] = 3;
    for (const Bytes& bad : {moreThanStored, hexBytes("01 00 01 00 00 00 88 88 00 00 FF FF 00 00"),
                             hexBytes("01 00 01 00 00 00 77 77 00 00")}) {
        GULongDictionary read;
        KitBinaryFile file(bad);
        EXPECT_FALSE(read.restoreFrom(file));
        std::unique_ptr<uint32_t[]> keys;
        for (size_t i = 0, n = read.keys(keys); i < n; ++i) {
            EXPECT_NE(read.find(keys[i]), nullptr);
        }
        deleteAll(read);
    }
    // The null value again, now in its stream form 40 00 00 after the count and the key.
    const Bytes nullOnStream = hexBytes("01 00 01 00 00 00 40 00 00");
    KitBufferSource source(nullOnStream.data(), nullOnStream.size());
    auto in = KitVIStream::make(kKitBinaryStream, source);
    GULongDictionary read;
    EXPECT_FALSE(read.restoreFrom(*in));
    EXPECT_EQ(read.entries(), 0u);
}

struct Counted {
    explicit Counted(int& deaths) : deaths(deaths) {}
    virtual ~Counted() { ++deaths; }
    int& deaths;
};

TEST(SingletonHolder, OwnsOneObject) {
    // Lives outside the block, because the counted objects hold a reference to it and the last one
    // dies at the closing brace.
    int deaths = 0;
    {
        GSingletonHolder<Counted> holder;
        EXPECT_EQ(holder.get(), nullptr);
        auto* first = new Counted(deaths);
        holder.reset(first);
        // Resetting to the object already held must not delete it.
        holder.reset(first);
        EXPECT_EQ(deaths, 0);
        holder.reset(new Counted(deaths));
        EXPECT_EQ(deaths, 1);
    }
    EXPECT_EQ(deaths, 2);
}

} // namespace
