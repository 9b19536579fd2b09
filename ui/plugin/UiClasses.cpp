#include "ui/plugin/UiClasses.h"

#include "dialogs/GTimedDialogSeam.h"
#include "driver/TimedDialogSeam.h"

namespace {
const GTimedDialogSeam timedDialog;
} // namespace

std::span<const KitClassRow> uiClassRows() {
    return {};
}

void installUiSeams() {
    TimedDialogSeam::install(&timedDialog);
}

void removeUiSeams() {
    TimedDialogSeam::install(nullptr);
}
