// The escape module of the Windows print driver: the escapes of the PostScript writer, the
// header download, and the dispatch of the form escapes to the driver's forms.
#include "foundation/SettingIds.h"
#include "win16/GWin16PrintDriver.h"

#include "command/GDownloadHeaderCommand.h"
#include "command/GNoCommand.h"
#include "driver/PostScriptHeaderSeam.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingLookup.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/gdi/Escapes.h"

#include <bit>
#include <cstring>
#include <string>

namespace {

namespace escape = gdi::escape;

// Chain traits under which forms cannot be stored.
constexpr std::uint32_t kNoFormTraits = 0x4 | 0x10 | 0x20;

// Sent as the input of the document start, terminator included: 20 characters and the zero byte
// make an inputSize of 21.
constexpr char kChannelDocument[] = "OPENCHANNEL Document";

} // namespace

// Reached from the default branch of escape(), so a number that escape() names itself does not
// arrive here. For another language than PostScript the answer is 0 before the number is looked
// at.
std::int16_t GWin16PrintDriver::escapeModuleExecute(std::int16_t number,
                                                    const GEscapeBuffers& buffers) {
    if (!languageIsPostScript()) {
        return 0;
    }
    switch (number) {
    case escape::kEpsPrinting:
        return epsPrinting(buffers);
    case escape::kEscape36:
        return escape36(buffers);
    case escape::kPostScriptData:
    // Both numbers end in the same passThrough that serves the plain pass-through escape; the
    // difference is that these two are refused when the language is not PostScript.
    case escape::kPostScriptPassThrough:
        return postScriptData(buffers);
    case escape::kPostScriptIgnore:
        return postScriptIgnore(buffers);
    case escape::kSetScreenAngle:
        return setScreenAngle(buffers);
    case escape::kSetClipBox:
        return setClipBox(buffers);
    case escape::kSetBounds:
        return setBounds(buffers);
    case escape::kOpenChannel:
        return openChannel(buffers);
    case escape::kDownloadHeader:
        return downloadHeader(buffers);
    case escape::kCloseChannel:
        return closeChannel(buffers);
    case escape::kEscape4113:
        return escape4113(buffers);
    case escape::kEscape4114:
        return escape4114(buffers);
    case escape::kEncapsulatedPostScript:
        return encapsulatedPostScript(buffers);
    case escape::kBeginForm:
        return forms_.beginForm(buffers);
    case escape::kEndForm:
        return forms_.endForm(buffers);
    case escape::kExecuteForm:
        return forms_.executeForm(buffers);
    case escape::kDeleteForm:
        return forms_.deleteForm(buffers);
    case escape::kFormFlags:
        return forms_.formFlags(buffers);
    default: // 42, 4100, 4101, 4107 and every other number
        return 0;
    }
}

// Must be kept in step with the switch of escapeModuleExecute: a case added there stays unreported
// until it is listed here too.
std::int16_t GWin16PrintDriver::escapeModuleQuery(std::int16_t number) {
    if (!languageIsPostScript()) {
        return 0;
    }
    switch (number) {
    case escape::kEpsPrinting:
    case escape::kEscape36:
    case escape::kPostScriptData:
    case escape::kPostScriptIgnore:
    // This face escape and the next are reported here but carried out by fonts_ from escape(),
    // which is why escapeModuleExecute has no case for them.
    case escape::kGetFaceName:
    case escape::kDownloadFace:
    case escape::kSetScreenAngle:
    case escape::kSetClipBox:
    case escape::kSetBounds:
    case escape::kOpenChannel:
    case escape::kDownloadHeader:
    case escape::kCloseChannel:
    case escape::kEscape4113:
    case escape::kEscape4114:
    case escape::kPostScriptPassThrough:
    case escape::kEncapsulatedPostScript:
        return 1;
    case escape::kBeginForm:
    case escape::kEndForm:
    case escape::kExecuteForm:
    case escape::kDeleteForm:
    case escape::kFormFlags:
        // Support for forms is not a constant 1: the forms object decides it, and the five form
        // numbers share its one answer.
        return static_cast<std::int16_t>(forms_.formSupport());
    default:
        return 0;
    }
}

std::int16_t GWin16PrintDriver::openChannel(const GEscapeBuffers&) {
    // The flag goes up before the document starts and closeChannel lowers it after the document
    // has ended, so both startDocument and endDocument run with it set.
    setChannelFlag(1);
    GEscapeBuffers document;
    document.input = reinterpret_cast<const std::uint8_t*>(kChannelDocument);
    document.inputSize = sizeof kChannelDocument;
    startDocument(document);
    return 1;
}

