// The PostScript writer's form escapes: forms stored on the printer's disk during a job.
//
// A form begun with the begin-form escape is captured into a file on the printer's disk (the
// application sends the form's PostScript in between with the pass-through escapes) until the
// end-form escape; its name stays in the form-name dictionary for the rest of the job, where
// execute and delete find it. Only a name from the dictionary ever goes into PostScript.
#include "win16/GWin16FormEscapes.h"

#include "command/GDownloadHeaderCommand.h"
#include "command/GPassThroughCommand.h"
#include "foundation/GCapabilities.h"
#include "foundation/SettingIds.h"
#include "platform/kit/KitLittleEndian.h"
#include "win16/GWin16PrintDriver.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

namespace {

// Header kind of the download before form data.
constexpr std::int16_t kFormHeader = 19;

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
    return formKey(field,
                   end != nullptr ? static_cast<const std::uint8_t*>(end) - field : kFormNameField);
}

// A character a kept form name may hold: printable, not blank, and no PostScript delimiter,
// since the name goes into PostScript names and strings.
bool isFormNameCharacter(std::uint8_t c) {
    return c >= 0x21 && c <= 0x7E && std::strchr("()<>[]{}/%\\", c) == nullptr;
}

std::string formFilePath(const std::string& name) {
    return kFormFile + name + ".ps)";
}

// Sends PostScript text to the writer as a pass-through command; the send's status.
std::uint16_t sendPostScript(GPrintDriver& driver, const std::string& text) {
    return driver.submitCommand(new GPassThroughCommand(
        reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::uint16_t>(text.size()),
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
    {1, 0x1},  {2, 0x2},  {3, 0x4},   {4, 0x8},   {5, 0x10},   {11, 0x20},
    {6, 0x40}, {7, 0x80}, {8, 0x100}, {9, 0x200}, {10, 0x400},
};

} // namespace

void GWin16FormEscapes::reset() {
    formNames_.clear();
    formFlags_ = -1;
    pendingFormKey_ = 0;
    lastFormKey_ = 0;
    formCapture_ = 0;
    formCounter_ = 1;
}

std::int16_t GWin16FormEscapes::beginForm(const GEscapeBuffers& buffers) {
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
    std::string text =
        kFormPrologue + name + "\n<<\n /FormType 1\n /Matrix [ 1 0 0 1 0 0 ]\n /FormIntent ";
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

    if (sendPostScript(driver_, text) != 0 ||
        driver_.submitCommand(new GDownloadHeaderCommand(kFormHeader, 0)) != 0) {
        return 0;
    }
    formCapture_ = 1;
    return 1;
}

std::int16_t GWin16FormEscapes::endForm(const GEscapeBuffers& buffers) {
    std::int16_t ok = 0;
    if (formCapture_ != 0 && isFormRecord(buffers) && buffers.output != nullptr &&
        buffers.outputSize >= kFormRecordSize && formSupport() != 0 &&
        fieldKey(buffers.input + kFormNameOffset) == lastFormKey_) {
        const auto found = formNames_.find(pendingFormKey_);
        if (found != formNames_.end() && sendPostScript(driver_, kFormEnd) == 0) {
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

std::int16_t GWin16FormEscapes::executeForm(const GEscapeBuffers& buffers) {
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
    return sendPostScript(driver_, text) == 0 ? 1 : 0;
}

std::int16_t GWin16FormEscapes::deleteForm(const GEscapeBuffers& buffers) {
    if (!isFormRecord(buffers) || formSupport() == 0) {
        return 0;
    }
    const std::string* name = storedFormName(formNames_, buffers.input);
    if (name == nullptr || sendPostScript(driver_, formFilePath(*name) + " deletefile\n") != 0) {
        return 0;
    }
    formNames_.erase(formKey(*name));
    return 1;
}

std::int16_t GWin16FormEscapes::formFlags(const GEscapeBuffers& buffers) {
    if (buffers.output == nullptr || buffers.outputSize < 2 || formSupport() == 0) {
        return 0;
    }
    kitEncodeU16(buffers.output, static_cast<std::uint16_t>(formFlags_));
    return 1;
}

std::uint32_t GWin16FormEscapes::formSupport() {
    std::uint32_t support = driver_.formsAvailable() ? 1 : 0;
    if (formFlags_ == -1) {
        if (support == 1) {
            formFlags_ = 0;
            const GCapabilities* forms = driver_.printerCapabilities(kFormCapabilitiesId);
            if (driver_.passThroughAllowed() && forms != nullptr) {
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

std::int16_t GWin16FormEscapes::normalizeFormName(std::uint8_t* name) {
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