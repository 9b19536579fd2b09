// The escape module of the Windows print driver: the escapes of the PostScript writer, the
// header download, and the dispatch of the form escapes to the driver's forms.
#include "win16/GWin16PrintDriver.h"

#include "command/GDownloadHeaderCommand.h"
#include "command/GNoCommand.h"
#include "driver/PostScriptHeaderSeam.h"
#include "foundation/GValueAttribute.h"
#include "platform/kit/KitLittleEndian.h"

#include <bit>
#include <cstring>
#include <string>

namespace {

// Escape numbers of the module.
constexpr std::int16_t kEpsPrinting = 33;
constexpr std::int16_t kEscape36 = 36;
constexpr std::int16_t kPostScriptData = 37;
constexpr std::int16_t kPostScriptIgnore = 38;
constexpr std::int16_t kSetScreenAngle = 4105;
constexpr std::int16_t kSetClipBox = 4108;
constexpr std::int16_t kSetBounds = 4109;
constexpr std::int16_t kOpenChannel = 4110;
constexpr std::int16_t kDownloadHeader = 4111;
constexpr std::int16_t kCloseChannel = 4112;
constexpr std::int16_t kEscape4113 = 4113;
constexpr std::int16_t kEscape4114 = 4114;
constexpr std::int16_t kPostScriptPassThrough = 4115;
constexpr std::int16_t kEncapsulatedPostScript = 4116;
constexpr std::int16_t kBeginForm = 22609;
constexpr std::int16_t kEndForm = 22610;
constexpr std::int16_t kExecuteForm = 22611;
constexpr std::int16_t kDeleteForm = 22613;
constexpr std::int16_t kFormFlags = 22614;
constexpr std::int16_t kEndDocument = 11;

constexpr std::int32_t kEncapsulatedPostScriptId = 0x259;
constexpr std::int32_t kFormsWanted = 0x2BE;
// Chain traits under which forms cannot be stored.
constexpr std::uint32_t kNoFormTraits = 0x4 | 0x10 | 0x20;

constexpr char kChannelDocument[] = "OPENCHANNEL Document";

} // namespace

std::int16_t GWin16PrintDriver::escapeModuleExecute(std::int16_t number,
                                                    const GEscapeBuffers& buffers) {
    if (!languageIsPostScript()) {
        return 0;
    }
    switch (number) {
    case kEpsPrinting:
        return epsPrinting(buffers);
    case kEscape36:
        return escape36(buffers);
    case kPostScriptData:
    case kPostScriptPassThrough:
        return postScriptData(buffers);
    case kPostScriptIgnore:
        return postScriptIgnore(buffers);
    case kSetScreenAngle:
        return setScreenAngle(buffers);
    case kSetClipBox:
        return setClipBox(buffers);
    case kSetBounds:
        return setBounds(buffers);
    case kOpenChannel:
        return openChannel(buffers);
    case kDownloadHeader:
        return downloadHeader(buffers);
    case kCloseChannel:
        return closeChannel(buffers);
    case kEscape4113:
        return escape4113(buffers);
    case kEscape4114:
        return escape4114(buffers);
    case kEncapsulatedPostScript:
        return encapsulatedPostScript(buffers);
    case kBeginForm:
        return forms_.beginForm(buffers);
    case kEndForm:
        return forms_.endForm(buffers);
    case kExecuteForm:
        return forms_.executeForm(buffers);
    case kDeleteForm:
        return forms_.deleteForm(buffers);
    case kFormFlags:
        return forms_.formFlags(buffers);
    default: // 42, 4100, 4101, 4107 and every other number
        return 0;
    }
}

std::int16_t GWin16PrintDriver::escapeModuleQuery(std::int16_t number) {
    if (!languageIsPostScript()) {
        return 0;
    }
    switch (number) {
    case kEpsPrinting:
    case kEscape36:
    case kPostScriptData:
    case kPostScriptIgnore:
    case 513:
    case 514:
    case kSetScreenAngle:
    case kSetClipBox:
    case kSetBounds:
    case kOpenChannel:
    case kDownloadHeader:
    case kCloseChannel:
    case kEscape4113:
    case kEscape4114:
    case kPostScriptPassThrough:
    case kEncapsulatedPostScript:
        return 1;
    case kBeginForm:
    case kEndForm:
    case kExecuteForm:
    case kDeleteForm:
    case kFormFlags:
        return static_cast<std::int16_t>(forms_.formSupport());
    default:
        return 0;
    }
}

