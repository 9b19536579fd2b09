// The escape module of the Windows print driver: the escapes of the PostScript writer, the
// header download and the forms stored on the printer's disk.
//
// A form begun with the begin-form escape is captured into a file on the printer's disk (the
// application sends the form's PostScript in between with the pass-through escapes) until the
// end-form escape; its name stays in the form-name dictionary for the rest of the job, where
// execute and delete find it. Only a name from the dictionary ever goes into PostScript.
#include "win16/GWin16PrintDriver.h"

#include "command/GDownloadHeaderCommand.h"
#include "command/GNoCommand.h"
#include "command/GPassThroughCommand.h"
#include "driver/PostScriptHeaderSeam.h"
#include "foundation/GCapabilities.h"
#include "foundation/GValueAttribute.h"
#include "platform/kit/KitLittleEndian.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>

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
constexpr std::int32_t kFormCapabilities = 0x2EE;
// Header kind of the download before form data.
constexpr std::int16_t kFormHeader = 19;
// Chain traits under which forms cannot be stored.
constexpr std::uint32_t kNoFormTraits = 0x4 | 0x10 | 0x20;

// Form record: 76 bytes; size word at 0, name at 4 (32 bytes, zero-terminated when shorter),
// end mark at 36, intent at 38, bounding box at 40 (four signed words), placement matrix at
// 52 (six 32-bit floats).
constexpr std::uint16_t kFormRecordSize = 76;
constexpr std::size_t kFormNameOffset = 4;
constexpr std::size_t kFormNameField = 32;
constexpr std::size_t kFormEndMarkOffset = 36;
constexpr std::size_t kFormIntentOffset = 38;
constexpr std::size_t kFormBoxOffset = 40;
constexpr std::size_t kFormMatrixOffset = 52;
constexpr std::uint16_t kFormEndMark = 0x600;
using FormRecord = std::array<std::uint8_t, kFormRecordSize>;

const std::string kFormNamePrefix = "QXVDPFORM";
constexpr char kChannelDocument[] = "OPENCHANNEL Document";
constexpr char kFormEnd[] = "%%VDP_ENDFORM\n";
constexpr char kFormFile[] = "(%disk0%QX_VDP1.0/";

// Defines STORE (copies the job stream up to the end-form line into a printer-disk file) and
// nfexec (paints a form resource), then opens the form's resource definition.
constexpr char kFormPrologue[] =
    "            /STORE % <pathname> store -\n"
    "            {\n"
    "                /tempstr 2024 string def\n"
    "                /tmpfile exch (w)file def\n"
    "                /srcfile currentfile 0 (%%VDP_ENDFORM) /SubFileDecode filter def\n"
    "                {\n"
    "                    srcfile tempstr readstring\n"
    "                    {tmpfile exch writestring}\n"
    "                    {dup length 0 ne\n"
    "                        {tmpfile exch writestring}\n"
    "                        {pop}ifelse\n"
    "                        tmpfile flushfile tmpfile closefile\n"
    "                        srcfile closefile exit\n"
    "                    }ifelse\n"
    "                }loop\n"
    "            } bind def\n"
    "            \n"
    "            /nfexec { /Form findresource /QX_execform where {pop QX_execform}\n"
    "                {execform}ifelse } bind def\n"
    "            \n"
    "            /";

// The record of a form escape: the input when it holds 76 bytes with size 76.
bool isFormRecord(const GEscapeBuffers& buffers) {
    return buffers.input != nullptr && buffers.inputSize >= kFormRecordSize &&
           kitDecodeU16(buffers.input) == kFormRecordSize;
}

// The name of a form record; none without a terminator inside the field.
std::optional<std::string> recordName(const std::uint8_t* record) {
    const auto* field = reinterpret_cast<const char*>(record + kFormNameOffset);
    const void* end = std::memchr(field, 0, kFormNameField);
    if (end == nullptr) {
        return std::nullopt;
    }
    return std::string(field, static_cast<const char*>(end));
}

// The form key of a name: a 16-bit hash of its bytes.
std::uint32_t formKey(const std::uint8_t* name, std::size_t length) {
    std::uint16_t hash = 0;
    for (std::size_t i = 0; i < length; ++i) {
        hash = static_cast<std::uint16_t>(hash * 31u + name[i]);
    }
    return hash;
}

std::uint32_t formKey(const std::string& name) {
    return formKey(reinterpret_cast<const std::uint8_t*>(name.data()), name.size());
}

