// The strict PCL 5 reader of the tests on any bytes: it must end, answer an error or a reading
// that accounts for no more bytes than there are, and point at an offset inside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "tests/support/Pcl5Reader.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const Pcl5Job job = readPcl5(bytes);
    require(job.ok() || job.errorOffset <= size);
    std::size_t accounted = 0;
    for (const Pcl5Item& item : job.items) {
        accounted += item.data.size();
    }
    require(accounted <= size);
    std::size_t formFeeds = 0;
    for (std::uint8_t b : bytes) {
        formFeeds += b == 0x0C;
    }
    require(static_cast<std::size_t>(job.formFeeds) <= formFeeds);
    return 0;
}
