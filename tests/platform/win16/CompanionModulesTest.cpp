/*
 * Checks which texts appFlagsIn reads as a 32-bit flags value, decimal or 0x hexadecimal, and
 * which give no value.
 */
#include "platform/win16/CompanionModules.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(AppFlagsTest, OnlyA32BitNumberGivesFlags) {
    struct Case {
        const char* text;
        std::optional<DWORD> flags;
    };
    // 0xFFFFFFFF is the largest value that fits, 0x100000000 the first that does not. "0" must
    // give flags of zero, which differs from no flags.
    for (const Case& c :
         {Case{"0x40000000", 0x40000000u}, Case{"1073741824", 0x40000000u}, Case{"0", 0u},
          Case{"0xFFFFFFFF", 0xFFFFFFFFu}, Case{"0x100000000", std::nullopt},
          Case{"-1", std::nullopt}, Case{" 1", std::nullopt}, Case{"+1", std::nullopt},
          Case{"12x", std::nullopt}, Case{"", std::nullopt},
          Case{"99999999999999999999", std::nullopt}}) {
        EXPECT_EQ(platform::appFlagsIn(c.text), c.flags) << '"' << c.text << '"';
    }
}

} // namespace
