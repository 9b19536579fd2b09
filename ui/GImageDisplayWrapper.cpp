/*
 * Paints the instruction pictures on request and fills in the text beside each at the same moment.
 * A draw message is matched against the control table, the feature is asked for the paper path,
 * and the matching row of kSteps supplies both resources. Nothing is cached, so each whole redraw
 * follows the current setting.
 */
#include "ui/GImageDisplayWrapper.h"

#include "platform/win16/MessageRecords.h"
#include "ui/GImageDisplayFeature.h"
#include "ui/UIHelpers.h"

#include <optional>
#include <string>

using namespace platform;

// The order carries meaning: onMessage pairs entry n with entry n + 3, so picture 2070 goes with
// text 7404 and 2072 with 7409.
const GWrapper::ControlEntry GImageDisplayWrapper::kControls[] = {
    {2070, -1}, {2071, -1}, {2072, -1},  {7404, -1}, {7405, -1},
    {7409, -1}, {1, 1302},  {998, 1300}, {0, 0}};

namespace {

// One step of the instructions: its picture and text on each paper path.
struct Step {
    UINT straightBitmap;
    UINT straightText;
    UINT bitmap;
    UINT text;
};
// Take the sheets out, feed them again, go on.
constexpr Step kSteps[GImageDisplayWrapper::kPictureCount] = {
    {2211, 7421, 2210, 7422},
    {2214, 7415, 2212, 7414},
    {2213, 7420, 2213, 7419},
};

} // namespace

GImageDisplayWrapper::GImageDisplayWrapper(GImageDisplayFeature* feature,
                                           const ControlEntry* controls)
    : GWrapper(feature, controls), feature_(feature) {}

GImageDisplayWrapper::~GImageDisplayWrapper() {
    delete feature_;
}

std::int16_t GImageDisplayWrapper::onMessage(UINT message, WORD, LONG lParam) {
    if (message != WM_DRAWITEM) {
        return 0;
    }
    const std::optional<DrawItem> item = drawItemOf(lParam);
    // Focus and selection changes also arrive as WM_DRAWITEM; they are passed over, so the text is
    // not set again for them.
    if (!item || item->itemAction != ODA_DRAWENTIRE) {
        return 0;
    }
    for (std::size_t step = 0; step < kPictureCount; ++step) {
        if (static_cast<std::int32_t>(item->controlId) != controlId(step)) {
            continue;
        }
        const bool straight = feature_->straightPath() != 0;
        const UINT bitmap = straight ? kSteps[step].straightBitmap : kSteps[step].bitmap;
        const std::string text =
            resourceString(straight ? kSteps[step].straightText : kSteps[step].text);
        SetDlgItemText(dialogWindow(), static_cast<INT16>(controlId(step + kPictureCount)),
                       text.c_str());
        // The same id is given twice because these pictures have no separate mask.
        paintBitmapInWindow(controlWindow(step), bitmap, bitmap, 0, 0);
        break;
    }
    return 0;
}
