#include "ui/plugin/UiClasses.h"

#include "dialogs/GPropertySheetSeam.h"
#include "dialogs/GTimedDialogSeam.h"
#include "driver/PropertySheetSeam.h"
#include "driver/TimedDialogSeam.h"

namespace {
const GTimedDialogSeam timedDialog;
const GPropertySheetSeam propertySheet;
} // namespace

std::span<const KitClassRow> uiClassRows() {
    return {};
}

void installUiSeams() {
    TimedDialogSeam::install(&timedDialog);
    // A sheet that a library of its own installed as it was loaded (a test's) stays in place.
    if (!PropertySheetSeam::installed().showsSheet()) {
        PropertySheetSeam::install(&propertySheet);
    }
}

void removeUiSeams() {
    TimedDialogSeam::install(nullptr);
    if (&PropertySheetSeam::installed() == &propertySheet) {
        PropertySheetSeam::install(nullptr);
    }
}