std::int16_t GWin16PrintDriver::openChannel(const GEscapeBuffers&) {
    setChannelFlag(1);
    GEscapeBuffers document;
    document.input = reinterpret_cast<const std::uint8_t*>(kChannelDocument);
    document.inputSize = sizeof kChannelDocument;
    startDocument(document);
    return 1;
}

std::int16_t GWin16PrintDriver::closeChannel(const GEscapeBuffers&) {
    escape(kEndDocument, GEscapeBuffers{});
    setChannelFlag(0);
    return 1;
}

std::int16_t GWin16PrintDriver::postScriptIgnore(const GEscapeBuffers& buffers) {
    if (buffers.input == nullptr || buffers.inputSize < 2) {
        return 0;
    }
    setIgnoreFlag(static_cast<std::int16_t>(kitDecodeU16(buffers.input)));
    return 1;
}

std::int16_t GWin16PrintDriver::encapsulatedPostScript(const GEscapeBuffers&) { return 0; }

std::int16_t GWin16PrintDriver::escape36(const GEscapeBuffers&) { return 0; }

std::int16_t GWin16PrintDriver::deviceUnits(const GEscapeBuffers& buffers) {
    if (buffers.output != nullptr && buffers.outputSize >= 8) {
        const std::uint32_t units = std::bit_cast<std::uint32_t>(600.0f);
        kitEncodeU32(buffers.output, units);
        kitEncodeU32(buffers.output + 4, units);
    }
    return 0;
}

std::int16_t GWin16PrintDriver::escape4114(const GEscapeBuffers&) { return 0; }

std::int16_t GWin16PrintDriver::epsPrinting(const GEscapeBuffers& buffers) {
    if (buffers.input == nullptr || buffers.inputSize < 2) {
        return 0;
    }
    setEncapsulatedPostScriptAttribute(new GValueAttribute(
        static_cast<std::int16_t>(kitDecodeU16(buffers.input)), kEncapsulatedPostScriptId));
    return 1;
}

std::int16_t GWin16PrintDriver::setBounds(const GEscapeBuffers&) { return 0; }

std::int16_t GWin16PrintDriver::setClipBox(const GEscapeBuffers&) { return 0; }

std::int16_t GWin16PrintDriver::setScreenAngle(const GEscapeBuffers&) { return 0; }

std::int16_t GWin16PrintDriver::escape4113(const GEscapeBuffers&) {
    setEncapsulatedPostScriptAttribute(new GValueAttribute(0, kEncapsulatedPostScriptId));
    return 1;
}

std::int16_t GWin16PrintDriver::postScriptData(const GEscapeBuffers& buffers) {
    return passThrough(buffers);
}

std::int16_t GWin16PrintDriver::downloadHeader(const GEscapeBuffers& buffers) {
    if (!languageIsPostScript() || buffers.input == nullptr || buffers.inputSize < 2) {
        return 0;
    }
    const auto number = static_cast<std::int16_t>(kitDecodeU16(buffers.input));
    if (buffers.output != nullptr) {
        if (buffers.outputSize < 2) {
            return 0;
        }
        kitEncodeU16(buffers.output, 0);
    }
    if (jobState() == kFailed) {
        return 0;
    }
    std::string name;
    if (!postScriptHeaderName(printingLanguage(), number, name) ||
        (buffers.output != nullptr && buffers.outputSize <= name.size())) {
        return 0;
    }
    if (documentPending() && submitCommand(new GNoCommand(0)) != 0) {
        return 0;
    }
    if (submitCommand(new GDownloadHeaderCommand(number, 0)) != 0) {
        return 0;
    }
    if (buffers.output != nullptr) {
        std::memcpy(buffers.output, name.c_str(), name.size() + 1);
    }
    return 1;
}


bool GWin16PrintDriver::formsAvailable() {
    if (documentSettingsKept() == nullptr || (deviceModeState() & 1) != 0) {
        setDocumentSettings(createDocumentSettings());
    }
    std::int16_t wanted = 0;
    if (!memberValue(settingsComposite(kJobOptionsId), kFormsWanted, wanted) || wanted == 0) {
        return false;
    }
    std::uint16_t status = 0;
    if (documentPending()) {
        status = submitCommand(new GNoCommand(0));
        forgetChainTraits();
    }
    return status == 0 && (chainTraits() & kNoFormTraits) == 0;
}
