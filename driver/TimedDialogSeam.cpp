#include "driver/TimedDialogSeam.h"

namespace {

struct TimedDialogState {
    std::vector<TimedDialogRequest> requests;
    std::int16_t result = 1;
};

TimedDialogState& state() {
    static TimedDialogState dialogs;
    return dialogs;
}

} // namespace

std::int16_t runTimedDialog(const TimedDialogRequest& request) {
    state().requests.push_back(request);
    return state().result;
}

const std::vector<TimedDialogRequest>& timedDialogRequests() {
    return state().requests;
}

void setTimedDialogResult(std::int16_t result) {
    state().result = result;
}

void resetTimedDialogs() {
    state() = TimedDialogState{};
}
