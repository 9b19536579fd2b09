// The timed modal dialog that the print driver shows over the application (a template of the
// dialog module, the seconds it stays, five strings, a help file). The dialogs subsystem, built
// above the driver core, installs its body when its library starts; until then this class's
// own answer stands: each request is recorded and answered with a chosen result flag.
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

class TimedDialogSeam {
public:
    virtual ~TimedDialogSeam();

    // Runs the dialog modal over its parent: the result flag (1 when the dialog was made).
    virtual std::int16_t run(const TimedDialogRequest& request) const;

    // The installed seam, this class's own when none is.
    static const TimedDialogSeam& installed();
    // Installs a seam (null: back to this class's own); it must outlive its installation.
    static void install(const TimedDialogSeam* seam);
};

// What this class's own body saw: the requests run so far, and the result flag the next ones
// answer (1 at first).
const std::vector<TimedDialogRequest>& timedDialogRequests();
void setTimedDialogResult(std::int16_t result);
void resetTimedDialogs();
