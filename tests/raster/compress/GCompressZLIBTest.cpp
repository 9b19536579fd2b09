/*
 * Compresses byte vectors with zlib and expands them again through stream pairs laid over plain
 * arrays, checking both the returned bool and the bytes left behind. The helpers compress and
 * uncompress run a fresh GCompressZLIB from an input vector into an Area prefilled with a marker,
 * so a test can tell written bytes from untouched ones. The compressed length is not returned, so
 * one test recovers it by scanning back over the marker, and others feed the whole area, marker
 * tail included, to the decompressor. The last test swaps the input for a stream buffer that
 * overstates its size.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <streambuf>
#include <vector>

#include "platform/kit/KitFixedBufferStream.h"
#include "raster/compress/GCompressZLIB.h"
#include "tests/support/HexBytes.h"
#include "tests/support/SettingsLikeBytes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A fixed buffer filled with a marker byte, to see what was written.
struct Area {
    explicit Area(std::size_t size) : bytes(size, 0xA5) {}
    KitFixedBufferStream stream() { return KitFixedBufferStream(bytes.data(), bytes.size()); }
    // An area of size 0 answers true whatever happened, so in the no-room case just the returned
    // bool carries information.
    bool untouched() const {
        for (std::uint8_t b : bytes) {
            if (b != 0xA5) {
                return false;
            }
        }
        return true;
    }
    Bytes bytes;
};

bool compress(const Bytes& input, Area& output) {
    KitFixedBufferStream in(static_cast<const void*>(input.data()), input.size());
    KitFixedBufferStream out(output.bytes.data(), output.bytes.size());
    return GCompressZLIB().compress(in, out);
}

bool uncompress(const Bytes& input, Area& output) {
    KitFixedBufferStream in(static_cast<const void*>(input.data()), input.size());
    KitFixedBufferStream out(output.bytes.data(), output.bytes.size());
    return GCompressZLIB().uncompress(in, out);
}

// The zlib form of data, at most `room` bytes of it: the compressor into a fitting area.
Bytes zlibForm(const Bytes& data, std::size_t room = 902) {
    // The whole area is returned, so the compressed data is followed by 0xA5 bytes up to `room`.
    // The check is EXPECT because gtest's ASSERT macros need a function returning void.
    Area area(room);
    EXPECT_TRUE(compress(data, area));
    return area.bytes;
}

} // namespace

TEST(GCompressZLIB, SettingsRoundTripThroughTheSettingsArea) {
    const Bytes settings = settingsLikeBytes(4096, 11, 1800);
    Area area(902);
    ASSERT_TRUE(compress(settings, area));
    // zlib's header at the default level.
    EXPECT_EQ(hexString(Bytes(area.bytes.begin(), area.bytes.begin() + 2)), "78 9C");

    // The whole area is the input, the stored data followed by what was there before.
    Area back(4096);
    // A zlib stream marks its own end, which is what lets the decompressor stop before the marker
    // bytes that follow it.
    ASSERT_TRUE(uncompress(area.bytes, back));
    EXPECT_TRUE(back.bytes == settings);
}

TEST(GCompressZLIB, CompressFailsAndWritesNothing) {
    struct Case {
        const char* what;
        Bytes input;
        std::size_t room;
    } cases[] = {
        {"an empty input", {}, 100},
        {"data that does not shrink",
         [] {
             // A fixed seed gives the same noise on each run. The room of 2000 is twice the input,
             // so the refusal comes from the failure to shrink and not from a lack of space.
             std::mt19937 random(4);
             Bytes noise(1000);
             for (std::uint8_t& b : noise) {
                 b = static_cast<std::uint8_t>(random());
             }
             return noise;
         }(),
         2000},
        {"an output with no room", settingsLikeBytes(4096, 1), 0},
    };
    for (Case& c : cases) {
        Area area(c.room);
        EXPECT_FALSE(compress(c.input, area)) << c.what;
        EXPECT_TRUE(area.untouched()) << c.what;
    }
}

TEST(GCompressZLIB, TheRoomMustHoldAllTheCompressedData) {
    const Bytes settings = settingsLikeBytes(4096, 2);
    Area roomy(4096);
    ASSERT_TRUE(compress(settings, roomy));
    // Walks back from the end to the last byte that is not the marker. The ASSERT above matters
    // here: in an area with nothing written, the loop would run past index 0.
    std::size_t length = roomy.bytes.size();
    while (roomy.bytes[length - 1] == 0xA5) {
        --length;
    }
    // One byte less than the data needs must fail without a partial write; the exact length must
    // succeed with the same bytes as the roomy run.
    Area short1(length - 1);
    EXPECT_FALSE(compress(settings, short1));
    EXPECT_TRUE(short1.untouched());

    Area exact(length);
    EXPECT_TRUE(compress(settings, exact));
    EXPECT_TRUE(std::equal(exact.bytes.begin(), exact.bytes.end(), roomy.bytes.begin()));
}

TEST(GCompressZLIB, UncompressAnswersTrueOnlyWhenAllTheOutputWasWritten) {
    // Zeros shrink well, so these fit the input's own length.
    struct Case {
        std::size_t expanded;
        std::size_t room;
        bool ok;
    } cases[] = {
        {16000, 16000, true},
        {16001, 20000, false}, // past the decompression buffer
        {5000, 4096, false},   // past the output's room
        {4096, 4096, true},
    };
    for (const Case& c : cases) {
        // The area is as large as the uncompressed data. Each case isolates one limit: 16001 would
        // fit its room of 20000 but is one past 16000, while 5000 is far below 16000 but over its
        // room of 4096.
        const Bytes stored = zlibForm(Bytes(c.expanded, 0), c.expanded);
        Area out(c.room);
        EXPECT_EQ(uncompress(stored, out), c.ok) << c.expanded << " into " << c.room;
        if (c.ok) {
            EXPECT_TRUE(std::all_of(out.bytes.begin(), out.bytes.begin() + c.expanded,
                                    [](std::uint8_t b) { return b == 0; }));
        }
    }
}

TEST(GCompressZLIB, MalformedDataIsRefused) {
    const Bytes stored = zlibForm(settingsLikeBytes(3000, 9, 1500));
    Bytes corrupt = stored;
    // Byte 40 lies past the two-byte header, inside the compressed data. Even if the altered bits
    // still decode, the Adler-32 checksum at the end of a zlib stream no longer matches.
    corrupt[40] ^= 0x10;
    Bytes badHeader = stored;
    // The two header bytes, read as one big-endian number, must be divisible by 31. 0x789C is
    // 30876, or 31 * 996; flipping the lowest bit gives 30877, which leaves a remainder of 1.
    badHeader[1] ^= 0x01;
    struct Case {
        const char* what;
        Bytes input;
    } cases[] = {
        {"empty", {}},
        {"the header alone", Bytes(stored.begin(), stored.begin() + 2)},
        {"cut short", Bytes(stored.begin(), stored.begin() + 100)},
        {"a flipped bit", corrupt},
        {"a bad header check", badHeader},
        {"not zlib at all", hexBytes("80 40 00")},
    };
    for (const Case& c : cases) {
        Area out(4096);
        EXPECT_FALSE(uncompress(c.input, out)) << c.what;
    }
}

namespace {
// Says it holds more bytes than it can give: a short read.
class ShortSource : public std::streambuf {
public:
    // The get area points into the member vector, not the moved-from parameter, so it stays valid
    // for the life of this object.
    explicit ShortSource(Bytes bytes) : bytes_(std::move(bytes)) {
        char* data = reinterpret_cast<char*>(bytes_.data());
        setg(data, data, data + bytes_.size());
    }

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir,
                     std::ios_base::openmode) override {
        // With 2000 bytes held, a seek to the end reports 2010, while the get pointer is clamped
        // to the real 2000. A reader that sizes its buffer from that position then receives ten
        // bytes fewer than it asked for.
        const off_type claimed = static_cast<off_type>(bytes_.size()) + 10;
        position_ = offset + (dir == std::ios_base::end   ? claimed
                              : dir == std::ios_base::cur ? position_
                                                          : 0);
        setg(eback(), eback() + std::min<off_type>(position_, bytes_.size()), egptr());
        return pos_type(position_);
    }

private:
    Bytes bytes_;
    off_type position_ = 0;
};
} // namespace

TEST(GCompressZLIB, AShortReadOfTheInputFails) {
    const Bytes settings = settingsLikeBytes(2000, 6);
    const Bytes stored = zlibForm(settings);
    for (bool compressing : {true, false}) {
        ShortSource source(compressing ? settings : stored);
        std::istream in(&source);
        Area out(4096);
        KitFixedBufferStream stream = out.stream();
        // Both directions must notice the short read before any output goes out, hence the
        // untouched check below.
        EXPECT_FALSE(compressing ? GCompressZLIB().compress(in, stream)
                                 : GCompressZLIB().uncompress(in, stream));
        EXPECT_TRUE(out.untouched());
    }
}
