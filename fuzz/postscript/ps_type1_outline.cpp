// Fuzzed bytes as a font engine's outline block, turned into a Type 1 charstring. A block that
// is taken must give a charstring that reads back: the leading bytes, sbw, one moveto and one
// closepath a contour, numbers that fit their operators, and endchar last; encrypted for the
// font and decrypted, it is the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "postscript/GPostScript.h"
#include "tests/support/Type1Charstrings.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 1 << 20) {
        return 0;
    }
    std::vector<std::uint8_t> plain;
    if (!GPostScript::charstringFromOutline(data, static_cast<std::uint32_t>(size), plain)) {
        require(plain.empty());
        return 0;
    }
    require(plain.size() <= 32 + 4 * size);
    require(plain[0] == 0x47 && plain[1] == 0x24 && plain[2] == 0xB5 && plain[3] == 0xCA);
    const auto tokens = type1::decode(plain);
    require(tokens.has_value());
    const auto path = type1::trace(*tokens);
    require(path.has_value() && path->ended);
    std::size_t closes = 0;
    for (const type1::Token& token : *tokens) {
        closes += !token.isNumber && token.value == 9 ? 1 : 0;
    }
    require(closes == path->contours.size());
    const std::string cipher = GPostScript::encrypt(
        plain.data(), static_cast<std::uint32_t>(plain.size()), type1::kCharstringKey);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(cipher.data()),
                                              cipher.size());
    require(type1::decrypt(bytes, type1::kCharstringKey) == plain);
    return 0;
}