// The key of a record's name field, its bytes up to the terminator or the field's end.
std::uint32_t fieldKey(const std::uint8_t* field) {
    const void* end = std::memchr(field, 0, kFormNameField);
    return formKey(field, end != nullptr ? static_cast<const std::uint8_t*>(end) - field
                                         : kFormNameField);
}

// A character a kept form name may hold: printable, not blank, and no PostScript delimiter,
// since the name goes into PostScript names and strings.
bool isFormNameCharacter(std::uint8_t c) {
    return c >= 0x21 && c <= 0x7E && std::strchr("()<>[]{}/%\\", c) == nullptr;
}

std::string formFilePath(const std::string& name) { return kFormFile + name + ".ps)"; }

// Sends PostScript text to the writer as a pass-through command; the send's status.
std::uint16_t sendPostScript(GPrintDriver& driver, const std::string& text) {
    return driver.submitCommand(
        new GPassThroughCommand(reinterpret_cast<const std::uint8_t*>(text.data()),
                                static_cast<std::uint16_t>(text.size()),
                                static_cast<std::int16_t>(driver.languageClassId()), 0));
}

// The name a form record names when the dictionary holds exactly that name under its key.
const std::string* storedFormName(const std::map<std::uint32_t, std::string>& names,
                                  const std::uint8_t* record) {
    const std::optional<std::string> name = recordName(record);
    if (!name) {
        return nullptr;
    }
    const auto found = names.find(formKey(*name));
    return found != names.end() && found->second == *name ? &found->second : nullptr;
}

// Form flags from the bits of the form capability set: capability bit, flag.
constexpr std::pair<std::uint16_t, std::uint32_t> kFormFlagBits[] = {
    {1, 0x1},  {2, 0x2},  {3, 0x4},   {4, 0x8},   {5, 0x10},  {11, 0x20},
    {6, 0x40}, {7, 0x80}, {8, 0x100}, {9, 0x200}, {10, 0x400},
};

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
        return beginForm(buffers);
    case kEndForm:
        return endForm(buffers);
    case kExecuteForm:
        return executeForm(buffers);
    case kDeleteForm:
        return deleteForm(buffers);
    case kFormFlags:
        return formFlags(buffers);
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
        return static_cast<std::int16_t>(formSupport());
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

std::int16_t GWin16PrintDriver::beginForm(const GEscapeBuffers& buffers) {
    // A begin during a capture is refused before the name is looked at, so that the capture's
    // end still matches.
    if (!isFormRecord(buffers) || formCapture_ != 0 || formSupport() == 0) {
        return 0;
    }
    FormRecord record;
    std::memcpy(record.data(), buffers.input, record.size());
    if (normalizeFormName(record.data() + kFormNameOffset) == 0) {
        return 0;
    }
    const std::string name = *recordName(record.data());
    const std::uint32_t key = formKey(name);
    pendingFormKey_ = key;
    formNames_[key] = name;

    const std::uint16_t intent = kitDecodeU16(record.data() + kFormIntentOffset);
    std::string text = kFormPrologue + name + "\n<<\n /FormType 1\n /Matrix [ 1 0 0 1 0 0 ]\n /FormIntent ";
    text += static_cast<char>('0' + (intent >= 1 && intent <= 3 ? intent : 0));
    text += "\n  /PaintProc\n {\n    begin\n     1 dict begin\n     gsave\n     " +
            formFilePath(name) + " run\n     grestore\n     end\n    end\n } bind\n /BBox [ ";
    for (std::size_t i = 0; i < 4; ++i) {
        text += std::to_string(static_cast<std::int16_t>(
                    kitDecodeU16(record.data() + kFormBoxOffset + 2 * i))) +
                " ";
    }
    text += "]\n>> /Form defineresource pop\n" + formFilePath(name) + " STORE\n";
    text += "\n  /showpage {} def\n";

    if (sendPostScript(*this, text) != 0 || submitCommand(new GDownloadHeaderCommand(kFormHeader, 0)) != 0) {
        return 0;
    }
    formCapture_ = 1;
    return 1;
}

std::int16_t GWin16PrintDriver::endForm(const GEscapeBuffers& buffers) {
    std::int16_t ok = 0;
    if (formCapture_ != 0 && isFormRecord(buffers) && buffers.output != nullptr &&
        buffers.outputSize >= kFormRecordSize && formSupport() != 0 &&
        fieldKey(buffers.input + kFormNameOffset) == lastFormKey_) {
        const auto found = formNames_.find(pendingFormKey_);
        if (found != formNames_.end() && sendPostScript(*this, kFormEnd) == 0) {
            std::uint8_t* out = buffers.output;
            std::memcpy(out + kFormNameOffset, found->second.c_str(), found->second.size() + 1);
            kitEncodeU16(out, kFormRecordSize);
            kitEncodeU16(out + kFormEndMarkOffset, kFormEndMark);
            ok = 1;
        }
    }
    if (ok == 0 && formCapture_ != 0) {
        formNames_.erase(pendingFormKey_);
    }
    formCapture_ = 0;
    return ok;
}

