/*
 * Asks the driver about one capability index or the whole list and prints the answers. Entries
 * take two calls: the first, without a buffer, gives the count, and the second fills a buffer
 * sized from kTable. printEntries() then decodes that buffer by the layout the table names. The
 * printer session must start before the first question, and the same optional DEVMODE bytes go
 * with all of them.
 */
#include "host/CapabilitiesCommand.h"

#include "host/InputFile.h"
#include "host/SamplePrinterSession.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/gdi/DriverEntryPoints.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

// How the entries of an index are laid out.
enum class Entries { kNone, kWords, kSizes, kNames64, kNames24, kResolutions, kHints };
// One row of the table: entrySize is the bytes of one entry, and the buffer for the second call is
// the count times this. With kNone there is no second call, so a new index with entries needs both
// its layout and its size.
struct Capability {
    std::uint16_t index;
    const char* name;
    Entries entries;
    std::size_t entrySize;
};
constexpr std::uint16_t kHintsIndex = 22609;
constexpr Capability kTable[] = {
    {1, "DC_FIELDS", Entries::kNone, 0},
    {2, "DC_PAPERS", Entries::kWords, 2},
    {3, "DC_PAPERSIZE", Entries::kSizes, 4},
    {4, "DC_MINEXTENT", Entries::kNone, 0},
    {5, "DC_MAXEXTENT", Entries::kNone, 0},
    {6, "DC_BINS", Entries::kWords, 2},
    {7, "DC_DUPLEX", Entries::kNone, 0},
    {8, "DC_SIZE", Entries::kNone, 0},
    {9, "DC_EXTRA", Entries::kNone, 0},
    {10, "DC_VERSION", Entries::kNone, 0},
    {11, "DC_DRIVER", Entries::kNone, 0},
    {12, "DC_BINNAMES", Entries::kNames24, 24},
    {13, "DC_ENUMRESOLUTIONS", Entries::kResolutions, 8},
    {14, "DC_FILEDEPENDENCIES", Entries::kNone, 0},
    {15, "DC_TRUETYPE", Entries::kNone, 0},
    {16, "DC_PAPERNAMES", Entries::kNames64, 64},
    {17, "DC_ORIENTATION", Entries::kNone, 0},
    {18, "DC_COPIES", Entries::kNone, 0},
    {kHintsIndex, "hints", Entries::kHints, 1},
};
// The full listing asks every index from 0 to this one, then the hints.
constexpr std::uint16_t kLastListed = 24;

// The capability of an index; one without entries or a name of its own for any other.
Capability capabilityOf(std::uint16_t index) {
    for (const Capability& capability : kTable) {
        if (capability.index == index) {
            return capability;
        }
    }
    // An index outside the table is still asked, but just its answer is printed, under its number
    // instead of a name.
    return {index, nullptr, Entries::kNone, 0};
}
// The hints start with a 16-bit word, followed by three texts of 512 bytes: 2 + 512 = 514, 514 +
// 512 = 1026, and the last ends at 1538.
constexpr std::size_t kHintsFields[] = {2, 514, 1026};
constexpr std::size_t kHintsFieldSize = 512;

std::string textAt(const std::vector<BYTE>& bytes, std::size_t offset, std::size_t size) {
    const auto* start = reinterpret_cast<const char*>(bytes.data() + offset);
    // A name that fills its whole field has no terminating zero, so the length is limited to the
    // field's size.
    return std::string(start, strnlen(start, size));
}

