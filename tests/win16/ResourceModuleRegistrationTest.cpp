/*
 * Checks the driver's resource module as programs see it through the Win16 calls: strings, a
 * dialog template and the version block. Strings given by the host are laid over the compiled
 * ones, so a lookup finds the host's text first and the compiled text otherwise.
 */
#include "platform/win16/DialogTemplate.h"
#include "platform/win16/Modules.h"
#include "resources/ResourceTables.h"
#include "tests/support/DriverResourceModule.h"
#include "tests/support/HexBytes.h"
#include "tests/support/PlatformTest.h"

#include <array>
#include <string>
#include <vector>

using namespace platform;

namespace {

using ResourceModuleRegistrationTest = PlatformTest;

// Answers just the bytes LoadString counted, without the closing zero, and an empty vector when
// there is no such string. Bytes are compared and not text because some codes lie above 7F.
std::vector<std::uint8_t> loaded(HANDLE16 instance, UINT id) {
    std::array<char, 256> buffer{};
    const int length = LoadString(instance, id, buffer.data(), int(buffer.size()));
    return {buffer.begin(), buffer.begin() + length};
}

TEST_F(ResourceModuleRegistrationTest, TheDriverResourcesLieUnderTheHostStrings) {
    const HANDLE16 instance = registerDriverResourceModule();
    // Win16 module handles up to HINSTANCE_ERROR are error codes, so a good one must be greater.
    ASSERT_GT(instance, HINSTANCE_ERROR);
    EXPECT_EQ(LoadLibrary(sample::kConfigurationString), instance);

    EXPECT_EQ(loaded(instance, 1051), hexBytes("57 79 6B 6F F1 63 7A 65 6E 69 65"));
    const std::vector<std::uint8_t> caption = loaded(instance, 5100);
    ASSERT_EQ(caption.size(), 16u);
    // The space at the end of the caption belongs to the string and must not be trimmed.
    EXPECT_EQ(caption.back(), 0x20);
    EXPECT_TRUE(loaded(instance, 12132).empty());
    EXPECT_EQ(loaded(instance, 1001), hexBytes("41 34")); // the host's "A4"
    EXPECT_EQ(loaded(instance, 10120),
              std::vector<std::uint8_t>(std::begin("Niestandardowy rozmiar"),
                                        std::end("Niestandardowy rozmiar") - 1));

    const HRSRC found = FindResource(instance, 1000, RT_DIALOG);
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(instance, found)));
    // The resource's size goes along so that the parser knows where the template ends.
    const auto basics = parseDialogTemplate(bytes, SizeofResource(instance, found));
    ASSERT_TRUE(basics);
    EXPECT_EQ(basics->caption, "Podstawy");
    ASSERT_FALSE(basics->items.empty());
    EXPECT_EQ(basics->items.front().id, 1020);

    std::vector<BYTE> block(GetFileVersionInfoSize(sample::kConfigurationString));
    ASSERT_FALSE(block.empty());
    ASSERT_TRUE(
        GetFileVersionInfo(sample::kConfigurationString, DWORD(block.size()), block.data()));
    const void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValue(block.data(), DWORD(block.size()), "\\VarFileInfo\\Translation",
                              &value, &length));
    ASSERT_EQ(length, 4);
    const auto* translation = static_cast<const BYTE*>(value);
    // The block holds two words, low byte first: the language id and then the code page.
    EXPECT_EQ(translation[0] | translation[1] << 8, 0x0415);
    EXPECT_EQ(translation[2] | translation[3] << 8, 1250);
}

TEST_F(ResourceModuleRegistrationTest, TheHostStringsTakeIdsTheDriverLeavesFree) {
    // As no id occurs in both tables, laying the host's strings over the driver's hides none of
    // them.
    for (const sample::ResourceString& host : sample::kResourceStrings) {
        for (const resources::CompiledString& own : resources::compiledStrings()) {
            EXPECT_NE(own.id, host.id);
        }
    }
    // Laid over, a host string wins over a compiled one of the same id.
    const UINT ids[] = {1051};
    const char* texts[] = {"Finishing"};
    // Ids and texts are parallel arrays, and the last argument is their length. Only 1051 is
    // replaced here.
    const HANDLE16 instance = GDIREGISTERSTRINGMODULE("OVER.DLL", ids, texts, 1);
    EXPECT_EQ(loaded(instance, 1051), hexBytes("46 69 6E 69 73 68 69 6E 67"));
    EXPECT_EQ(loaded(instance, 1052), hexBytes("45 66 65 6B 74 79")); // "Efekty" still there
}

} // namespace
