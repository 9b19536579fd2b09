/*
 * Gets a DEVMODE from the driver through EXTDEVICEMODE, optionally after changing fields in it,
 * and prints the result. The input is a given file or, when fields are to be set without one, the
 * driver's own DEVMODE. The changed copy goes back to the driver, whose answer is printed,
 * compared with what was asked and optionally written to a file. kFields ties an option name to
 * its offset and its dmFields bit, and it serves the setting, the printing and the comparing.
 */
#include "host/DeviceModeCommand.h"

#include "host/InputFile.h"
#include "host/JobOutput.h"
#include "host/SamplePrinterSession.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/gdi/DevMode.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

namespace {

namespace devmode = gdi::devmode;

constexpr WORD kUpdate = devmode::kModeUpdate;
constexpr WORD kCopy = devmode::kModeCopy;
constexpr WORD kModify = devmode::kModeModify;

// A 16-bit public field with its dmFields bit (0 for those without one).
struct Field {
    // Null for a field that is printed but cannot be set; optionField() passes over those.
    const char* option;
    const char* name;
    std::size_t offset;
    std::uint32_t bit;
};
// printDevmode() prints the fields in this order.
constexpr std::array<Field, 15> kFields = {{
    {nullptr, "dmSpecVersion", devmode::kDmSpecVersion, 0},
    {nullptr, "dmDriverVersion", devmode::kDmDriverVersion, 0},
    {nullptr, "dmSize", devmode::kDmSize, 0},
    {nullptr, "dmDriverExtra", devmode::kDmDriverExtra, 0},
    {"orientation", "dmOrientation", devmode::kDmOrientation, devmode::kOrientationField},
    {"papersize", "dmPaperSize", devmode::kDmPaperSize, devmode::kPaperSizeField},
    {"paperlength", "dmPaperLength", devmode::kDmPaperLength, devmode::kPaperLengthField},
    {"paperwidth", "dmPaperWidth", devmode::kDmPaperWidth, devmode::kPaperWidthField},
    {"scale", "dmScale", devmode::kDmScale, 0x10},
    {"copies", "dmCopies", devmode::kDmCopies, devmode::kCopiesField},
    {"defaultsource", "dmDefaultSource", devmode::kDmDefaultSource, devmode::kDefaultSourceField},
    {"printquality", "dmPrintQuality", devmode::kDmPrintQuality, devmode::kPrintQualityField},
    {"color", "dmColor", devmode::kDmColor, devmode::kColorField},
    {"duplex", "dmDuplex", devmode::kDmDuplex, devmode::kDuplexField},
    {"yresolution", "dmYResolution", devmode::kDmYResolution, devmode::kYResolutionField},
}};
// Fields past the 68 bytes of the smallest DEVMODE.
constexpr Field kTTOption = {nullptr, "dmTTOption", devmode::kDmTTOption, 0x4000};
// Kept out of kFields because it is printed just when the public part is long enough to hold it;
// optionField() still finds it by name.
constexpr Field kCollate = {"collate", "dmCollate", devmode::kDmCollate, devmode::kCollateField};

// The names of the dmFields bits, bit 0 first.
constexpr std::array<const char*, 25> kFieldBits = {"orientation",
                                                    "papersize",
                                                    "paperlength",
                                                    "paperwidth",
                                                    "scale",
                                                    "position",
                                                    "nup",
                                                    "",
                                                    "copies",
                                                    "defaultsource",
                                                    "printquality",
                                                    "color",
                                                    "duplex",
                                                    "yresolution",
                                                    "ttoption",
                                                    "collate",
                                                    "formname",
                                                    "logpixels",
                                                    "bitsperpel",
                                                    "pelswidth",
                                                    "pelsheight",
                                                    "displayflags",
                                                    "displayfrequency",
                                                    "icmmethod",
                                                    "icmintent"};

// The private header behind a 148-byte public part.
constexpr std::size_t kPrivateStart = devmode::kPublicSize;
constexpr std::size_t kModelNameSize = 32;
// The last word read starts at offset 48 of the private part, so the header needs 50 bytes.
constexpr std::size_t kPrivateHeaderEnd = kPrivateStart + 50;

// The pointer leads into the constant tables and stays valid for the whole run. The name must
// match exactly; an unknown one gives null.
const Field* optionField(const std::string& name) {
    for (const Field& field : kFields) {
        if (field.option != nullptr && name == field.option) {
            return &field;
        }
    }
    return name == kCollate.option ? &kCollate : nullptr;
}

// A field beyond the end of a short DEVMODE reads as 0, so callers need not check the length
// first.
std::uint16_t word(const std::vector<BYTE>& bytes, std::size_t offset) {
    return offset + 2 <= bytes.size() ? kitDecodeU16(bytes.data() + offset) : 0;
}

void printDevmode(const std::vector<BYTE>& bytes) {
    // dmSize comes from the data itself and may claim more than there is: 148 in a buffer of 100
    // bytes counts as 100.
    const std::size_t publicSize =
        std::min<std::size_t>(word(bytes, devmode::kDmSize), bytes.size());
    const std::size_t nameLength = std::min(publicSize, devmode::kDmDeviceNameSize);
    const auto* name = reinterpret_cast<const char*>(bytes.data());
    // The name may fill its field without a terminating zero, so its length is limited.
    std::printf("dmDeviceName %s\n", std::string(name, strnlen(name, nameLength)).c_str());
    for (const Field& field : kFields) {
        // Shown as signed, because these fields can hold negative values: 0xFFFC prints as -4.
        std::printf("%s %d\n", field.name, static_cast<std::int16_t>(word(bytes, field.offset)));
    }
    // dmFields has four bytes, and a public part that ends before them counts as having no bits
    // set.
    const std::uint32_t fields =
        publicSize >= devmode::kDmFields + 4 ? kitDecodeU32(bytes.data() + devmode::kDmFields) : 0;
    std::printf("dmFields 0x%08X", fields);
    for (std::size_t bit = 0; bit < kFieldBits.size(); ++bit) {
        // 0x8001 prints "orientation collate", for bits 0 and 15. Bits from 25 up have no name and
        // show in the hexadecimal value alone.
        if ((fields & (1u << bit)) != 0 && *kFieldBits[bit] != '\0') {
            std::printf(" %s", kFieldBits[bit]);
        }
    }
    std::printf("\n");
    for (const Field& field : {kTTOption, kCollate}) {
        // The smallest DEVMODE, 68 bytes, ends before both fields, and what follows its public
        // part is not theirs to read.
        if (field.offset + 2 <= publicSize) {
            std::printf("%s %d\n", field.name,
                        static_cast<std::int16_t>(word(bytes, field.offset)));
        }
    }
    // The private offsets assume a public part of exactly this size; with any other size they
    // would point at the wrong bytes.
    if (publicSize != devmode::kPublicSize || bytes.size() < kPrivateHeaderEnd) {
        return;
    }
    const auto* model = reinterpret_cast<const char*>(bytes.data() + kPrivateStart + 4);
    std::printf("private image size %u\nprivate header size %u\nprivate model name %s\n"
                "private format %u\nprivate version %u\nprivate data length %u\n"
                "private capacity %u\n",
                word(bytes, kPrivateStart), word(bytes, kPrivateStart + 2),
                std::string(model, strnlen(model, kModelNameSize)).c_str(),
                word(bytes, kPrivateStart + 42), word(bytes, kPrivateStart + 44),
                word(bytes, kPrivateStart + 46), word(bytes, kPrivateStart + 48));
}

// The changed fields that the answer does not carry as asked: its value differs, or its
// dmFields bit is clear.
void printNotTaken(const std::vector<std::pair<std::string, std::int16_t>>& fields,
                   const std::vector<BYTE>& out) {
    const std::uint32_t bits =
        out.size() >= devmode::kDmFields + 4 ? kitDecodeU32(out.data() + devmode::kDmFields) : 0;
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const std::string& option = it->first;
        const std::int16_t value = it->second;
        // With copies=2 and then copies=3, just the 3 is compared, as the second write replaced
        // the first in the input.
        if (std::any_of(std::next(it), fields.end(),
                        [&](const auto& later) { return later.first == option; })) {
            continue; // a later --set of the field wins
        }
        // The result is used without a null check, so the option names must be ones that
        // isDeviceModeField() accepts.
        const Field* field = optionField(option);
        const auto answered = static_cast<std::int16_t>(word(out, field->offset));
        // Asking for copies=5 and getting 1 back prints "not taken copies=5: dmCopies 1". A
        // matching value still counts as not taken when its bit is clear, since the bit marks the
        // field as in use.
        if (answered != value || (field->bit != 0 && (bits & field->bit) == 0)) {
            std::printf("not taken %s=%d: %s %d%s\n", option.c_str(), value, field->name, answered,
                        field->bit != 0 && (bits & field->bit) == 0 ? ", its bit clear" : "");
        }
    }
}

