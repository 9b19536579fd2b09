// The timed modal dialog that the print driver shows over the application (a template of the
// dialog module, the seconds it stays, five strings, a help file). The dialogs subsystem gives
// it its body; until then each request is recorded and answered with a chosen result flag.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TimedDialogRequest {
    std::uint16_t templateId = 0;
    std::int16_t seconds = 0;
    std::array<std::string, 5> strings;
    std::string helpFile;
    std::uint16_t parent = 0;
    // The module that holds the template.
    std::string module;
};

// Runs the dialog modal over its parent: the result flag (1 when the dialog was made).
std::int16_t runTimedDialog(const TimedDialogRequest& request);

// The requests run so far, and the result flag the next ones answer (1 at first).
const std::vector<TimedDialogRequest>& timedDialogRequests();
void setTimedDialogResult(std::int16_t result);
void resetTimedDialogs();