std::int16_t GWin16PrintDriver::closeChannel(const GEscapeBuffers&) {
    // Goes through escape() instead of calling endDocument directly, because the end-of-document
    // case there also sets jobPageCount_ back to 0.
    escape(escape::kEndDoc, GEscapeBuffers{});
    setChannelFlag(0);
    return 1;
}

std::int16_t GWin16PrintDriver::postScriptIgnore(const GEscapeBuffers& buffers) {
    if (buffers.input == nullptr || buffers.inputSize < 2) {
        return 0;
    }
    // The word is read as signed: the bytes FF FF give -1, not 65535.
    setIgnoreFlag(static_cast<std::int16_t>(kitDecodeU16(buffers.input)));
    return 1;
}

std::int16_t GWin16PrintDriver::encapsulatedPostScript(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::escape36(const GEscapeBuffers&) {
    return 0;
}

// Writes the 32-bit pattern of the float 600.0 twice, 0x44160000, stored as the bytes 00 00 16 44.
// An output shorter than 8 bytes is left untouched, so no half-filled pair appears.
std::int16_t GWin16PrintDriver::deviceUnits(const GEscapeBuffers& buffers) {
    if (buffers.output != nullptr && buffers.outputSize >= 8) {
        const std::uint32_t units = std::bit_cast<std::uint32_t>(600.0f);
        kitEncodeU32(buffers.output, units);
        kitEncodeU32(buffers.output + 4, units);
    }
    return 0;
}

std::int16_t GWin16PrintDriver::escape4114(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::epsPrinting(const GEscapeBuffers& buffers) {
    if (buffers.input == nullptr || buffers.inputSize < 2) {
        return 0;
    }
    // The word is stored as it comes, not reduced to 0 or 1. escape4113 sets the same attribute
    // back to 0.
    setEncapsulatedPostScriptAttribute(new GValueAttribute(
        static_cast<std::int16_t>(kitDecodeU16(buffers.input)), kEncapsulatedPostScriptId));
    return 1;
}

std::int16_t GWin16PrintDriver::setBounds(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::setClipBox(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::setScreenAngle(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::escape4113(const GEscapeBuffers&) {
    setEncapsulatedPostScriptAttribute(new GValueAttribute(0, kEncapsulatedPostScriptId));
    return 1;
}

std::int16_t GWin16PrintDriver::postScriptData(const GEscapeBuffers& buffers) {
    return passThrough(buffers);
}

// All checks come before the first command, so a bad number or a short output leaves the job as it
// was. The name is copied out last, once the header command has been accepted.
std::int16_t GWin16PrintDriver::downloadHeader(const GEscapeBuffers& buffers) {
    // Without an input the header number is 0.
    if (!languageIsPostScript() || (buffers.input != nullptr && buffers.inputSize < 2)) {
        return 0;
    }
    const auto number =
        static_cast<std::int16_t>(buffers.input != nullptr ? kitDecodeU16(buffers.input) : 0);
    // Clears the first word of the output early, so that a failure further down leaves a zero
    // there and not stale bytes. Without an input this step is skipped, and the length test
    // against the name is the one that guards the output.
    if (buffers.input != nullptr && buffers.output != nullptr) {
        if (buffers.outputSize < 2) {
            return 0;
        }
        kitEncodeU16(buffers.output, 0);
    }
    if (jobState() == kFailed) {
        return 0;
    }
    std::string name;
    // The comparison is <= because the terminator needs room as well: a name of 8 characters is
    // refused with an output of 8 bytes and fits in 9.
    if (!PostScriptHeaderSeam::installed().headerName(printingLanguage(), number, name) ||
        (buffers.output != nullptr && buffers.outputSize <= name.size())) {
        return 0;
    }
    // While the document is still pending an empty command is submitted ahead of the header; a
    // nonzero status from it stops the download.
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

// Not a pure question: it may replace the document settings and submit a command before it
// answers.
bool GWin16PrintDriver::formsAvailable() {
    if (documentSettingsKept() == nullptr || (deviceModeState() & 1) != 0) {
        setDocumentSettings(createDocumentSettings());
    }
    std::int16_t wanted = 0;
    // A setting that is absent counts the same as one set to 0.
    if (!settingValue(settingsComposite(kJobOptionsId), kFormsWantedId, wanted) || wanted == 0) {
        return false;
    }
    std::uint16_t status = 0;
    if (documentPending()) {
        status = submitCommand(new GNoCommand(0));
        // Traits read before the submission may no longer hold, so they are dropped here and
        // chainTraits() below is asked afresh.
        forgetChainTraits();
    }
    // One of the three bits is enough to refuse: traits of 0x12 masked with 0x34 leave 0x10, so
    // forms are unavailable. With no document pending, status is still 0 and the traits alone
    // decide.
    return status == 0 && (chainTraits() & kNoFormTraits) == 0;
}
