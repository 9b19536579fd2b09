/*
 * Draws a printer picture in an owner-drawn button and turns clicks on it into region selections.
 * onAttached() works out the picture's place and creates the shared memory context if no other
 * wrapper has. The bitmap itself is loaded on the first draw, and again whenever the shared drawn
 * state differs from this wrapper's picture state. A click runs from hitTest() through
 * readControls() to the feature, and the repaint it asks for shows the new highlight. The use
 * count in the feature's shared state decides which wrapper frees the handles.
 */
#include "ui/GClikmapWrapper.h"

#include "platform/win16/ApplicationDC.h"
#include "platform/win16/DeviceContexts.h"
#include "ui/UIHelpers.h"

#include <optional>

using namespace platform;

namespace {

constexpr UINT kHandCursor = 11270;

HCURSOR arrowCursor() {
    return LoadCursor(0, IDC_ARROW);
}

} // namespace

const GWrapper::ControlEntry GClikmapWrapper::kPaperControls[] = {{kButtonId, 210}, {0, 0}};
const GWrapper::ControlEntry GClikmapWrapper::kConfigureControls[] = {{kButtonId, 606}, {0, 0}};

GClikmapWrapper::GClikmapWrapper(GClikmapFeature* feature, const ControlEntry* controls,
                                 std::int16_t interactive)
    : GWrapper(feature, controls), feature_(feature), interactive_(interactive) {
    const std::int16_t count = static_cast<std::int16_t>(feature_->useCount() + 1);
    feature_->setUseCount(count);
    // The first wrapper of the sheet to attach builds the picture.
    if (count == 1) {
        // onAttached() creates a context only when the shared handles are 0.
        feature_->setMemoryContext(0);
    }
}

GClikmapWrapper::~GClikmapWrapper() {
    const std::int16_t count = static_cast<std::int16_t>(feature_->useCount() - 1);
    feature_->setUseCount(count);
    const HDC memory = feature_->memoryContext();
    if (count == 0 && memory != 0) {
        // Selecting the saved bitmap back returns the picture, which can then be deleted; GDI does
        // not delete a bitmap still selected into a context. The context goes last, as it is
        // needed for this swap.
        DeleteObject(SelectObject(memory, feature_->savedBitmap()));
        DeleteDC(memory);
        // The handles name nothing from here on: a wrapper made later in the sheet builds
        // its own picture instead of drawing through deleted objects.
        feature_->setPictureBitmap(0);
        feature_->setSavedBitmap(0);
        feature_->setMemoryContext(0);
        feature_->setDrawnState(-1);
    }
}

std::int16_t GClikmapWrapper::refresh(std::int16_t force) {
    const std::int16_t changed = feature_->hasChanged();
    if (changed != 0 || force != 0) {
        // The fields must be reread before the repaint, because drawing uses the region and state
        // cached here and not the settings.
        updateControls(force);
        InvalidateRect(controlWindow(0), nullptr, 0);
    }
    // A forced refresh with no change still returns 0.
    return changed;
}

std::int16_t GClikmapWrapper::onMessage(UINT message, WORD wParam, LONG lParam) {
    const bool ofButton = wParam == WORD(controlId(0));
    if (message == WM_DRAWITEM) {
        const std::optional<DrawItem> item = drawItemOf(lParam);
        // Focus and selection redraws are ignored; only a request to draw the whole button paints
        // anything.
        if (ofButton && item && item->itemAction == ODA_DRAWENTIRE) {
            drawPicture(*item);
            if (interactive_ != 0 && selectedRegion_ != kAutomaticRegion) {
                // Must follow drawPicture(): the copy wipes the previous highlight, and the new
                // one is filled on top of it.
                feature_->highlightSelection(*item);
            }
        }
        return 0;
    }
    if (message != WM_COMMAND && message != WM_SETCURSOR) {
        return 0;
    }
    std::int16_t selected = 0;
    if (message == WM_COMMAND && ofButton && interactive_ != 0 && !readOnly() &&
        (DWORD(lParam) >> 16) == BN_CLICKED) {
        const std::int16_t region = feature_->hitTest(cursorInButton());
        // A click outside the regions keeps the current selection and returns 0.
        if (region != -1) {
            selectedRegion_ = region;
            // Writes selectedRegion_ to the settings, so it has to be set first.
            readControls();
            InvalidateRect(controlWindow(0), nullptr, 0);
            selected = 1;
        }
    }
    // Runs for commands and cursor messages alike, so the cursor is also brought up to date after
    // a click.
    if (interactive_ != 0) {
        updateCursor(cursorInButton());
    }
    return selected;
}

