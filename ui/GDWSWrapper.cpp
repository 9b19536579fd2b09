/*
 * Keeps an edit field and its up-down in step with a work space that the feature stores in
 * hundredths of a megabyte. onMessage sorts the messages: a step goes straight to the stored value
 * through step, while leaving the edit runs readControls and then a forced updateControls. A
 * change of the total memory is a flag held by the feature; whichever of updateControls and
 * readControls acts on it first replaces the value with defaultWorkSpace and clears the flag.
 */
#include "ui/GDWSWrapper.h"

#include "platform/win16/Profile.h"
#include "platform/win16/WindowFunctions.h"
#include "ui/GDWSFeature.h"
#include "ui/UpDownField.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

using namespace platform;

const GWrapper::ControlEntry GDWSWrapper::kControls[] = {
    {7041, 608}, {7042, 608}, {7043, 608}, {0, 0}};

namespace {

constexpr std::size_t kEdit = 0;
constexpr std::size_t kUpDown = 1;

std::int16_t recordValue(std::span<const std::int16_t> record, std::size_t index,
                         std::int16_t fallback) {
    // Zero and negative entries count as missing, like an index past the end. From {0, 100, 13400,
    // 100} the constructor takes 100, 13400 and 100; from an empty record it takes its fallbacks.
    return index < record.size() && record[index] > 0 ? record[index] : fallback;
}

// The user's decimal separator: the first character of [intl] sDecimal, "." by default.
char decimalSeparator() {
    char text[4] = {};
    GetProfileString("intl", "sDecimal", ".", text, sizeof text);
    return text[0] != '\0' ? text[0] : '.';
}

// The typed work space in hundredths: the number the text begins with, a dot its only decimal
// point; none for a text without a number or a number no 16-bit work space can be.
std::optional<std::int32_t> typedHundredths(const std::string& text) {
    // std::from_chars skips no leading blanks and refuses a plus sign, so both are stepped over by
    // hand.
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos) {
        return std::nullopt;
    }
    if (text[at] == '+') {
        ++at;
    }
    double typed = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), typed,
                                              std::chars_format::general);
    if (error != std::errc() || !std::isfinite(typed)) {
        return std::nullopt;
    }
    // Digits past the second decimal are cut off, not rounded: "12.509" gives 1250. Parsing stops
    // at the first character that cannot belong to the number, so "7,00" gives 700.
    const double hundredths = std::trunc(typed * 100);
    // The range is tested while the value is still a double, because converting a double that does
    // not fit the integer type is undefined.
    if (hundredths < -32768.0 || hundredths > 32767.0) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(hundredths);
}

} // namespace

GDWSWrapper::GDWSWrapper(GDWSFeature* feature, const ControlEntry* controls,
                         std::span<const std::int16_t> record)
    : GWrapper(feature, controls), feature_(feature), minimum_(recordValue(record, 1, 600)),
      maximum_(recordValue(record, 2, 13400)), step_(recordValue(record, 3, 100)) {}

GDWSWrapper::~GDWSWrapper() {
    delete feature_;
}

void GDWSWrapper::onAttached() {
    attachUpDownField(*this, kEdit, kUpDown, minimum_, maximum_);
}

std::int16_t GDWSWrapper::defaultWorkSpace() {
    const std::int32_t memory = feature_->memorySize();
    if (memory < 32) {
        return kFallbackWorkSpace;
    }
    // The division drops the part below a whole megabyte. For 65 MB, 3250 - 1600 = 1650 becomes
    // 1600, and 600 more makes 2200. For 300 MB the sum is 14000, which the maximum of 13400 cuts
    // down before the value is narrowed to 16 bits.
    const std::int32_t workSpace = (memory * 50 - 1600) / 100 * 100 + 600;
    return static_cast<std::int16_t>(std::min<std::int32_t>(workSpace, maximum_));
}

std::int16_t GDWSWrapper::updateControls(std::int16_t force) {
    const char separator = decimalSeparator();
    std::int16_t value = 0;
    // A forced or changed value is shown as stored, and a pending memory change keeps its flag for
    // a later call.
    if (feature_->checkChanges() || force != 0) {
        value = feature_->workSpaceValue();
    } else if (feature_->memoryChanged()) {
        value = defaultWorkSpace();
        feature_->setValue(value);
        feature_->clearMemoryChanged();
    } else {
        return 0;
    }
    showFieldText(*this, kEdit, std::to_string(value / 100) + separator + "00");
    return 1;
}

void GDWSWrapper::readControls() {
    const std::string text = fieldText(*this, kEdit);
    // An empty field changes nothing, not even a pending memory change.
    if (text.empty()) {
        return;
    }
    const std::int16_t old = feature_->workSpaceValue();
    std::optional<std::int32_t> value;
    // A pending memory change wins over whatever was typed.
    if (feature_->memoryChanged()) {
        // Already in hundredths.
        value = defaultWorkSpace();
        feature_->clearMemoryChanged();
    } else {
        value = typedHundredths(text);
    }
    // A value outside the limits is not moved to the nearest one: a typed 140 is 14000 hundredths
    // and is stored as 600, not 13400.
    if (!value || *value < minimum_ || *value > maximum_) {
        value = kFallbackWorkSpace;
    }
    if (*value != old) {
        feature_->setValue(static_cast<std::int16_t>(*value));
    }
}

void GDWSWrapper::step(std::int16_t delta) {
    // The sum is formed in 32 bits so that a large step cannot wrap around. At the top, 13400 +
    // 100 is brought back to 13400.
    std::int32_t value = std::int32_t(feature_->workSpaceValue()) + delta;
    if (value >= minimum_) {
        value = std::min<std::int32_t>(value, maximum_);
    } else if (value < 100 || value > 500) {
        value = 100;
    }
    feature_->setValue(static_cast<std::int16_t>(value));
}

std::int16_t GDWSWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    const UpDownFieldEvent event = upDownFieldEvent(*this, kEdit, kUpDown, message, wParam, lParam);
    switch (event) {
    case UpDownFieldEvent::StepUp:
    case UpDownFieldEvent::StepDown:
        step(event == UpDownFieldEvent::StepUp ? step_ : static_cast<std::int16_t>(-step_));
        return 1;
    case UpDownFieldEvent::UpDownOther:
        return 1;
    case UpDownFieldEvent::EditLeft:
        readControls();
        // Forced, so that the field is rewritten in its standard form even when the stored value
        // stayed the same.
        updateControls(1);
        return 1;
    case UpDownFieldEvent::Scrolled:
        if (wParam == static_cast<WORD>(controlId(kEdit))) {
            resetFieldSelection(*this, kEdit);
        }
        return 0;
    case UpDownFieldEvent::None:
        return 0;
    }
    return 0;
}
