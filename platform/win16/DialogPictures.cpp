/*
 * Names the pictures and files the results: a dialog or page goes to the renderer under a name
 * built from its number, and the path then joins the taken or the failed list by the renderer's
 * answer.
 */
#include "platform/win16/DialogPictures.h"

#include "platform/win16/DialogRenderer.h"

#include <filesystem>
#include <map>

namespace platform {
namespace {

struct PictureState {
    std::string folder;
    std::map<UINT, unsigned> dialogPictures; // by template id
    std::vector<std::string> taken;
    std::vector<std::string> failed;
};

PictureState& state() {
    static PictureState pictures;
    return pictures;
}

void take(HWND window, const std::string& name) {
    PictureState& s = state();
    const std::string path = (std::filesystem::path(s.folder) / name).string();
    (renderWindowToPng(window, path) ? s.taken : s.failed).push_back(path);
}

} // namespace

void setPictureFolder(const std::string& folder) {
    state().folder = folder;
}

bool takesPictures() {
    return !state().folder.empty();
}

void takeDialogPicture(HWND dialog, UINT templateId) {
    if (takesPictures()) {
        // Counted before the drawing, so a failed picture uses up its number: after
        // dialog100-1.png fails, the next is dialog100-2.png.
        const unsigned count = ++state().dialogPictures[templateId];
        take(dialog, "dialog" + std::to_string(templateId) + "-" + std::to_string(count) + ".png");
    }
}

void takePagePicture(HWND page, std::size_t index) {
    if (takesPictures()) {
        take(page, "page" + std::to_string(index + 1) + ".png");
    }
}

const std::vector<std::string>& picturesTaken() {
    return state().taken;
}

const std::vector<std::string>& picturesFailed() {
    return state().failed;
}

void resetDialogPictures() {
    // The folder is emptied too, so no pictures are taken until it is set again.
    state() = PictureState{};
}

} // namespace platform