int fail(const std::string& why) {
    std::fprintf(stderr, "printhost: %s\n", why.c_str());
    return 1;
}

} // namespace

// Replaces what bytes held. An empty file is a success with no bytes.
bool readFile(const std::string& name, std::vector<BYTE>& bytes) {
    std::ifstream file(name, std::ios::binary);
    if (!file) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

bool writeFile(const std::string& name, const std::vector<BYTE>& bytes) {
    // What was printed so far comes before the bytes when both go to standard output.
    std::fflush(stdout);
    JobOutput file(name);
    // The commit is tried only after a complete write, and a failure of either makes the result
    // false.
    return file.write(bytes.data(), bytes.size()) && file.commit();
}

// Lets a caller check an option name beforehand; runDeviceModeCommand() relies on valid names.
bool isDeviceModeField(const std::string& name) {
    return optionField(name) != nullptr;
}

int runDeviceModeCommand(const DriverLibrary& library, const DeviceModeOptions& options) {
    const auto extDeviceMode =
        reinterpret_cast<decltype(&EXTDEVICEMODE)>(library.entry("EXTDEVICEMODE"));
    if (extDeviceMode == nullptr) {
        return fail("the driver library does not export EXTDEVICEMODE");
    }
    std::vector<BYTE> in;
    // An unreadable input file ends the command before a printer session is started.
    if (std::string problem; !readInputFile(options.inFile, in, problem)) {
        return fail(problem);
    }
    SamplePrinterSession session(library, options.printer, options.port, options.state);
    if (!session.started()) {
        return fail(session.problem());
    }
    const std::string& printer = session.printer();
    const char* device = printer.c_str();
    const char* port = options.port.c_str();
    // With mode 0 and no buffers the call just answers how many bytes the DEVMODE needs, public
    // and private parts together.
    const INT16 size = extDeviceMode(0, SamplePrinterSession::kInstance, nullptr, 0, device, port,
                                     nullptr, 0, nullptr, 0);
    // A size of 0 or less leaves the buffer empty, but the command goes on, so the final call's
    // answer is still printed and decides the exit status.
    std::vector<BYTE> out(size > 0 ? static_cast<std::size_t>(size) : 0);
    WORD mode = kCopy;
    if (!options.fields.empty() && options.inFile.empty()) {
        // The driver's own DEVMODE, to change the fields in.
        in.assign(out.size(), 0);
        if (extDeviceMode(0, SamplePrinterSession::kInstance, in.data(),
                          static_cast<DWORD>(in.size()), device, port, nullptr, 0, nullptr,
                          kCopy) != 1) {
            // After a refusal the zeroed buffer is no DEVMODE; emptied, it makes the loop below
            // skip all changes.
            in.clear();
        }
    }
    for (const auto& [option, value] : options.fields) {
        const Field* field = optionField(option);
        // A change is made only if the input holds both the field and dmFields. A field past the
        // end of a short input is left out, and printNotTaken() reports it if the answer differs.
        if (field->offset + 2 <= in.size() && in.size() >= devmode::kDmFields + 4) {
            kitEncodeU16(in.data() + field->offset, static_cast<std::uint16_t>(value));
            // The value and its bit are set together, because the bit tells the driver that the
            // field counts. The OR keeps the bits already there: setting copies, bit 8, turns 0x1
            // into 0x101.
            kitEncodeU32(in.data() + devmode::kDmFields,
                         kitDecodeU32(in.data() + devmode::kDmFields) | field->bit);
        }
    }
    // A file alone is enough for this mode, so its DEVMODE reaches the driver even without changed
    // fields.
    if (!options.inFile.empty() || !options.fields.empty()) {
        mode |= kModify;
    }
    if (options.update) {
        mode |= kUpdate;
    }
    // The output buffer and the input are separate, so the fields asked for can be compared with
    // those answered. Without kModify the input goes as null with size 0.
    const INT16 answer = extDeviceMode(
        0, SamplePrinterSession::kInstance, out.data(), static_cast<DWORD>(out.size()), device,
        port, (mode & kModify) != 0 ? in.data() : nullptr,
        (mode & kModify) != 0 ? static_cast<DWORD>(in.size()) : 0, nullptr, mode);
    // Printed before the check, so that a refusal shows its number on standard output too.
    std::printf("answer %d\n", answer);
    // Any answer but 1 is a failure, and out is then neither printed nor written.
    if (answer != 1) {
        return fail("the driver refused the device mode (EXTDEVICEMODE answered " +
                    std::to_string(answer) + ")");
    }
    printDevmode(out);
    printNotTaken(options.fields, out);
    // The file receives the whole answer, private part included. It comes last, so a failed write
    // still leaves the listing printed, with exit status 1.
    if (!options.outputFile.empty() && !writeFile(options.outputFile, out)) {
        return fail("cannot write " + options.outputFile);
    }
    return 0;
}