std::int16_t GWin16PrintDriver::executeForm(const GEscapeBuffers& buffers) {
    if (!isFormRecord(buffers) || formCapture_ != 0 || formSupport() == 0) {
        return 0;
    }
    const std::string* name = storedFormName(formNames_, buffers.input);
    if (name == nullptr) {
        return 0;
    }
    std::string text = "gsave\n[ ";
    for (std::size_t i = 0; i < 6; ++i) {
        const float value =
            std::bit_cast<float>(kitDecodeU32(buffers.input + kFormMatrixOffset + 4 * i));
        if (!std::isfinite(value)) {
            return 0;
        }
        char formatted[64];
        std::snprintf(formatted, sizeof formatted, "%f", static_cast<double>(value));
        if (i != 0) {
            text += ' ';
        }
        text += formatted;
    }
    // The form is painted by its resource name.
    text += " ] concat\n/" + *name + " nfexec\ngrestore\n";
    return sendPostScript(*this, text) == 0 ? 1 : 0;
}

std::int16_t GWin16PrintDriver::deleteForm(const GEscapeBuffers& buffers) {
    if (!isFormRecord(buffers) || formSupport() == 0) {
        return 0;
    }
    const std::string* name = storedFormName(formNames_, buffers.input);
    if (name == nullptr || sendPostScript(*this, formFilePath(*name) + " deletefile\n") != 0) {
        return 0;
    }
    formNames_.erase(formKey(*name));
    return 1;
}

std::int16_t GWin16PrintDriver::formFlags(const GEscapeBuffers& buffers) {
    if (buffers.output == nullptr || buffers.outputSize < 2 || formSupport() == 0) {
        return 0;
    }
    kitEncodeU16(buffers.output, static_cast<std::uint16_t>(formFlags_));
    return 1;
}

std::uint32_t GWin16PrintDriver::formSupport() {
    if (documentSettingsKept() == nullptr || (deviceModeState() & 1) != 0) {
        setDocumentSettings(createDocumentSettings());
    }
    std::uint32_t support = 0;
    std::int16_t wanted = 0;
    if (memberValue(settingsComposite(kJobOptionsId), kFormsWanted, wanted) && wanted != 0) {
        std::uint16_t status = 0;
        if (documentPending()) {
            status = submitCommand(new GNoCommand(0));
            forgetChainTraits();
        }
        if (status == 0 && (chainTraits() & kNoFormTraits) == 0) {
            support = 1;
        }
    }
    if (formFlags_ == -1) {
        if (support == 1) {
            formFlags_ = 0;
            const GCapabilities* forms = printerCapabilities(kFormCapabilities);
            if (passThroughAllowed() && forms != nullptr) {
                if (forms->isSet(0)) {
                    support = 0;
                } else {
                    for (const auto& [bit, flag] : kFormFlagBits) {
                        if (forms->isSet(bit)) {
                            formFlags_ |= static_cast<std::int32_t>(flag);
                        }
                    }
                }
            }
        }
    } else if (support == 1) {
        support = static_cast<std::uint32_t>(formFlags_);
    }
    return support;
}

std::int16_t GWin16PrintDriver::normalizeFormName(std::uint8_t* name) {
    if (name == nullptr) {
        return 0;
    }
    lastFormKey_ = fieldKey(name);
    std::size_t length = 0;
    while (length < kFormNameField && isFormNameCharacter(name[length])) {
        ++length;
    }
    if (length > 0 && length < kFormNameField && name[length] == 0 &&
        !formNames_.contains(lastFormKey_)) {
        return 1;
    }
    // The next counter value whose name is free; a name taken under the same key would lose
    // the other form.
    std::string replacement;
    for (std::uint32_t tries = 0; tries <= 0xFFFF; ++tries) {
        replacement = kFormNamePrefix + std::to_string(static_cast<std::uint16_t>(formCounter_));
        ++formCounter_;
        if (!formNames_.contains(formKey(replacement))) {
            break;
        }
    }
    std::memset(name, 0, kFormNameField);
    std::memcpy(name, replacement.data(), replacement.size());
    return 1;
}
