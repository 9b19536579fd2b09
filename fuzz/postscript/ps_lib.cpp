// A fuzzed script of PostScript library calls, run on two contexts: one flushed only when its
// buffer fills, one flushed after every call. Both must hand over the same bytes in the same
// order, in pieces of at most a buffer; quoted, ASCII85 and hexadecimal data and string
// literals must decode back to what was written. A third context without a client runs the
// same script and must only refuse.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "postscript/PSLibContext.h"
#include "postscript/PSLibData.h"
#include "postscript/PSLibOutput.h"
#include "postscript/PSLibTokens.h"
#include "tests/support/PostScriptDecoders.h"
#include "tests/support/PostScriptScanner.h"
#include "tests/support/RecordingPSLibClient.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Takes little-endian values off the front of the input, zeros once it is used up.
class Script {
public:
    Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t word() { return static_cast<std::uint16_t>(byte() | byte() << 8); }
    std::uint32_t dword() { return word() | static_cast<std::uint32_t>(word()) << 16; }
    float real() {
        const std::uint32_t bits = dword();
        float value;
        static_assert(sizeof value == sizeof bits);
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // A short run of input bytes, or a long run made from a seed, rich in protocol bytes,
    // zero groups and characters that need escaping.
    std::vector<std::uint8_t> bytes() {
        const std::uint8_t kind = byte();
        std::vector<std::uint8_t> out;
        if (kind & 0x80) {
            const std::size_t count = word() % 30000;
            std::uint32_t seed = byte();
            static constexpr std::uint8_t kHostile[] = {0x00, 0x01, 0x04, 0x1B, 0x0D, 0x0A,
                                                        '(',  ')',  '\\', 0x7F, 0x80, 0xFF};
            for (std::size_t k = 0; k < count; ++k) {
                seed = seed * 1103515245u + 12345u;
                const auto r = static_cast<std::uint8_t>(seed >> 16);
                out.push_back(kind & 0x40 ? kHostile[r % sizeof kHostile] : r);
            }
        } else {
            for (std::size_t count = kind % 64; count > 0 && !done(); --count) {
                out.push_back(byte());
            }
        }
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Refuses a piece larger than the buffer as it arrives.
class CheckingClient : public RecordingPSLibClient {
public:
    void writeBuffer(const std::uint8_t* bytes, std::uint32_t count) override {
        require(count <= kPSLibBufferSize);
        RecordingPSLibClient::writeBuffer(bytes, count);
    }
};

std::string_view asText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

class Run {
public:
    Run() {
        psLibCreate(&lazy_, &lazyClient_);
        psLibCreate(&eager_, &eagerClient_);
        psLibCreate(&orphan_, nullptr);
    }

    // The call on all three contexts; answers what the eager one added.
    std::span<const std::uint8_t> call(const std::function<void(PSLibContext*)>& f) {
        const std::size_t before = eagerClient_.bytes().size();
        f(&lazy_);
        f(&orphan_);
        require(orphan_.bufferUsed <= orphan_.bufferSize);
        f(&eager_);
        psLibFlush(&eager_);
        return std::span(eagerClient_.bytes()).subspan(before);
    }

    const PSLibContext& eager() const { return eager_; }

    void finish() {
        psLibFlush(&lazy_);
        require(lazyClient_.bytes() == eagerClient_.bytes());
    }

private:
    CheckingClient lazyClient_;
    CheckingClient eagerClient_;
    PSLibContext lazy_;
    PSLibContext eager_;
    PSLibContext orphan_;
};

void dataBlock(Run& run, Script& script) {
    const std::uint8_t mode = script.byte();
    const bool binary = mode & 1;
    const bool ascii85 = mode & 2;
    const auto compression = static_cast<std::uint16_t>(mode >> 2 & 1);
    const bool whole = run.eager().a85Count == 0;
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> out;
    auto add = [&out](std::span<const std::uint8_t> bytes) {
        out.insert(out.end(), bytes.begin(), bytes.end());
    };
    add(run.call([&](PSLibContext* c) {
        c->binaryMode = binary;
        c->ascii85 = ascii85;
        psLibBeginDataBlock(c, 0, true);
    }));
    for (int pieces = script.byte() % 5; pieces > 0; --pieces) {
        const std::vector<std::uint8_t> piece = script.bytes();
        data.insert(data.end(), piece.begin(), piece.end());
        add(run.call([&](PSLibContext* c) {
            psLibWriteDataBlock(c, piece.data(), static_cast<std::uint32_t>(piece.size()));
        }));
    }
    add(run.call([&](PSLibContext* c) { psLibEndDataBlock(c, compression, true); }));
    const std::string_view text = asText(out);
    if (binary) {
        if (compression == kPSLibRunLengthCompression) {
            data.push_back(0x80);
        }
        data.push_back('\r');
        data.push_back('\n');
        require(decodeBinaryQuoting(out, true) == data);
    } else if (ascii85) {
        require(text.substr(0, 4) == "\r\n<~" && text.ends_with("~>\r\n"));
        require(!whole || decodeAscii85(text.substr(4)) == data);
    } else {
        require(text.substr(0, 3) == "\r\n<" && text.ends_with(">\r\n"));
        require(text.find_first_of("abcdef") == std::string_view::npos);
        require(decodeHex(text.substr(3)) == data);
    }
}

void step(Run& run, Script& script) {
    switch (script.byte() % 14) {
    case 0: {
        const std::vector<std::uint8_t> text = script.bytes();
        require(asText(run.call([&](PSLibContext* c) { psLibWriteString(c, asText(text)); })) ==
                asText(text));
        break;
    }
    case 1: {
        const std::vector<std::uint8_t> bytes = script.bytes();
        run.call([&](PSLibContext* c) {
            psLibWriteBytes(c, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        });
        break;
    }
    case 2: {
        const std::uint32_t value = script.dword();
        run.call([&](PSLibContext* c) {
            psLibWriteNumber(c, static_cast<std::int32_t>(value));
            psLibWriteNumber(c, static_cast<std::int16_t>(value));
            psLibWriteInt(c, static_cast<std::int32_t>(value));
        });
        break;
    }
    case 3: {
        const float value = script.real();
        std::uint16_t full = 0;
        std::uint16_t compact = 0;
        run.call([&](PSLibContext* c) {
            full = psLibWriteReal(c, value);
            compact = psLibWriteRealCompact(c, value);
        });
        const bool refused = !(std::fabs(value) < 2147483648.0f);
        require((full == kPSLibFormatError) == refused && full == compact);
        break;
    }
    case 4: {
        const OperatorName name = script.dword();
        const bool lineBreak = script.byte() & 1;
        run.call([&](PSLibContext* c) {
            psLibWriteOperator(c, name, lineBreak);
            psLibWriteName(c, name);
        });
        break;
    }
    case 5: {
        const auto a = static_cast<std::int32_t>(script.dword());
        const auto b = static_cast<std::int32_t>(script.dword());
        const float r = script.real();
        const OperatorName name = script.word();
        run.call([&](PSLibContext* c) {
            psLibWriteIntAndName(c, a, name);
            psLibWriteTwoIntsAndName(c, a, b, name);
            psLibWriteFourIntsAndName(c, a, b, -a, -b, name);
            psLibWriteRealAndName(c, r, name);
            psLibWriteTwoRealsAndName(c, r, -r, name);
        });
        break;
    }
    case 6: {
        std::vector<std::int16_t> values(script.byte());
        for (std::int16_t& v : values) {
            v = static_cast<std::int16_t>(script.word());
        }
        run.call([&](PSLibContext* c) {
            psLibWriteIntArray(c, values.data(), static_cast<std::uint16_t>(values.size()));
        });
        break;
    }
    case 7: {
        const std::vector<std::uint8_t> bytes = script.bytes();
        const auto count = static_cast<std::uint32_t>(bytes.size());
        const auto out = run.call([&](PSLibContext* c) { psLibWriteHexBytes(c, bytes.data(), count); });
        require(decodeHex(asText(out).substr(1)) == bytes);
        run.call([&](PSLibContext* c) {
            psLibWriteHexRaw(c, bytes.data(), count);
            psLibWriteHexContinued(c, bytes.data(), count);
        });
        std::vector<std::uint16_t> words(bytes.size() / 2);
        for (std::size_t k = 0; k < words.size(); ++k) {
            words[k] = static_cast<std::uint16_t>(bytes[2 * k] << 8 | bytes[2 * k + 1]);
        }
        const auto wordsOut = run.call([&](PSLibContext* c) {
            psLibWriteHexWords(c, words.data(), static_cast<std::uint32_t>(words.size()));
        });
        require(decodeHex(asText(wordsOut).substr(1)) ==
                std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 2 * words.size()));
        break;
    }
    case 8: {
        const std::vector<std::uint8_t> bytes = script.bytes();
        const bool final = script.byte() & 1;
        std::uint32_t consumed = 0;
        run.call([&](PSLibContext* c) {
            consumed = psLibEncodeAscii85(c, bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                                          final);
        });
        require(consumed == bytes.size());
        require(!final || run.eager().a85Count == 0);
        break;
    }
    case 9: {
        const std::vector<std::uint8_t> bytes = script.bytes();
        const auto out = run.call([&](PSLibContext* c) {
            psLibWriteQuotedBytes(c, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        });
        require(decodeBinaryQuoting(out, true) == bytes);
        break;
    }
    case 10:
        dataBlock(run, script);
        break;
    case 11: {
        const std::vector<std::uint8_t> text = script.bytes();
        const auto out =
            run.call([&](PSLibContext* c) { psLibWriteStringLiteral(c, asText(text)); });
        const auto tokens = scanPostScript(asText(out));
        require(tokens && tokens->size() == 1 &&
                (*tokens)[0].kind == PostScriptToken::Kind::String &&
                (*tokens)[0].value == asText(text));
        break;
    }
    case 12: {
        const std::uint8_t flags = script.byte();
        const std::vector<std::uint8_t> bytes = script.bytes();
        run.call([&](PSLibContext* c) {
            c->binaryMode = flags & 1;
            c->ascii85 = flags & 2;
            psLibBeginDataBlock(c, flags, flags & 4);
            psLibWritePassThrough(c, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
            psLibEndDataBlock(c, flags >> 4 & 3, flags & 8);
        });
        break;
    }
    default:
        run.call([](PSLibContext* c) { psLibFlush(c); });
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Script script(data, size);
    Run run;
    for (int steps = 0; !script.done() && steps < 64; ++steps) {
        step(run, script);
    }
    run.finish();
    return 0;
}
