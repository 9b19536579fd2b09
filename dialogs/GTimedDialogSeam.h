// The print driver's timed dialog as the dialogs library shows it: the job-start notice over the
// request's parent, from the template of the request's module.
#pragma once

#include "driver/TimedDialogSeam.h"

class GTimedDialogSeam : public TimedDialogSeam {
public:
    // The notice's show flag afterwards: 0 when the user asked not to see it again, else 1
    // (also when it could not be shown).
    std::int16_t run(const TimedDialogRequest& request) const override;
};
