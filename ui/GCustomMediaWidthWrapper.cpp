/*
 * Keeps one dimension of a custom paper size in step with an edit box and an up-down control.
 * Typed text goes through parse() and clamp() into the feature's working dimension, and format()
 * turns that dimension back into text, in hundredths of an inch or micrometres as the feature's
 * current unit says. Losing the focus and stepping both take this path. The length class reuses it
 * whole and overrides just the four accessors that read, write and bound the dimension, so shared
 * code must go through them and not ask the feature for the width.
 */
#include "ui/GCustomMediaWidthWrapper.h"

#include "media/GCustomMediaSize.h"
#include "platform/win16/MessageRecords.h"
#include "ui/GCustomFeature.h"
#include "ui/UIHelpers.h"

#include <cctype>
#include <cmath>
#include <cstdio>

using namespace platform;

// Shared code picks controls by position, so the first four entries must keep the order of kEdit
// to kMillimetreLabel, here and in the length table.
const GWrapper::ControlEntry GCustomMediaWidthWrapper::kControls[] = {
    {11411, 212}, {11412, 212}, {11430, -1}, {11432, -1}, {2053, 212}, {11413, -1},
    {11414, -1},  {11423, -1},  {11424, -1}, {2055, -1},  {0, 0}};

const GWrapper::ControlEntry GCustomMediaLengthWrapper::kControls[] = {
    {11421, 211}, {11422, 211}, {11431, -1}, {11433, -1}, {2054, 211}, {0, 0}};

namespace {

constexpr std::size_t kEdit = 0;
constexpr std::size_t kUpDown = 1;
constexpr std::size_t kInchLabel = 2;
constexpr std::size_t kMillimetreLabel = 3;
// Typed millimetres above this are refused.
constexpr std::uint32_t kMostMillimetres = 32767;
constexpr std::uint32_t kMicrometresPerMillimetre = 1000;
// A step: a tenth of an inch, a millimetre.
constexpr std::uint32_t kInchStep = 10;
constexpr std::uint32_t kMillimetreStep = 1000;

bool inches(std::uint16_t unit) {
    return unit == GCustomMediaSize::kHundredthsOfInch;
}

// An unsigned decimal number as "%u" reads it; nothing without digits, and a number above the
// limit (or a negative one other than 0, which "%u" would wrap) counts as above it.
std::optional<std::uint32_t> readUnsigned(const std::string& text, std::uint32_t limit,
                                          bool& above) {
    std::size_t at = 0;
    // The cast matters for characters above 127, which a signed char would hand to isspace as
    // negative numbers outside its domain.
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    const std::size_t digits = at;
    std::uint64_t value = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0) {
        // The value stops growing at limit + 1, so a long row of digits cannot overflow and still
        // counts as above: with the limit 32767, "40000" ends as 32768. Reading stops at the first
        // other character, so "210mm" gives 210.
        value = std::min<std::uint64_t>(value * 10 + static_cast<unsigned>(text[at] - '0'),
                                        std::uint64_t{limit} + 1);
        ++at;
    }
    if (at == digits) {
        return std::nullopt;
    }
    above = value > limit || (negative && value != 0);
    return static_cast<std::uint32_t>(value);
}

} // namespace

