/*
 * Lets the user type or step the printer's memory and keeps the result within what the
 * constructor's record allows. The constructor turns the record into either a list of sizes or a
 * range with a step; readControls and step then each fit a new value to that form before storing
 * it in the feature. Typed text is taken over when the edit is left and is then shown again as
 * stored. Stepping also rewrites three settings that depend on the memory size.
 */
#include "ui/GTervikTotalMemoryWrapper.h"

#include "foundation/SettingIds.h"
#include "ui/GGuardian.h"
#include "ui/GTervikTotalMemoryFeature.h"
#include "ui/UpDownField.h"

#include <algorithm>
#include <cctype>
#include <string>

using namespace platform;

const GWrapper::ControlEntry GTervikTotalMemoryWrapper::kControls[] = {
    {7067, 634}, {7418, 634}, {7086, 634}, {7040, 634}, {0, 0}};

namespace {

constexpr std::size_t kEdit = 0;
constexpr std::size_t kUpDown = 1;
// The memory from which the printer makes the copies and keeps the jobs itself.
constexpr std::int16_t kUnitMemory = 32;

// The decimal number the text begins with (0 for none, or for a leading "-"), held within
// 32 bits.
std::int32_t typedNumber(const std::string& text) {
    // A minus after leading spaces gives 0 as well, since the digit loop stops at it at once.
    if (!text.empty() && text[0] == '-') {
        return 0;
    }
    std::size_t at = 0;
    while (at < text.size() && text[at] == ' ') {
        ++at;
    }
    if (at < text.size() && text[at] == '+') {
        ++at;
    }
    std::int64_t value = 0;
    // Limiting the value after each digit keeps the 64-bit product from overflowing, however long
    // the text is. The first character that is no digit ends the number, so " +64 MB" gives 64.
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0; ++at) {
        value = std::min<std::int64_t>(value * 10 + (text[at] - '0'), 0x7FFFFFFF);
    }
    return static_cast<std::int32_t>(value);
}

} // namespace

GTervikTotalMemoryWrapper::GTervikTotalMemoryWrapper(GTervikTotalMemoryFeature* feature,
                                                     const ControlEntry* controls,
                                                     std::span<const std::int16_t> record)
    : GWrapper(feature, controls), feature_(feature) {
    // An empty record gets a mode that matches neither branch, which leaves the member defaults in
    // force.
    const std::int16_t mode = !record.empty() ? record[0] : -1;
    if (mode == 0 && record.size() >= 4) {
        // Negative bounds are raised before the swap: a minimum of 50 and a maximum of -5 become 0
        // to 50.
        minimum_ = std::max<std::int16_t>(record[1], 0);
        maximum_ = std::max<std::int16_t>(record[2], 0);
        if (maximum_ < minimum_) {
            std::swap(minimum_, maximum_);
        }
        // A step of 0 would make every multiple undefined: one megabyte.
        step_ = record[3] > 0 ? record[3] : 1;
    } else if (mode == 1 && record.size() >= 3 && record[1] > 0) {
        // The count is held to the array's capacity and to the values really present. For
        // kPageRecord it is the least of 5, 20 and 7 - 2, thus 5. The conditions above make it at
        // least 1, so the first and last values exist.
        count_ = std::min({static_cast<std::size_t>(record[1]), kMaxValues, record.size() - 2});
        std::copy_n(record.begin() + 2, count_, values_.begin());
        listMode_ = true;
        // The limits are the first and last values, and nothing sorts the list, so the record must
        // give its sizes in ascending order.
        minimum_ = values_[0];
        maximum_ = values_[count_ - 1];
        // In list mode only the sign of the step matters, as step() moves from one listed size to
        // the next.
        step_ = 1;
    }
}

GTervikTotalMemoryWrapper::~GTervikTotalMemoryWrapper() {
    // The feature was adopted by the constructor.
    delete feature_;
}

void GTervikTotalMemoryWrapper::onAttached() {
    attachUpDownField(*this, kEdit, kUpDown, minimum_, maximum_);
}

std::int16_t GTervikTotalMemoryWrapper::updateControls(std::int16_t force) {
    if (force == 0 && !feature_->wasChanged()) {
        return 0;
    }
    showFieldText(*this, kEdit, std::to_string(feature_->value()));
    return 1;
}

