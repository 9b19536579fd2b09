// Rectangles through the rectangle-reducing filter: each takes 8 bytes (a box on a 64 × 64 grid
// with a margin of 8 around it; a byte choosing colour and clip; a raster operation byte, whose
// values 0..4 choose copy, XOR, source copy, black and white and any other stands for itself;
// and with a box clip 4 more bytes for the clip box), and a page end closes them. What leaves
// the filter must paint the same pixels as what went in, and at most 1000 may be held.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "command/CommandClasses.h"
#include "command/GDocumentStart.h"
#include "filters/FiltersClasses.h"
#include "foundation/FoundationClasses.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "image/ImageClasses.h"
#include "tests/support/ReducingRectangles.h"

namespace {

constexpr int kGrid = 64;
constexpr int kMargin = 8;

std::int16_t coordinate(fuzz::FuzzInput& input) {
    return static_cast<std::int16_t>(input.byte() % (kGrid + 2 * kMargin) - kMargin);
}

GBox box(fuzz::FuzzInput& input) {
    const std::int16_t left = coordinate(input);
    const std::int16_t top = coordinate(input);
    const std::int16_t right = coordinate(input);
    return {left, top, right, coordinate(input)};
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), imageClassRows(), commandClassRows(), filtersClassRows()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static constexpr std::uint32_t kColours[] = {0x0000FF, 0x00FF00, 0xFF8000, 0};
    static constexpr std::uint16_t kRops[] = {0xF0, 0x5A, 0xCC, 0x00, 0xFF};
    fuzz::FuzzInput input(data, size);
    GReducingFilter filter("Reducing", nullptr, nullptr, GReducingFilter::kClassId);
    RectangleRecorder recorder;
    filter.processCommand(GCommandPtr(new GDocumentStart("Job", "job", "", nullptr, nullptr, 0)));
    PrinterCanvas expected(kGrid);
    PrinterCanvas actual(kGrid);
    while (!input.done()) {
        SolidRect r;
        r.box = box(input);
        const std::uint8_t choice = input.byte();
        r.colour = kColours[choice % 4];
        r.clip = static_cast<RectClip>((choice / 4) % 3);
        const std::uint8_t rop = input.byte();
        r.rop = rop < 5 ? kRops[rop] : rop;
        if (r.clip == RectClip::Box) {
            r.clipBox = box(input);
        }
        expected.paint(r);
        recorder.processCommand(filter.processCommand(GCommandPtr(newRectangle(r))));
        if (filter.pendingCount() > GReducingFilter::kMaxPending) {
            std::abort();
        }
    }
    recorder.processCommand(filter.processCommand(GCommandPtr(new GPageEnd(nullptr, 0))));
    for (const SeenRectangle& seen : recorder.seen) {
        if (!seen.pageEnd) {
            actual.paint(seen.rect);
        }
    }
    if (filter.hasPendingRectangles() || expected.pixels != actual.pixels) {
        std::abort();
    }
    return 0;
}
