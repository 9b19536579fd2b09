// The record of the PostScript output library: the output buffer and its client, the job options
// that shape the document, the setpagedevice requests waiting to be sent and the state of the
// data encoders. Every library operation takes it as first argument and returns a 16-bit status.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class MPSLibClient;

// One to four characters packed first character lowest ("AS" is 0x5341); 0 stands for no name.
using OperatorName = std::uint32_t;

inline constexpr std::uint16_t kPSLibOk = 0;
inline constexpr std::uint16_t kPSLibBadProcSet = 4;
inline constexpr std::uint16_t kPSLibNoClient = 5;
inline constexpr std::uint16_t kPSLibFormatError = 6;

inline constexpr std::uint32_t kPSLibBufferSize = 8192;
inline constexpr std::uint16_t kPSLibDefaultScreenFrequency = 1060; // tenths of a line per inch
inline constexpr std::uint16_t kPSLibDefaultScreenAngle = 450;      // tenths of a degree

// One flag per setpagedevice key and the values it sends. A job reset clears the flags and the
// PageSize values; the other values stay until they are recorded again.
struct PSLibPageDeviceRequests {
    bool deferredMediaSelectionSet = false;
    std::uint16_t deferredMediaSelection = 0;
    bool resolutionSet = false;
    std::uint16_t resolutionX = 0; // dots per inch
    std::uint16_t resolutionY = 0;
    bool preRenderingEnhanceSet = false;
    std::uint16_t preRenderingEnhance = 0;
    bool pageSizeSet = false;
    std::uint16_t pageWidth = 0; // points
    std::uint16_t pageHeight = 0;
    bool mediaTypeSet = false;
    std::string mediaType;
    bool manualFeedSet = false;
    std::uint16_t manualFeed = 0;
    bool mediaPositionSet = false;
    std::uint16_t mediaPosition = 0;
    bool outputBinSet = false;
    std::uint16_t outputBin1 = 0;
    std::uint16_t outputBin2 = 0;
    bool numCopiesSet = false;
    std::uint16_t numCopies = 0;
    bool collateSet = false;
    std::uint16_t collate = 0;
    bool duplexSet = false;
    std::uint16_t duplex = 0;
    bool postRenderingEnhanceSet = false;
    std::uint16_t postRenderingEnhance = 0;
    bool econoModeSet = false;
    std::uint16_t econoMode = 0;
    bool extendedPrintAreaSet = false;
    std::uint16_t extendedPrintArea = 0;
};

// Fields in declaration order; the initialisers are the values after create.
struct PSLibContext {
    std::uint32_t procSetsSent = 0; // bit i: procset i written in this job
    std::uint32_t procSetsOpen = 0; // bit i: its dictionary is open
    std::array<std::uint16_t, 3> openStack{};
    std::uint16_t openDepth = 0;
    std::uint32_t dataLength = 0; // byte count sent before the next image's data operator
    bool halftonePending = false;
    std::uint16_t screenFrequency = kPSLibDefaultScreenFrequency;
    std::uint16_t screenAngle = kPSLibDefaultScreenAngle;
    std::uint16_t halftoneValue = 0;
    bool mirror = false;
    bool negative = false;
    bool binaryMode = false; // data quoted for the tagged binary protocol
    bool ascii85 = false;    // data blocks in ASCII85, else hexadecimal (outside binary mode)
    bool pageSnippetsSet = false;
    std::array<std::string, 6> pageSnippets;
    bool setupString1Set = false;
    std::string setupString1;
    bool setupString2Set = false;
    std::string setupString2;
    bool cmykModel = false;
    std::uint32_t bufferSize = kPSLibBufferSize;
    std::uint32_t bufferUsed = 0;
    std::unique_ptr<std::uint8_t[]> buffer;
    MPSLibClient* client = nullptr;
    std::uint32_t pageCount = 0;
    std::uint32_t hexColumn = 0; // digits on the line of psLibWriteHexContinued
    std::string title;
    std::uint8_t orientation = 0; // 0 portrait, 1 landscape, 2 portrait 180, 3 landscape 270
    bool requestsPending = false;
    PSLibPageDeviceRequests requests;
    bool portraitPageSize = false;
    bool tumbleInverted = false;
    bool level2TestPending = false;
    bool errorHandler = false;
    bool jobTimeoutPending = false;
    std::uint16_t jobTimeout = 0; // seconds
    bool waitTimeoutPending = false;
    std::uint16_t waitTimeout = 0;
    // The largest width and height of the PageSize requests sent in this job: the trailer's
    // %%BoundingBox.
    std::uint16_t boundingWidth = 0;
    std::uint16_t boundingHeight = 0;
    std::uint16_t currentRop = 0;
    std::uint32_t a85Count = 0; // bytes (0-3) waiting in the ASCII85 group
    std::uint32_t a85Group = 0; // those bytes, first byte highest
};

// Sets every field of context to its value after create (a new context when context is null)
// and gives it a new buffer. Null when memory is short.
PSLibContext* psLibCreate(PSLibContext* context, MPSLibClient* client);
// Frees the buffer and empties the strings; bit 0 of flags also frees the context (which must
// then come from psLibCreate(nullptr, ...)). A destroyed context refuses every write.
void psLibDestroy(PSLibContext* context, std::uint16_t flags);
// Job reset: clears the job's state and requests; keeps the buffer, the client, the options
// set once per writer (portraitPageSize, errorHandler, the setup strings) and the request values.
void psLibReset(PSLibContext* context);
