// What crosses between the driver and its extension modules. Extensions are modules of our
// own kind: their entries and tables hold native function pointers, texts are 8-bit strings in
// fixed fields (zero-terminated unless they fill the field), names native text pointers.
// Every function answers a WORD status, 0 for success, unless its type says otherwise.
#pragma once

#include <cstddef>
#include <cstdint>

namespace extension {

using WORD = std::uint16_t;
using DWORD = std::uint32_t;

inline constexpr const char* kQueryInterfaceName = "QXExt_QueryInterface";
// Interfaces an extension offers, and the one the driver query entry offers.
inline constexpr WORD kRegistrationInterface = 0;
inline constexpr WORD kJobInterface = 2;
inline constexpr WORD kDriverQueryInterface = 50;

// The class ids of the two page-language writers extensions know, and the language word handed
// to getInfo, getTrays and getBins for each (0 for any other language).
inline constexpr std::uint16_t kPclXLWriterClass = 767;
inline constexpr std::uint16_t kPcl5eWriterClass = 788;
inline constexpr WORD kLanguagePclXL = 12;
inline constexpr WORD kLanguagePcl5e = 11;

// ExtensionInfo flags.
inline constexpr DWORD kAddsTrays = 1;
inline constexpr DWORD kAddsBins = 2;
inline constexpr DWORD kTakesPartInJobs = 8;

#pragma pack(push, 1)
struct ExtensionInfo {
    char owner[40];
    char name[40];
    char subtitle[30];
    DWORD flags;
    char detail[30];
    char jobModule[30];
    char support[40];
    char note[60];
};
#pragma pack(pop)
static_assert(sizeof(ExtensionInfo) == 274);
static_assert(offsetof(ExtensionInfo, flags) == 110 && offsetof(ExtensionInfo, note) == 214);

struct TrayEntry {
    const char* name;
    WORD tray;         // driver tray id tray + 32
    WORD languageTray; // the page-language tray number
};
struct BinEntry {
    const char* name;
    WORD bin; // bin id bin + 41, PJL key bin + 30
    const char* pjlName;
};
// One paper-handling device of a descriptor; getTrays and getBins hand out an array of them
// and its count.
template <class Entry> struct DeviceDescriptor {
    const char* name;
    WORD entryCount;
    const Entry* entries;
};
using TrayDevice = DeviceDescriptor<TrayEntry>;
using BinDevice = DeviceDescriptor<BinEntry>;

// Interface 0. A null entry is a function the extension does not offer.
struct RegistrationTable {
    WORD (*getInfo)(ExtensionInfo* info, WORD language);
    WORD (*getTrays)(const TrayDevice** devices, WORD* count, WORD language);
    WORD (*getBins)(const BinDevice** devices, WORD* count, WORD language);
    WORD (*completed)();
    void (*reserved)();
    WORD (*getData)(const std::uint8_t** data, WORD* length);
};

// The driver's side: interface 50 of the entry handed to initialize.
struct DriverQueryTable {
    // Both halves of the answer hold the status.
    DWORD (*getValue)(WORD code, WORD* answer, void* context);
    WORD (*getExtensionData)(std::uint8_t* buffer, WORD size, const char* name, void* context);
    // Fourteen bytes of arguments; always 5.
    WORD (*unsupportedQuery)(DWORD, DWORD, DWORD, WORD);
};
using DriverQueryEntry = WORD (*)(WORD interfaceId, DriverQueryTable* table);

// Interface 2.
struct JobTable {
    WORD (*initialize)(DriverQueryEntry query, DWORD* capability, void* context);
    WORD (*terminate)(void* context);
    WORD (*request)(DWORD code, const std::uint8_t** data, WORD* length, void* context);
    WORD (*release)(const std::uint8_t* data, void* context);
};

// Request codes, each asked only of extensions whose capability word has its bit.
inline constexpr DWORD kPresetCapability = 16;
inline constexpr DWORD kJobHeader = 32;
inline constexpr DWORD kJobTrailer = 64;
inline constexpr DWORD kLanguageStart = 128;
inline constexpr DWORD kLanguageEnd = 256;
inline constexpr DWORD kAfterPageStart = 512;
inline constexpr DWORD kBeforePageEnd = 1024;
inline constexpr DWORD kAfterPageStartLate = 2048;
inline constexpr DWORD kBeforePageEndLate = 4096;

// Statuses of the host and of the driver query functions.
enum Status : WORD {
    kOk = 0,
    kMissing = 1,
    kDataLonger = 2,
    kUnlistedCode = 3,
    kNotForSettings = 4,
    kSwitchedOff = 5,
    kNoTrayMap = 7,
    kNoBinMap = 8,
    kRegistrationsFull = 9,
    kNotRegistered = 10,
    kNoData = 10,
    kDataShorter = 11,
    kNameTaken = 13,
    kTextMissing = 14,
    kDataTooLong = 15,
};

// Property-sheet pages of an extension (interface 1), asked by the UI's extension page bridge.
inline constexpr WORD kPageInterface = 1;
// The host table the bridge hands to a page function answers this id.
inline constexpr WORD kPageHostInterface = kDriverQueryInterface;
// One page an extension describes.
struct PageDescriptor {
    DWORD flags; // the page entry's flags
    WORD reserved; // not read
    // The page entry's template field: an integer id in the low word (high word 0), or a far
    // reference to a template in memory.
    DWORD templateName;
    // The page's dialog procedure: (dialog, message, wParam, lParam) → handled.
    std::int16_t (*procedure)(WORD dialog, WORD message, WORD wParam, std::int32_t lParam);
};

// The bridge's side, filled by the host entry for id 50. The context is the one the page
// function received.
struct PageHostTable {
    WORD (*queryValue)(WORD code, WORD* value, void* context);
    // Copies the extension's private value into the buffer, without a terminator.
    WORD (*getPrivateValue)(char* buffer, WORD size, const char* name, void* context);
    WORD (*setPrivateValue)(const char* text, WORD length, const char* name, void* context);
};
using PageHostEntry = WORD (*)(WORD interfaceId, PageHostTable* table);

// Interface 1. The page function is asked with null descriptors and a null host entry for the
// count, then with a buffer of that many descriptors to fill.
struct PageInterfaceTable {
    WORD (*pages)(WORD* count, PageDescriptor* descriptors, PageHostEntry host, void* context);
    WORD (*release)(void* context);
};

inline constexpr std::size_t kSlots = 4;
inline constexpr std::size_t kMaxData = 50;

} // namespace extension