void printEntries(const Capability& capability, std::int32_t count, const std::vector<BYTE>& out) {
    // The count of the hints is a number of bytes, not of list entries, so they are decoded after
    // the loop.
    for (std::int32_t i = 0; i < count && capability.entries != Entries::kHints; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) * capability.entrySize;
        // The second answer may be larger than the count the buffer was made for. With three
        // 64-byte names in 192 bytes, a fourth would end at 256, so the listing stops there.
        if (at + capability.entrySize > out.size()) {
            return;
        }
        switch (capability.entries) {
        case Entries::kWords:
            std::printf("  %d\n", kitDecodeU16(out.data() + at));
            break;
        case Entries::kSizes:
            std::printf("  %u x %u\n", kitDecodeU16(out.data() + at),
                        kitDecodeU16(out.data() + at + 2));
            break;
        case Entries::kNames64:
        case Entries::kNames24:
            std::printf("  \"%s\"\n", textAt(out, at, capability.entrySize).c_str());
            break;
        case Entries::kResolutions:
            std::printf("  %u x %u\n", kitDecodeU32(out.data() + at),
                        kitDecodeU32(out.data() + at + 4));
            break;
        // A positive answer without entries, such as a version number, arrives here on the first
        // pass and prints nothing more.
        default:
            return;
        }
    }
    if (capability.entries == Entries::kHints && out.size() >= static_cast<std::size_t>(count)) {
        std::printf("  word %u\n", kitDecodeU16(out.data()));
        for (const std::size_t field : kHintsFields) {
            std::printf("  \"%s\"\n", textAt(out, field, kHintsFieldSize).c_str());
        }
    }
}

int fail(const std::string& why) {
    std::fprintf(stderr, "printhost: %s\n", why.c_str());
    return 1;
}

} // namespace

int runCapabilitiesCommand(const DriverLibrary& library, const CapabilitiesOptions& options) {
    // The function is looked up at run time; the declared DEVICECAPABILITIES supplies just the
    // type, which must match what the library exports.
    const auto deviceCapabilities =
        reinterpret_cast<decltype(&DEVICECAPABILITIES)>(library.entry("DEVICECAPABILITIES"));
    if (deviceCapabilities == nullptr) {
        return fail("the driver library does not export DEVICECAPABILITIES");
    }
    std::vector<BYTE> devmode;
    // Read before the session starts, so an unreadable file ends the command without one.
    if (std::string problem; !readInputFile(options.inFile, devmode, problem)) {
        return fail(problem);
    }
    SamplePrinterSession session(library, options.printer, options.port, options.state);
    if (!session.started()) {
        return fail(session.problem());
    }
    const std::string& printer = session.printer();
    // The option decides, not the size: without a file the driver gets a null pointer and uses its
    // own settings.
    const BYTE* in = options.inFile.empty() ? nullptr : devmode.data();
    const auto inSize = static_cast<DWORD>(devmode.size());
    std::vector<std::uint16_t> indexes;
    if (options.index.has_value()) {
        indexes.push_back(*options.index);
    } else {
        for (std::uint16_t index = 0; index <= kLastListed; ++index) {
            indexes.push_back(index);
        }
        indexes.push_back(kHintsIndex);
    }
    bool anyAnswer = false;
    for (const std::uint16_t index : indexes) {
        const Capability capability = capabilityOf(index);
        const auto ask = [&](BYTE* out, DWORD outSize) {
            // The driver's DWORD 0xFFFFFFFF becomes -1 here, which the checks below compare
            // against.
            return static_cast<std::int32_t>(deviceCapabilities(
                printer.c_str(), options.port.c_str(), capability.index, out, outSize, in, inSize));
        };
        const std::int32_t count = ask(nullptr, 0);
        std::int32_t answer = count;
        std::vector<BYTE> out;
        if (count > 0 && capability.entries != Entries::kNone) {
            // Three paper names need 3 x 64 = 192 bytes. The zeros make an entry the driver leaves
            // unfilled print as 0 or as an empty text.
            out.assign(static_cast<std::size_t>(count) * capability.entrySize, 0);
            answer = ask(out.data(), static_cast<DWORD>(out.size()));
        }
        // 0 counts as an answer too; -1 alone means the driver gave none.
        anyAnswer = anyAnswer || answer != -1;
        std::printf("%s (%u) %d\n",
                    capability.name != nullptr ? capability.name
                                               : std::to_string(capability.index).c_str(),
                    capability.index, answer);
        if (answer > 0) {
            printEntries(capability, answer, out);
        }
    }
    // The full listing has already asked index 8 in the loop, so the extra question is needed just
    // for a single index.
    if (options.index.has_value() && !anyAnswer) {
        // A single index may answer -1 on its own; the DEVMODE is refused when DC_SIZE is.
        anyAnswer = deviceCapabilities(printer.c_str(), options.port.c_str(), 8, nullptr, 0, in,
                                       inSize) != static_cast<DWORD>(-1);
    }
    return anyAnswer ? 0 : fail("the driver refused the device mode (DC_SIZE answers -1)");
}
