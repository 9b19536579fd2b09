// The screen's font families: each face of the catalogue once, then the stock raster family;
// one face's fonts; a callback that stops the walk.
#include "platform/win16/FontFamilies.h"

#include "platform/win16/EngineFonts.h"
#include "platform/win16/FontEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace platform;

namespace {

TEST(FontFamilies, EachFaceOnceThenTheStockRasterFamily) {
    resetFontCatalogue();
    FontCatalogueEntry mine = *catalogueFonts("DejaVu Sans").front();
    mine.face = "Zgrzyt";
    mine.standIn = false;
    mine.charSet = 238;
    registerCatalogueFont(mine);
    std::vector<std::pair<std::string, UINT16>> seen;
    // The callback captures nothing and reaches the list through the data pointer handed to the
    // walk.
    const auto collect = [](const BYTE* logical, const BYTE*, UINT16 type, void* data) -> INT16 {
        const std::string face(reinterpret_cast<const char*>(logical + kFaceNameOffset));
        // Byte 13 is the character set, so an entry reads like "Arial/0".
        static_cast<std::vector<std::pair<std::string, UINT16>>*>(data)->emplace_back(
            face + "/" + std::to_string(logical[13]), type);
        return 1;
    };
    // The walk returns what the callback returned last: 1 here, 0 for the one that stops.
    EXPECT_EQ(EnumFontFamilies(0, nullptr, collect, &seen), 1);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().second, RASTER_FONTTYPE);
    std::vector<std::string> trueType;
    for (const auto& [face, type] : seen) {
        if (type == TRUETYPE_FONTTYPE) {
            trueType.push_back(face);
        }
    }
    // Exactly one entry is not TrueType, so the raster family comes last and only once.
    EXPECT_EQ(trueType.size(), seen.size() - 1);
    EXPECT_EQ(std::count(trueType.begin(), trueType.end(), "Arial/0"), 1) << "regular and bold";
    // The face registered last is listed first.
    EXPECT_EQ(trueType.front(), "Zgrzyt/238") << "with its character set";
    EXPECT_EQ(EnumFontFamilies(0, nullptr, nullptr, nullptr), 0);
    const auto stop = [](const BYTE*, const BYTE*, UINT16, void* data) -> INT16 {
        ++*static_cast<int*>(data);
        return 0;
    };
    int calls = 0;
    EXPECT_EQ(EnumFontFamilies(0, nullptr, stop, &calls), 0);
    EXPECT_EQ(calls, 1);
    calls = 0;
    // Arial has more than one font, yet a 0 from the first call ends this walk too.
    EnumFontFamilies(0, "Arial", stop, &calls);
    EXPECT_EQ(calls, 1);
    resetFontCatalogue();
}

} // namespace
