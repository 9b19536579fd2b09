// Each row encoder over fuzzed rows, widths, depths, pad multiples, inversion and repeat counts:
// every encoded row stays within maxRowBytes and decodes (by the shared test decoders) to the
// row as sent, PackBits also byte for byte as the reference state machine writes it. The JPEG
// encoder compresses a small fuzzed image into a buffer of fuzzed capacity, which it never
// passes, and leaves either nothing or a whole stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/support/FuzzInput.h"
#include "raster/compress/GAdaptiveCompress.h"
#include "raster/compress/GDeltaRowCompress.h"
#include "raster/compress/GJPEGCompress.h"
#include "raster/compress/GNoCompress.h"
#include "raster/compress/GRLECompress.h"
#include "tests/support/RowDecoders.h"
#include "tests/support/ScriptedRowSource.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Aborting rather than using assert keeps the checks alive in builds that define NDEBUG, and the
// fuzzer records the abort as a crash.
void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Makes a single nextRow call for the whole picture and judges the result by its length and its
// end markers, without decoding it.
void fuzzJpeg(fuzz::FuzzInput& f) {
    const auto width = static_cast<std::int16_t>(f.byte() % 40);
    const auto height = static_cast<std::int16_t>(f.byte() % 40);
    const std::uint8_t depth = f.byte() % 2 == 0 ? 24 : f.byte();
    // Rounds the row's bits up to whole bytes: width 39 at depth 24 gives (936 + 7) / 8 = 117.
    const std::size_t rowBytes = (std::size_t(width) * depth + 7) / 8;
    std::vector<ScriptedRow> rows;
    // The input may run out early, so the source can hold fewer rows than the height it is given.
    for (int y = 0; y < height && !f.done(); ++y) {
        rows.push_back({f.bytes(rowBytes), static_cast<std::uint8_t>(f.byte() % 4)});
    }
    ScriptedRowSource source(rows, width, height, depth);
    GJPEGCompress encoder(4, 0);
    encoder.setNext(&source);
    // Start must succeed for an empty picture too, since width and height can both be 0.
    check(encoder.start() == 1);
    Bytes output(f.word() % 8192);
    setJpegOutputBuffer(&encoder, output);
    std::uint16_t rowIndex = 0, byteCount = 0;
    std::uint8_t repeatCount = 0, rowsPerUse = 0;
    encoder.nextRow(output, rowIndex, byteCount, repeatCount, rowsPerUse);
    const std::uint32_t total = jpegOutputByteCount(&encoder);
    // The total is compared with the capacity first; byteCount carries only its low 16 bits.
    check(total <= output.size() && byteCount == (total & 0xFFFF));
    // An empty result is accepted before the buffer is indexed, because the buffer itself may have
    // no bytes. Otherwise the stream must open with the JPEG start marker FF D8 and close with the
    // end marker FF D9.
    check(total == 0 || (output[0] == 0xFF && output[1] == 0xD8 && output[total - 2] == 0xFF &&
                         output[total - 1] == 0xD9));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput f(data, size);
    const std::uint8_t kind = f.byte() % 5;
    if (kind == 4) {
        fuzzJpeg(f);
        return 0;
    }
    // Half the inputs are one bit deep. The rest take any byte, and depth 0 gives rows of no
    // bytes, a case the loop below handles on its own.
    const std::uint8_t depth = f.byte() % 2 == 0 ? 1 : f.byte();
    const auto width = static_cast<std::int16_t>(f.word() % 2048);
    const std::uint16_t padMultiple = f.byte() % 8 == 0 ? f.word() : f.byte() % 5;
    const std::uint16_t invert = f.byte() & 1;
    const std::uint16_t sizePrefix = f.byte() & 1;
    const std::size_t rowBytes = (std::size_t(width) * depth + 7) / 8;
    std::vector<ScriptedRow> rows;
    while (!f.done() && rows.size() < 64) {
        const std::uint8_t repeatCount = f.byte();
        const std::uint8_t rowsPerUse = f.byte() % 3;
        // A row from the input, or the previous row changed at one place.
        Bytes row = rows.empty() || f.byte() % 2 == 0 ? f.bytes(rowBytes) : rows.back().bytes;
        if (!row.empty()) {
            // The right side of an assignment is evaluated first, so the new byte is taken from
            // the input before its position.
            row[f.word() % row.size()] = f.byte();
        }
        rows.push_back({row, repeatCount, rowsPerUse});
    }
    ScriptedRowSource source(rows, width, static_cast<std::int16_t>(rows.size()), depth);

    GNoCompress none(padMultiple, invert);
    GRLECompress rle(padMultiple, invert);
    GDeltaRowCompress delta(padMultiple, invert, sizePrefix);
    GAdaptiveCompress adaptive(padMultiple, invert);
    // The order must match the values of kind, which the checks below use to pick a decoder: 2 is
    // the delta encoder, for example.
    GBitmapCompress* encoders[] = {&none, &rle, &delta, &adaptive};
    GBitmapCompress& encoder = *encoders[kind];
    encoder.setNext(&source);
    if (encoder.start() == 0) {
        // Only rows whose bound passes 16 bits are refused.
        check(rowBytes + rowBytes / 8 + padMultiple + padMultiple / 64 + 16 > 0xFFFF);
        return 0;
    }
    const std::size_t padded = rowBytes + encoder.padBytes();
    // The delta rows decode on top of this row, which starts as zeros and then holds the row
    // before, so it must outlive the loop's passes.
    Bytes seed(rowBytes, 0);
    AdaptiveDecoder decoder(padded);
    Bytes buffer(encoder.maxRowBytes());
    for (const ScriptedRow& script : rows) {
        std::uint16_t rowIndex = 0, byteCount = 0;
        std::uint8_t repeatCount = 0, rowsPerUse = 0;
        encoder.nextRow(buffer, rowIndex, byteCount, repeatCount, rowsPerUse);
        // Comes before the copy below, which would run past the buffer if byteCount were larger.
        check(byteCount <= encoder.maxRowBytes());
        const Bytes out(buffer.begin(), buffer.begin() + byteCount);
        if (rowBytes == 0) {
            check(byteCount == 0); // no row from below
            continue;
        }
        // The expected row is inverted before it is padded, so the pad bytes stay 0 even when
        // invert is set.
        Bytes sent = script.bytes;
        for (std::uint8_t& b : sent) {
            b = invert != 0 ? static_cast<std::uint8_t>(~b) : b;
        }
        // Delta rows are compared without padding, so this branch leaves before the resize.
        if (kind == 2) {
            check(sizePrefix != 0 ? applyPrefixedDeltaRow(out, seed) : applyDeltaRow(out, seed));
            check(seed == sent);
            continue;
        }
        // The plain encoder's length is worked out here independently of padBytes: 10 bytes with a
        // multiple of 4 give 13 / 4 * 4 = 12. Multiples 0 and 1 skip the division.
        sent.resize(kind == 0 && padMultiple > 1
                        ? (rowBytes + padMultiple - 1) / padMultiple * padMultiple
                        : padded,
                    0);
        if (kind == 0) {
            check(out == sent);
        } else if (kind == 1) {
            check(out == packBitsByStates(sent) && decodePackBits(out) == sent);
        } else {
            const auto decoded = decoder.decode(out);
            check(decoded.has_value());
            // A repeat count of 5 gives five decoded rows when rowsPerUse is 1, but one row when
            // it is 0 or 2.
            const std::size_t uses =
                script.repeatCount > 1 && script.rowsPerUse == 1 ? script.repeatCount : 1;
            check(decoded->size() == uses);
            for (const Bytes& row : *decoded) {
                check(row == sent);
            }
        }
    }
    return 0;
}
