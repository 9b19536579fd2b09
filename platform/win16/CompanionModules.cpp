/*
 * Stands in for two driver companion modules: one gives the application's compatibility flags, the
 * other converts text between code pages and UTF-16 and fills in a text set by the host. The
 * flags, the service 6 text and the switch for the conversion services live in one state object,
 * which is built on first use and replaced as a whole by the reset. Both conversion services fetch
 * a pair of iconv descriptors from a cache kept apart from that state, so a reset leaves the
 * descriptors open. A refused conversion is reported by the answer 0, without an exception or an
 * error code.
 */
#include "platform/win16/CompanionModules.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace platform {

std::optional<DWORD> appFlagsIn(const char* text) {
    // strtoull by itself would skip leading blanks and accept a sign, turning "-1" into a huge
    // number. Requiring a digit first refuses these, and the empty text too.
    if (*text < '0' || *text > '9') {
        return std::nullopt;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long long flags = std::strtoull(text, &end, 0);
    // The whole text must be consumed: "12x" stops at the x and is refused. The explicit limit is
    // needed because unsigned long long is wider than a DWORD: 0x100000000 parses without an error
    // but does not fit.
    if (*end != '\0' || errno != 0 || flags > 0xFFFFFFFFull) {
        return std::nullopt;
    }
    return static_cast<DWORD>(flags);
}

namespace {

DWORD appFlagsAtStart() {
    const char* value = std::getenv(kAppFlagsVariable);
    return value != nullptr ? appFlagsIn(value).value_or(0) : 0;
}

struct CompanionState {
    // Read whenever a CompanionState is constructed, so a reset reads the environment again and
    // drops the flags set by setAppFlagsAnswer.
    DWORD appFlags = appFlagsAtStart();
    std::optional<std::string> serviceSixText;
    bool conversionsPresent = true;
};

// One pair of descriptors per code page, opened on first use and kept for the process.
struct Converters {
    // The value -1 is what iconv_open answers on failure, so a descriptor that was not opened and
    // one that failed to open look alike.
    iconv_t toUnicode = reinterpret_cast<iconv_t>(-1);
    iconv_t fromUnicode = reinterpret_cast<iconv_t>(-1);
};

// This list decides which code pages the conversion services accept; for any other, convertersFor
// gives null and the services answer 0.
const char* iconvName(WORD codePage) {
    switch (codePage) {
    case 874:
        return "CP874";
    case 932:
        return "CP932";
    case 936:
        return "CP936";
    case 949:
        return "CP949";
    case 950:
        return "CP950";
    case 1250:
        return "CP1250";
    case 1251:
        return "CP1251";
    case 1252:
        return "CP1252";
    case 1253:
        return "CP1253";
    case 1254:
        return "CP1254";
    case 1255:
        return "CP1255";
    case 1256:
        return "CP1256";
    case 1257:
        return "CP1257";
    case 1361:
        return "CP1361";
    default:
        return nullptr;
    }
}

// Closes the descriptors at exit.
struct ConverterCache {
    ~ConverterCache() {
        const auto none = reinterpret_cast<iconv_t>(-1);
        for (auto& [codePage, converters] : opened) {
            for (iconv_t descriptor : {converters.toUnicode, converters.fromUnicode}) {
                // Tested one by one, since one direction may have opened while the other failed.
                if (descriptor != none) {
                    iconv_close(descriptor);
                }
            }
        }
    }
    std::map<WORD, Converters> opened;
};

// The descriptors of the code page, null when it is not one of the module's.
const Converters* convertersFor(WORD codePage) {
    static ConverterCache cache;
    std::map<WORD, Converters>& opened = cache.opened;
    const char* name = iconvName(codePage);
    if (name == nullptr) {
        return nullptr;
    }
    // A failed opening stays in the map as -1 and is not tried again. Entries of a std::map do not
    // move, so the pointer handed out stays valid when other code pages are added.
    auto [it, inserted] = opened.try_emplace(codePage);
    if (inserted) {
        // Naming the little-endian form fixes the byte order and keeps a byte order mark out of
        // the output; the services put units together and take them apart by hand to match.
        it->second.toUnicode = iconv_open("UTF-16LE", name);
        it->second.fromUnicode = iconv_open(name, "UTF-16LE");
    }
    const Converters& found = it->second;
    const auto none = reinterpret_cast<iconv_t>(-1);
    return found.toUnicode == none || found.fromUnicode == none ? nullptr : &found;
}

// Runs the descriptor over the input from its start state; false on an invalid or incomplete
// sequence or when the output is full (errno tells which).
bool convert(iconv_t descriptor, const char* in, std::size_t inLength, char*& out,
             std::size_t& outLeft, std::size_t* consumed) {
    // The descriptors are shared between calls, so this clears any shift state a previous, perhaps
    // failed, conversion left behind.
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    char* from = const_cast<char*>(in);
    std::size_t left = inLength;
    // out and outLeft are references and advance even on failure, which lets a caller go on behind
    // what was written. The count consumed ends just before the sequence that failed.
    const bool done =
        iconv(descriptor, &from, &left, &out, &outLeft) != static_cast<std::size_t>(-1);
    if (consumed != nullptr) {
        *consumed = inLength - left;
    }
    return done;
}

CompanionState& state() {
    static CompanionState companions;
    return companions;
}

} // namespace

DWORD GETAPPFLAGS() {
    return state().appFlags;
}

void setAppFlagsAnswer(DWORD flags) {
    state().appFlags = flags;
}

long DeviceService6(char* buffer, std::size_t size) {
    const std::optional<std::string>& text = state().serviceSixText;
    if (!text || buffer == nullptr || size == 0) {
        return -1;
    }
    // One byte is kept for the terminating zero: a buffer of 37 bytes takes at most 36 characters,
    // and the answer is the length copied, not that of the whole text.
    const std::size_t length = std::min(text->size(), size - 1);
    std::memcpy(buffer, text->data(), length);
    buffer[length] = '\0';
    return static_cast<long>(length);
}

void setDeviceService6Answer(std::optional<std::string> text) {
    state().serviceSixText = std::move(text);
}

WORD DeviceService3(WORD codePage, DWORD, const BYTE* source, WORD sourceLength, WORD* destination,
                    WORD destinationLength) {
    const Converters* converters = convertersFor(codePage);
    if (!state().conversionsPresent || converters == nullptr || source == nullptr ||
        destination == nullptr || sourceLength == 0 || destinationLength == 0) {
        return 0;
    }
    // The scratch buffer has exactly the room of the destination, so a text too long for it fails
    // inside iconv. The destination is written only after the whole conversion succeeded.
    std::vector<char> units(2u * destinationLength);
    char* out = units.data();
    std::size_t outLeft = units.size();
    if (!convert(converters->toUnicode, reinterpret_cast<const char*>(source), sourceLength, out,
                 outLeft, nullptr)) {
        return 0;
    }
    const std::size_t written = (units.size() - outLeft) / 2;
    for (std::size_t i = 0; i < written; ++i) {
        // Low byte first: in code page 1250 the byte 0xA3 comes out as 0x41 0x01 and is stored as
        // 0x0141.
        destination[i] = static_cast<WORD>(static_cast<BYTE>(units[2 * i]) |
                                           static_cast<BYTE>(units[2 * i + 1]) << 8);
    }
    return static_cast<WORD>(written);
}

short DeviceService4(WORD codePage, DWORD, const WORD* source, WORD sourceLength, BYTE* destination,
                     WORD destinationSize, const char* defaultCharacter, WORD* usedDefault) {
    const Converters* converters = convertersFor(codePage);
    // Cleared before the arguments are checked, so it is defined even when the answer is 0.
    if (usedDefault != nullptr) {
        *usedDefault = 0;
    }
    if (!state().conversionsPresent || converters == nullptr || source == nullptr ||
        destination == nullptr || sourceLength == 0 || destinationSize == 0) {
        return 0;
    }
    std::vector<char> units(2u * sourceLength);
    for (std::size_t i = 0; i < sourceLength; ++i) {
        units[2 * i] = static_cast<char>(source[i] & 0xFF);
        units[2 * i + 1] = static_cast<char>(source[i] >> 8);
    }
    const char fallback = defaultCharacter != nullptr ? *defaultCharacter : '?';
    char* out = reinterpret_cast<char*>(destination);
    std::size_t outLeft = destinationSize;
    std::size_t at = 0;
    // Each pass converts as far as it can and replaces the one unit that stopped it. With 0x0041
    // 0x4E00 0x0042 into code page 1252, the first pass writes "A" and consumes 2 bytes, "?" takes
    // the place of the second unit, and the next pass starts at byte 4 and writes "B": 3 bytes in
    // all.
    while (at < units.size()) {
        std::size_t consumed = 0;
        if (convert(converters->fromUnicode, units.data() + at, units.size() - at, out, outLeft,
                    &consumed)) {
            break;
        }
        // errno still holds the reason from iconv here; a call put in between could overwrite it.
        // Bytes already written stay in the destination although the answer is 0.
        if (errno == E2BIG) {
            return 0;
        }
        // A unit without equivalent (or half a surrogate pair): the default character.
        if (outLeft == 0) {
            return 0;
        }
        *out++ = fallback;
        --outLeft;
        // Skips what was converted and the two bytes of the refused unit, so every round moves
        // forward and the loop ends.
        at += consumed + 2;
        if (usedDefault != nullptr) {
            *usedDefault = 1;
        }
    }
    return static_cast<short>(destinationSize - outLeft);
}

bool IsDBCSLeadByteEx(WORD codePage, BYTE byte) {
    switch (codePage) {
    case 932:
        // The gap from 0xA0 to 0xDF holds the single-byte katakana of code page 932: 0xB1 leads
        // nothing here, but does lead a character in 936.
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950:
        return byte >= 0x81 && byte <= 0xFE;
    case 1361:
        return (byte >= 0x84 && byte <= 0xD3) || (byte >= 0xD8 && byte <= 0xDE) ||
               (byte >= 0xE0 && byte <= 0xF9);
    default:
        return false;
    }
}

void setCompanionModulePresent(bool present) {
    state().conversionsPresent = present;
}

void resetCompanionModules() {
    state() = CompanionState{};
}

} // namespace platform
