// A fuzzed template text and eight slot values, run in buffer mode into a 16-byte buffer and in
// memory mode into areas of exact size on the heap, so that a read past the text or a write
// past an area is caught. Every mode must produce the same bytes and the same count; an area
// too small takes the bytes that fit and answers the failure; a buffer that holds an error
// stores nothing while the count still rises.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/support/FuzzInput.h"
#include "pcl5/PclTemplate.h"
#include "tests/language/RecordingStreamClient.h"

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Short enough that no output reaches the 16-bit byte count's limit.
constexpr std::size_t kMaximumText = 8192;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput in(data, size);
    PclTemplateContext context;
    pclTemplateInit(&context);
    for (std::int32_t& slot : context.slots) {
        slot = static_cast<std::int32_t>(in.dword());
    }
    const std::uint8_t flags = in.byte();
    pclTemplateSetSevenBit(&context, flags & 1);
    const std::size_t areaSize = in.byte();
    std::vector<char> text(in.rest(), in.rest() + std::min(in.remaining(), kMaximumText));
    text.push_back('\0');
    context.templatePosition = text.data();

    TestOutputStream stream(16);
    context.outputBuffer = stream.context;
    const std::uint16_t count = pclTemplateRun(&context);
    require(context.templatePosition == text.data() && context.stackDepth <= kPclTemplateStackSize);
    const std::vector<std::uint8_t> bytes = stream.bytes();
    require(bytes.size() == count && stream.context->total == count);
    for (std::size_t k = 0; k + 1 < stream.client.flushes.size(); ++k) {
        require(stream.client.flushes[k].bytes.size() == 16);
    }

    std::vector<std::uint8_t> area(areaSize);
    const auto rendered = pclTemplateRender(&context, area);
    require(context.byteCount == count);
    const std::size_t fitted = std::min<std::size_t>(count, areaSize);
    require(rendered.has_value() == (count <= areaSize));
    require(std::equal(area.begin(), area.begin() + static_cast<std::ptrdiff_t>(fitted),
                       bytes.begin()));

    std::vector<std::uint8_t> exact(count);
    require(pclTemplateRender(&context, exact) == count && exact == bytes);

    recordOutputError(stream.context, kOutputErrorFlushFailed);
    require(pclTemplateRun(&context) == count && stream.context->total == count);
    require(stream.bytes() == bytes);
    return 0;
}
