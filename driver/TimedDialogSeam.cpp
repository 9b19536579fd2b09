/*
 * Timed-dialog requests go through one process-wide seam pointer. With none installed, run() shows
 * nothing: it appends a copy of the request to a static list and returns the stored result, both
 * shared with the free functions at the end.
 */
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

const TimedDialogSeam defaultSeam;
const TimedDialogSeam* installedSeam = nullptr;

} // namespace

TimedDialogSeam::~TimedDialogSeam() = default;

std::int16_t TimedDialogSeam::run(const TimedDialogRequest& request) const {
    state().requests.push_back(request);
    return state().result;
}

const TimedDialogSeam& TimedDialogSeam::installed() {
    return installedSeam != nullptr ? *installedSeam : defaultSeam;
}

void TimedDialogSeam::install(const TimedDialogSeam* seam) {
    installedSeam = seam;
}

const std::vector<TimedDialogRequest>& timedDialogRequests() {
    return state().requests;
}

void setTimedDialogResult(std::int16_t result) {
    state().result = result;
}

void resetTimedDialogs() {
    // Empties the list and also puts the result back to 1.
    state() = TimedDialogState{};
}