void GTervikTotalMemoryWrapper::readControls() {
    const std::string text = fieldText(*this, kEdit);
    // An empty field is no number: the stored value stays, where typedNumber would have given 0
    // and so the minimum.
    if (text.empty()) {
        return;
    }
    // Unsigned comparisons: the limits of a list may be any 16-bit values.
    std::uint32_t value = static_cast<std::uint32_t>(typedNumber(text));
    // With the limits 32 and 288 a typed 20 becomes 32 and a typed 500 becomes 288.
    value = std::max<std::uint32_t>(value, std::uint16_t(minimum_));
    value = std::min<std::uint32_t>(value, std::uint16_t(maximum_));
    if (listMode_) {
        std::int16_t chosen = values_[0];
        if (value > std::uint16_t(values_[count_ - 1])) {
            chosen = values_[count_ - 1];
        } else {
            // The loop runs to the end so that the last size not above the value wins: for 100 the
            // candidates are 32, 64 and 96, and 96 is stored.
            for (std::size_t i = 0; i < count_; ++i) {
                if (std::uint16_t(values_[i]) <= value) {
                    chosen = values_[i];
                }
            }
        }
        feature_->setValue(chosen);
        return;
    }
    // Down to a multiple of the step; a minimum that is no multiple stays the smallest size.
    const std::uint32_t multiple = value - value % std::uint32_t(step_);
    // In a range from 10 with a step of 8, a typed 13 goes down to 8 and is raised to 10; a typed
    // 30 gives 24.
    feature_->setValue(
        static_cast<std::int16_t>(std::max<std::uint32_t>(multiple, std::uint16_t(minimum_))));
}

void GTervikTotalMemoryWrapper::step(std::int16_t delta) {
    const std::int16_t current = feature_->value();
    std::int32_t next = current;
    if (listMode_) {
        // A stored value outside the list is first moved to its nearest end: 16 counts as 32, so a
        // step up leads to 64.
        const std::int16_t at = std::clamp(current, values_[0], values_[count_ - 1]);
        next = at;
        if (delta >= 0) {
            // Finds the pair of neighbours that encloses the value: 96 lies between 96 and 160 and
            // moves to 160. At the last size no pair fits and the value stays.
            for (std::size_t j = 0; j + 1 < count_; ++j) {
                if (values_[j] <= at && at < values_[j + 1]) {
                    next = values_[j + 1];
                    break;
                }
            }
        } else {
            // Searches from the top for the size reached and takes the one below it, so 96 gives
            // 64. The index stops at 1, which keeps i - 1 valid; the first size stays as it is.
            for (std::size_t i = count_ - 1; i >= 1; --i) {
                if (at >= values_[i]) {
                    next = values_[i - 1];
                    break;
                }
            }
        }
    } else {
        // The sum is formed in 32 bits, so it cannot wrap before it is limited: 384 plus 1 is 385
        // and comes back to 384.
        next = std::clamp<std::int32_t>(std::int32_t(current) + delta, minimum_, maximum_);
    }
    feature_->setValue(static_cast<std::int16_t>(next));
}

std::int16_t GTervikTotalMemoryWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    const UpDownFieldEvent event = upDownFieldEvent(*this, kEdit, kUpDown, message, wParam, lParam);
    switch (event) {
    case UpDownFieldEvent::StepUp:
    case UpDownFieldEvent::StepDown: {
        step(event == UpDownFieldEvent::StepUp ? step_ : static_cast<std::int16_t>(-step_));
        GSettingsAccessor settings = feature_->owner().settingsAccessor();
        // Read back after the step, so it judges the size actually stored. The three settings are
        // written on every step, even one that a limit stopped.
        const std::int16_t units = feature_->value() >= kUnitMemory ? 1 : 0;
        for (const std::int32_t key :
             {kJobRetentionInstalledId, kCollationInstalledId, kUnitCollatesId}) {
            settings.setInt(key, units);
        }
        return 1;
    }
    case UpDownFieldEvent::UpDownOther:
        return 1;
    case UpDownFieldEvent::EditLeft:
        // Reading comes first, so that the refresh shows the fitted number: a typed 100 turns into
        // 96. The refresh is forced because an emptied field stores nothing and must still get its
        // old number back.
        readControls();
        updateControls(1);
        return 1;
    case UpDownFieldEvent::Scrolled:
        resetFieldSelection(*this, kEdit);
        return 0;
    case UpDownFieldEvent::None:
        return 0;
    }
    return 0;
}

void GTervikTotalMemoryWrapper::updateState() {
    applyState(feature_->uiState());
}
