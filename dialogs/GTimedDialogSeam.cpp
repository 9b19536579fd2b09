/*
 * Runs one GTimedDialog for a request and answers with its show flag, leaving the result of
 * doModal unused.
 */
#include "dialogs/GTimedDialogSeam.h"

#include "dialogs/GTimedDialog.h"

std::int16_t GTimedDialogSeam::run(const TimedDialogRequest& request) const {
    GTimedDialog dialog(request.templateId, std::uint16_t(request.seconds), request.strings);
    dialog.setHelpFile(request.helpFile);
    dialog.doModal(request.parent, request.module);
    return dialog.showFlag();
}
