// The name of the custom paper size dialog: a combo box of the saved sizes in which a name is
// picked or typed, and the action button that saves, renames or deletes. The mode is a small
// state machine: save (a new, unsaved size), rename (the name of a saved size is being typed
// over) and delete (a saved size is shown unchanged; closing the dialog then makes it the
// paper). The mode decides the button's text and which button is the dialog's default.
#pragma once

#include "ui/GDlgItem.h"
#include "ui/GWrapper.h"

#include <cstdint>
#include <memory>
#include <string>

class GCustomFeature;

class GCustomPaperNameWrapper : public GWrapper {
public:
    // The modes: the string ids of the action button's texts.
    static constexpr std::int16_t kSaveMode = 11026;
    static constexpr std::int16_t kRenameMode = 11027;
    static constexpr std::int16_t kDeleteMode = 11028;
    // Entries: 0 the combo box, 1 the action button, 2 the close button, 3 the group, 4 help.
    static const ControlEntry kControls[];

    // Owns the feature.
    GCustomPaperNameWrapper(GCustomFeature* feature, const ControlEntry* controls);
    ~GCustomPaperNameWrapper() override;

    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    void onAttached() override;
    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override {}
    void updateState() override;

    // The mode and the action button's text.
    void setModeAndCaption(std::int16_t mode);
    // The unique untitled name becomes the working name and the combo box's text.
    void setUntitledName();
    void fillNameList();
    void saveSize();
    void deleteSize();
    void renameSize();
    // The mode and the default button (the action button to save or rename, the close button
    // to delete); another value is only stored.
    void setMode(std::int16_t mode);
    // A standard paper of the host has the working name, case ignored.
    bool nameIsStandardSize();

    std::int16_t mode() const { return mode_; }

private:
    // The combo box's text; an empty one is replaced by the untitled name and read back.
    std::string typedName();
    void focusCombo() const;
    // The button chosen in the message box of the text, with the dialog's caption.
    std::int16_t ask(UINT textId, UINT type) const;

    std::int16_t mode_ = kSaveMode;
    std::unique_ptr<GCustomFeature> feature_;
    std::string oldName_;
    GDlgItem combo_;
};
