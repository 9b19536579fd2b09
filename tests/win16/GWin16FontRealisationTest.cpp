// The font realisation a print driver holds: a held capture of an application font answers
// again without a new selection, and only its own value releases it.
#include "tests/win16/PrintDriverFixture.h"

#include "platform/win16/ApplicationDC.h"
#include "win16/GWin16FontRealisation.h"

#include <gtest/gtest.h>

namespace {

TEST_F(Win16PrintDriverTest, AHeldCaptureAnswersAgainUntilItsValueReleasesIt) {
    auto driver = makeDriver();
    GWin16FontRealisation& fonts = driver->fonts();
    const platform::HDC dc = platform::createApplicationDC();
    driver->setApplicationDC(dc);
    std::array<std::uint8_t, 82> physical{};
    int selections = 0;
    // The request selects a font in the application DC, and this hook plays the driver's part by
    // handing over the capture from inside that selection, the moment at which isRealizing() is
    // true.
    platform::setFontSelectionHook([&](platform::HDC, platform::HFONT) {
        ++selections;
        EXPECT_TRUE(fonts.isRealizing());
        fonts.captureFont(0x2A, physical.data(), physical.size());
        return true;
    });
    const std::uint8_t* font = nullptr;
    ASSERT_EQ(fonts.realizeAppFont(GAppFontRequest{}, GPoint{}, font), 0x2Au);
    EXPECT_NE(fonts.realisationFont(), 0);
    EXPECT_EQ(fonts.capturedValue(), 0x2Au);

    // The pointer is cleared first, so finding physical.data() in it again shows that the held
    // capture fills the output itself.
    font = nullptr;
    EXPECT_EQ(fonts.realizeAppFont(GAppFontRequest{}, GPoint{}, font), 0x2Au);
    EXPECT_EQ(font, physical.data());
    EXPECT_EQ(selections, 1) << "a held capture selects nothing";

    // A value that is not the held one comes back as the answer, 7 here, and changes nothing. The
    // matching 0x2A answers 0 and drops the value, the realisation font and the last live platform
    // font.
    std::uint32_t other = 7;
    EXPECT_EQ(fonts.releaseAppFont(other), 7u);
    EXPECT_EQ(fonts.capturedValue(), 0x2Au);
    std::uint32_t value = 0x2A;
    EXPECT_EQ(fonts.releaseAppFont(value), 0u);
    EXPECT_EQ(fonts.capturedValue(), 0u);
    EXPECT_EQ(fonts.realisationFont(), 0);
    EXPECT_EQ(platform::liveFontCount(), 0u);

    EXPECT_EQ(fonts.realizeAppFont(GAppFontRequest{}, GPoint{}, font), 0x2Au);
    EXPECT_EQ(selections, 2) << "after the release the next request selects anew";
    fonts.releaseAppFont(value = 0x2A);
}

} // namespace
