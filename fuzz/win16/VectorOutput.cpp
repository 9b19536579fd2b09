// Plays outside input as drawing calls of the graphics interface on a print driver in a job:
// realised pens and brushes of any logical values, OUTPUT with any style, count, polygon
// mode, draw mode and clip over the points that follow, and block transfers with any raster
// operation. The device tree ends in a peripheral that takes every command.
#include "driver/GOSServicesFactory.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "platform/win16/gdi/DrawingStyles.h"
#include "tests/support/RecordingDeviceTree.h"
#include "tests/support/TestServicesFactory.h"
#include "win16/GWin95PrintDriver.h"

#include <array>
#include <cstddef>
#include <vector>

namespace {

class FuzzDriver : public GWin95PrintDriver {
public:
    FuzzDriver() : GWin95PrintDriver("Office", "Test Model", "LPT1:") {}
    void setPolygonMode(std::int16_t mode) { polygonMode_ = mode; }
    void setScanLineCache(std::int16_t flag) { scanRun_.cached = flag; }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp();
    new TestServicesFactory(); // the current factory from now on; the holder owns it
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    FuzzDriver driver;
    driver.setDeviceTree(RecordingDeviceTree(newRecordingEnd()).tree);
    driver.startJob();
    driver.setJobState(GPrintDriver::kStarted);
    driver.setScanLineCache(in.byte() & 1);

    std::array<std::uint8_t, 12> pen{};
    std::array<std::uint8_t, 12> brush{};
    driver.realizeObject(nullptr, gdi::object::kPen, in.bytes<10>().data(), pen.data(), nullptr);
    driver.realizeObject(nullptr, gdi::object::kBrush, in.bytes<12>().data(), brush.data(),
                         nullptr);
    while (!in.done()) {
        const std::uint8_t what = in.byte();
        const auto mode = in.bytes<32>();
        if ((what & 0x80) != 0) {
            driver.bitBlt(nullptr, static_cast<std::int16_t>(in.word()),
                          static_cast<std::int16_t>(in.word()), nullptr, 0, 0,
                          static_cast<std::int16_t>(in.word()),
                          static_cast<std::int16_t>(in.word()), in.dword(),
                          (what & 1) != 0 ? brush.data() : nullptr, mode.data());
            continue;
        }
        driver.setPolygonMode(static_cast<std::int16_t>(what & 3));
        const auto style = static_cast<std::int16_t>(in.word());
        const auto count = static_cast<std::int16_t>(in.word());
        const GBox clip{static_cast<std::int16_t>(in.word()), static_cast<std::int16_t>(in.word()),
                        static_cast<std::int16_t>(in.word()), static_cast<std::int16_t>(in.word())};
        std::vector<GPoint> points(in.byte());
        for (GPoint& point : points) {
            point = {static_cast<std::int16_t>(in.word()), static_cast<std::int16_t>(in.word())};
        }
        driver.output(nullptr, style, count, points.data(),
                      static_cast<std::uint32_t>(points.size() * sizeof(GPoint)),
                      (what & 4) != 0 ? pen.data() : nullptr,
                      (what & 8) != 0 ? brush.data() : nullptr, mode.data(),
                      (what & 16) != 0 ? &clip : nullptr);
        if ((what & 32) != 0) {
            driver.beginPath();
        } else if ((what & 64) != 0) {
            driver.endPath(0);
        }
    }
    driver.realizeObject(nullptr, -gdi::object::kPen, pen.data(), nullptr, nullptr);
    driver.realizeObject(nullptr, -gdi::object::kBrush, brush.data(), nullptr, nullptr);
    return 0;
}
