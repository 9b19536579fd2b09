// The paper size and printing offset escapes on the paper of the device mode.
#include "tests/win16/PrintDriverFixture.h"

#include "config/GWin16DeviceMode.h"
#include "foundation/SettingIds.h"
#include "platform/win16/gdi/DevMode.h"
#include "platform/win16/gdi/DrawingStyles.h"
#include "platform/win16/gdi/Escapes.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

namespace {

namespace escape = gdi::escape;

// The escape's answer and the two 16-bit values it wrote.
std::pair<std::int16_t, std::array<std::int16_t, 2>> pageEscape(GWin16PrintDriver& driver,
                                                                std::int16_t number) {
    // Both values are decoded whatever the escape answered. After a refusal they say nothing about
    // the paper, so such tests compare only the answer.
    std::array<std::uint8_t, 4> place{};
    GEscapeBuffers buffers;
    buffers.output = place.data();
    buffers.outputSize = place.size();
    const std::int16_t answer = driver.escape(number, buffers);
    return {answer,
            {static_cast<std::int16_t>(kitDecodeU16(place.data())),
             static_cast<std::int16_t>(kitDecodeU16(place.data() + 2))}};
}

using Answer = std::pair<std::int16_t, std::array<std::int16_t, 2>>;

TEST_F(Win16PrintDriverTest, PaperSizeAndOffsetOfTheDeviceModesPaper) {
    auto driver = makeDriver();
    ASSERT_EQ(enableDevice(*driver), 1);
    // Letter is 8.5 by 11 inches, and 600 times that gives 5100 by 6600.
    EXPECT_EQ(pageEscape(*driver, escape::kGetPhysPageSize), (Answer{1, {5100, 6600}}))
        << "Letter at 600 dpi";
    EXPECT_EQ(pageEscape(*driver, escape::kGetPrintingOffset), (Answer{1, {150, 150}}))
        << "the imageable origin";
}

TEST_F(Win16PrintDriverTest, EdgeToEdgeOffsetsComeFromTheMargins) {
    printer.documentTemplate->insert(value(kEdgeToEdgeId, 1));
    auto driver = makeDriver();
    ASSERT_EQ(enableDevice(*driver), 1);
    // Portrait: 0x1F5 (2500) across and 0x1F6 (5000) down, in 1/10000 inch at 600 dpi.
    EXPECT_EQ(pageEscape(*driver, escape::kGetPrintingOffset), (Answer{1, {150, 300}}));
    // Printing edge to edge moves the offset but leaves the physical paper size alone.
    EXPECT_EQ(pageEscape(*driver, escape::kGetPhysPageSize), (Answer{1, {5100, 6600}}));
}

TEST_F(Win16PrintDriverTest, LandscapeOffsetsTakeTheMarginsTheOtherWayAbout) {
    auto* pool = dynamic_cast<GMediaPool*>(printer.configuration->findById(kMediaPoolId));
    ASSERT_NE(pool, nullptr);
    // This is Letter turned by 90 degrees, with its sides exchanged. Its imageable origin shares
    // the 300 across with the turned margins, so only the second value, 240 or 150, tells which
    // source an offset came from.
    pool->insert(new GMedia("Letter", {6600, 5100}, {6000, 4500}, {300, 240}, 90, 1, 600, 600, 190,
                            0, nullptr, nullptr));
    printer.documentTemplate->insert(value(kEdgeToEdgeId, 1));
    // Orientation 2 is tied to 90, the angle of the media entry added above, which lets a
    // landscape device mode find that entry.
    auto* orientations = new GAttributeComposite(kOrientationListId);
    orientations->insert(value(1, 0));
    orientations->insert(value(2, 90));
    printer.configuration->insert(orientations);
    auto driver = makeDriver();
    ASSERT_EQ(enableDevice(*driver), 1);
    // The first enable supplies a complete device mode image to start from. Only the orientation
    // is changed, together with its bit in the fields mask, which is what marks the value as set,
    // and a second enable takes it in.
    std::vector<std::uint8_t> devMode(GWin16DeviceMode::kImageSize);
    ASSERT_EQ(driver->deviceMode()->copyTo(devMode.data(), 1100), 1);
    devMode[gdi::devmode::kDmOrientation] = gdi::devmode::kLandscape;
    devMode[gdi::devmode::kDmFields] |= gdi::devmode::kOrientationField;
    ASSERT_EQ(driver->enable(pdevice.data(), pdevice.size(), gdi::enable::kEnableDevice,
                             devMode.data(), static_cast<std::uint32_t>(devMode.size())),
              1);
    EXPECT_EQ(pageEscape(*driver, escape::kGetPhysPageSize), (Answer{1, {6600, 5100}}));
    // The portrait margins of 150 across and 300 down change places on the turned sheet.
    EXPECT_EQ(pageEscape(*driver, escape::kGetPrintingOffset), (Answer{1, {300, 150}}));
    // The setting is read when the escape is called, so taking it out changes the next answer
    // without another enable. The removed object belongs to the caller, who deletes it.
    delete driver->settingsComposite(kDocumentSettingsId)->removeById(kEdgeToEdgeId);
    EXPECT_EQ(pageEscape(*driver, escape::kGetPrintingOffset), (Answer{1, {300, 240}}))
        << "the imageable origin";
}

TEST_F(Win16PrintDriverTest, PaperOutsideTheMediaListHasNoSize) {
    // The media entries are for 600 dpi, so at 1200 no entry matches. The enable still succeeds,
    // and both escapes answer -1.
    resolution(printer, 1200, 1200);
    auto driver = makeDriver();
    ASSERT_EQ(enableDevice(*driver), 1);
    EXPECT_EQ(pageEscape(*driver, escape::kGetPhysPageSize).first, -1);
    EXPECT_EQ(pageEscape(*driver, escape::kGetPrintingOffset).first, -1);
}

} // namespace