GCustomMediaWidthWrapper::GCustomMediaWidthWrapper(GCustomFeature* feature,
                                                   const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GCustomMediaWidthWrapper::~GCustomMediaWidthWrapper() = default;

std::uint32_t GCustomMediaWidthWrapper::working() const {
    return feature_->workingWidth();
}
void GCustomMediaWidthWrapper::setWorking(std::uint32_t value) {
    feature_->setWorkingWidth(value);
}
std::uint32_t GCustomMediaWidthWrapper::minimum() const {
    return feature_->minWidth();
}
std::uint32_t GCustomMediaWidthWrapper::maximum() const {
    return feature_->maxWidth();
}

std::uint32_t GCustomMediaLengthWrapper::working() const {
    return feature().workingHeight();
}
void GCustomMediaLengthWrapper::setWorking(std::uint32_t value) {
    feature().setWorkingHeight(value);
}
std::uint32_t GCustomMediaLengthWrapper::minimum() const {
    return feature().minHeight();
}
std::uint32_t GCustomMediaLengthWrapper::maximum() const {
    return feature().maxHeight();
}

void GCustomMediaWidthWrapper::onAttached() {
    showAll();
    // Upper limit 1 in the low word, lower limit 0 in the high word.
    SendMessage(controlWindow(kUpDown), UDM_SETRANGE, 0, makeLong(1, 0));
}

std::int16_t GCustomMediaWidthWrapper::updateControls(std::int16_t force) {
    if (force == 0 && !feature_->wasChanged()) {
        return 0;
    }
    showAll();
    return 1;
}

void GCustomMediaWidthWrapper::showAll() {
    syncUnitLabels();
    showValue();
}

void GCustomMediaWidthWrapper::syncUnitLabels() {
    const bool millimetres = feature_->currentUnit() == GCustomMediaSize::kMicrometres;
    ShowWindow(controlWindow(kMillimetreLabel), millimetres ? SW_SHOWNORMAL : SW_HIDE);
    ShowWindow(controlWindow(kInchLabel), millimetres ? SW_HIDE : SW_SHOWNORMAL);
}

std::string GCustomMediaWidthWrapper::format(std::uint32_t value, std::uint16_t unit,
                                             char decimal) {
    char text[32] = {};
    if (inches(unit)) {
        const char separator[2] = {decimal, '\0'};
        // With a point as the decimal character 850 becomes "8.50" and 805 "8.05"; without the
        // padding to two digits 805 would read as 8.5.
        std::snprintf(text, sizeof text, "%lu%s%02lu", static_cast<unsigned long>(value / 100),
                      separator, static_cast<unsigned long>(value % 100));
    } else {
        // Adding 500 rounds to the nearest millimetre, 215900 to 216; the sum is 64 bits wide so
        // that it cannot wrap near the 32-bit top.
        std::snprintf(text, sizeof text, "%lu",
                      static_cast<unsigned long>((std::uint64_t{value} + 500) / 1000));
    }
    return text;
}

void GCustomMediaWidthWrapper::showValue() {
    const std::string text = format(working(), feature_->currentUnit(), decimalSeparator());
    setDlgItemTextIfChanged(dialogWindow(), static_cast<INT16>(controlId(kEdit)), text.c_str());
}

std::optional<std::uint32_t>
GCustomMediaWidthWrapper::parse(const std::string& text, std::uint16_t unit, char decimal) const {
    if (inches(unit)) {
        std::string number = text;
        if (const std::size_t at = number.find(decimal); at != std::string::npos) {
            number[at] = '.';
        }
        float read = 0;
        // "%f" also accepts "nan" and "inf": the first is refused here, the second goes on to the
        // cap below.
        if (std::sscanf(number.c_str(), "%f", &read) != 1 || std::isnan(read) || read < 0) {
            return std::nullopt;
        }
        // Kept below the largest width before the conversion, which a huge number would
        // overflow; the same value is stored.
        const double hundredths =
            std::min(static_cast<double>(read) * 100.0 + 0.5, static_cast<double>(maximum()) + 1.0);
        // The added 0.5 makes this truncation round: 8.27 gives about 827.5 and becomes 827. The
        // cap lies one above maximum(), so the result can pass the limit by one and callers must
        // still clamp it.
        return static_cast<std::uint32_t>(hundredths);
    }
    bool above = false;
    const std::optional<std::uint32_t> read = readUnsigned(text, kMostMillimetres, above);
    if (!read || above) {
        return std::nullopt;
    }
    // The limit checked above keeps the product at 32767000 or less, well inside 32 bits.
    return *read * kMicrometresPerMillimetre;
}

// Text that parse() refuses leaves the working dimension as it was.
void GCustomMediaWidthWrapper::readEdit() {
    char text[kEditLimit + 1] = {};
    GetDlgItemText(dialogWindow(), static_cast<INT16>(controlId(kEdit)), text, sizeof text);
    const std::optional<std::uint32_t> value =
        parse(text, feature_->currentUnit(), decimalSeparator());
    if (value) {
        setWorking(clamp(*value));
    }
}

// Showing the value again replaces refused or out-of-range text with the dimension in force. In
// millimetres the shown text is also what gets read back: 215900 appears as 216 and is stored as
// 216000.
void GCustomMediaWidthWrapper::commitEdit() {
    readEdit();
    showValue();
}

std::uint32_t GCustomMediaWidthWrapper::clamp(std::uint32_t value) const {
    if (value < minimum()) {
        return minimum();
    }
    return value > maximum() ? maximum() : value;
}

void GCustomMediaWidthWrapper::step(std::int16_t direction) {
    // Text typed but not yet committed counts as the starting point of the step.
    readEdit();
    const bool inInches = inches(feature_->currentUnit());
    const std::uint32_t by = inInches ? kInchStep : kMillimetreStep;
    std::uint32_t value = direction > 0 ? working() + by : working() - by;
    if (inInches) {
        // Inches land on whole tenths, rounded down: from 855 a step up gives 865 and then 860, a
        // step down 845 and then 840.
        value = value / kInchStep * kInchStep;
    }
    // Clamping follows the rounding, so a limit off the tenths can be reached: with a minimum of
    // 355, a step down from 360 gives 350 and is raised to 355.
    setWorking(clamp(value));
    showValue();
}

std::int16_t GCustomMediaWidthWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    const WORD edit = static_cast<WORD>(controlId(kEdit));
    const WORD upDown = static_cast<WORD>(controlId(kUpDown));
    switch (message) {
    case WM_NOTIFY: {
        if (wParam != upDown) {
            return 0;
        }
        const std::optional<UpDownNotify> notify = upDownNotifyOf(lParam);
        if (!notify || notify->header.code != UDN_DELTAPOS) {
            return 0;
        }
        // Just the sign of the delta is used; the size of the step is decided in step().
        step(notify->delta > 0 ? 1 : -1);
        return 1;
    }
    // In 16-bit Windows wParam is the control's id and the high word of lParam the notification
    // code.
    case WM_COMMAND:
        if (wParam != edit) {
            return 0;
        }
        if (highWord(lParam) == EN_KILLFOCUS) {
            commitEdit();
            return 1;
        }
        if (highWord(lParam) == EN_SETFOCUS) {
            // From 0 to 0xFFFF selects the whole text, so that typing replaces it.
            SendMessage(controlWindow(kEdit), EM_SETSEL, 0, makeLong(0, 0xFFFF));
            return 1;
        }
        return 0;
    case WM_VSCROLL:
        // lParam's high word is the scroll bar that moved.
        if (highWord(lParam) == controlWindow(kUpDown)) {
            SendMessage(controlWindow(kEdit), EM_SETSEL, 0, 0);
        }
        return 1;
    default:
        return 0;
    }
}