void GClikmapWrapper::onAttached() {
    handCursor_ = LoadCursor(resourceInstance(), kHandCursor);
    // The button's class shows no cursor of its own: the one set here stays over the picture.
    SetClassWord(controlWindow(0), GCW_HCURSOR, 0);
    SetCursor(arrowCursor());
    updateControls(0);
    RECT client;
    GetClientRect(controlWindow(0), &client);
    RECT picture;
    bitmapResourceSize(feature_->baseBitmapId(), picture);
    // The resource's right and bottom serve as its width and height. The origin is half the
    // difference to the button: a 200 wide button and a 260 wide picture give x = -30, cutting 30
    // from each side.
    pictureWidth_ = picture.right;
    pictureHeight_ = picture.bottom;
    // Signed halves toward zero: a picture larger than the button is cut evenly.
    feature_->setOrigin(static_cast<std::int16_t>((client.right - pictureWidth_) / 2),
                        static_cast<std::int16_t>((client.bottom - pictureHeight_) / 2));
    // The origin belongs to this wrapper's own feature and is set before this test. The handles
    // are shared, so a later page of the sheet stops here and uses the existing ones.
    if (feature_->memoryContext() != 0 || feature_->pictureBitmap() != 0 ||
        feature_->savedBitmap() != 0) {
        return;
    }
    const HDC dialog = GetDC(dialogWindow());
    const HDC memory = CreateCompatibleDC(dialog);
    feature_->setMemoryContext(memory);
    // A placeholder until the first draw builds the picture.
    const HBITMAP placeholder = CreateCompatibleBitmap(memory, pictureWidth_, pictureHeight_);
    feature_->setPictureBitmap(placeholder);
    // The bitmap displaced here must be kept, as it is selected back before the current picture is
    // deleted.
    feature_->setSavedBitmap(SelectObject(memory, placeholder));
    ReleaseDC(dialogWindow(), dialog);
    pictureState_ = 0;
}

std::int16_t GClikmapWrapper::updateControls(std::int16_t) {
    // Both values are cached for drawing. The force is not looked at; refresh() has already
    // decided whether to call.
    selectedRegion_ = feature_->selectedRegion();
    pictureState_ = feature_->pictureState();
    return 1;
}

void GClikmapWrapper::readControls() {
    feature_->selectRegion(selectedRegion_);
}

void GClikmapWrapper::updateState() {
    applyState(feature_->uiState());
}

void GClikmapWrapper::drawPicture(const DrawItem& item) {
    // The drawn state is shared, so a rebuild by one page serves the others while their picture
    // states agree.
    if (feature_->drawnState() != pictureState_) {
        rebuildPicture();
    }
    const DWORD at = feature_->origin();
    // The casts restore the signs that origin() packed away: 0xFFE2 becomes -30 again.
    BitBlt(item.dc, INT16(at & 0xFFFF), INT16(at >> 16), pictureWidth_, pictureHeight_,
           feature_->memoryContext(), 0, 0, SRCCOPY);
}

void GClikmapWrapper::updateCursor(POINT point) {
    const std::int16_t region = feature_->hitTest(point);
    // The cursor is set only on entering or leaving the regions; handShown_ remembers which side
    // it was on. With read-only access the hand does not appear, since a click would select
    // nothing.
    if (handShown_ != 0 && region == -1) {
        SetCursor(arrowCursor());
        handShown_ = 0;
    } else if (handShown_ == 0 && region != -1 && !readOnly()) {
        SetCursor(handCursor_);
        handShown_ = 1;
    }
}

void GClikmapWrapper::rebuildPicture() {
    // The base must come first, as the overlay is drawn over it. The drawn state is recorded last,
    // once the picture matches it.
    loadBasePicture();
    if ((pictureState_ & GClikmapFeature::kLowerSource) != 0) {
        feature_->drawOverlay(GClikmapFeature::kLowerSourcePicture);
    }
    feature_->setDrawnState(pictureState_);
}

void GClikmapWrapper::loadBasePicture() {
    const HDC memory = feature_->memoryContext();
    // Takes the old picture, or the placeholder on the first build, out of the context and deletes
    // it before the new one is loaded, so that rebuilding does not leak bitmaps.
    DeleteObject(SelectObject(memory, feature_->savedBitmap()));
    const HBITMAP picture = LoadBitmap(resourceInstance(), feature_->baseBitmapId());
    feature_->setPictureBitmap(picture);
    feature_->setSavedBitmap(SelectObject(memory, picture));
    if (memory == 0 || picture == 0) {
        return;
    }
    // Fills from the top left corner with the dialog's button colour, so the picture's background
    // blends into the button around it.
    fillRegionFrom(memory, {0, 0}, GetSysColor(COLOR_BTNFACE));
}

POINT GClikmapWrapper::cursorInButton() const {
    POINT at;
    // This is the cursor's place at the time of the call in screen coordinates, while hitTest()
    // expects the button's client area.
    GetCursorPos(&at);
    ScreenToClient(controlWindow(0), &at);
    return at;
}
