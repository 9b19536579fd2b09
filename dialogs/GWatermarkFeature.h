// The user's watermarks: a collection of named watermarks in the stored settings (378), the
// selection and print mode of the job (383 and 382 in the watermark group 379 of the document
// settings), four factory watermarks made the first time the collection is empty, and the
// editing of one watermark at a time in a working copy that every watermark feature of the
// sheet shares (the list, the text and font controls, the position controls, the preview).
//
// An entry is a composite 380 with the members, in order: name 384 (unique; empty for the none
// entry), text 385, face 386, character set 387, style 388 (1 bold, 2 italic, 3 both), 389,
// size 390 in points, 392, orientation 393 (0 horizontal, 1 along the diagonal, 4 at the angle
// 394), 394, 396, 397, shade 403, red, green and blue 398 to 400, the factory kind 1112, and
// 1125 = 2 on entries made or retyped while the host option 8 holds. Members of another kind
// count as missing; members of the collection that are no composite, or have no name, are
// never listed, selected or deleted, but count for the limit.
#pragma once

#include "foundation/MPersistent.h"
#include "ui/GFeature.h"

#include <cstdint>
#include <string>
#include <vector>

class GSettingsAccessor;
class GValueAttribute;
class GWatermarkEditState;

class GWatermarkFeature : public GFeature {
public:
    // Orientation modes (393).
    static constexpr std::int16_t kHorizontal = 0;
    static constexpr std::int16_t kDiagonal = 1;
    static constexpr std::int16_t kAtAngle = 4;

    // Attaches the sheet's shared edit state (made when the UI state names none of this
    // guardian) and counts a reference.
    explicit GWatermarkFeature(GGuardian& owner);
    // The last reference deletes the edit state and removes its handle from the UI state.
    ~GWatermarkFeature() override;

    // Life and edit control.
    // The four factory watermarks, when the collection is there and holds no member.
    void ensureFactoryWatermarks();
    // A new working copy of the selected watermark (the none entry when the selection names
    // none); state 3 for a named one, else 0. Answers 1.
    std::int16_t beginEditing();
    // Stores a new (states 1, 2) or changed (4) working copy with a name: the working copy
    // itself joins the collection, a deep copy of it becomes the working copy, its name is
    // selected and the state is 3.
    void commitWorkingCopy();
    // Removes the selected stored watermark (in states 3 and 4) and selects the none entry.
    void deleteSelected();
    std::int16_t editState() const;
    // Values outside 0 to 4 are ignored.
    void setEditState(std::int16_t state);
    // 1 when no watermark can be added (the list button's UI state 1 and its message), else 0
    // (the button's state 2). A new watermark not yet stored counts.
    std::int16_t isListFull();
    // 1126 := value, only when the settings hold 1126.
    void setDialogRefreshFlag(std::int16_t value);

    // Selection.
    void selectedName(std::string& name) const;
    // The factory kind of the name, then 383 := name.
    void selectWatermark(const std::string& name);
    void setFactoryKind(const std::string& name);
    // 382 := 2 for the none entry's name; otherwise 0 unless it is 1 (the first page only).
    void updatePrintMode(const std::string& name);
    // The first stored entry of exactly that name, or null.
    MPersistent* findByName(const std::string& name) const;
    void restartIteration();
    // The next stored entry's name, with unmarked 1 (0 for an entry whose 1125 is 2); 0 at
    // the end.
    std::int16_t nextWatermark(std::string& name, std::int16_t& unmarked);
    // The name the working copy gets for its text: empty for an empty text; the selected name
    // while a changed stored watermark keeps its stored text; else the text, or the text
    // followed by " #" and 2, 3 ... so that no entry has it.
    std::string uniqueNameForText() const;

    // Working copy: setters. A member the working copy lacks is left alone; a change moves
    // state 3 to 4, except for the text, the name and the character set.
    void setWorkingText(const std::string& text);
    void setWorkingName();
    // 1125 := 2 while the host option 8 holds.
    void markWorkingCopy();
    void setFontName(const std::string& face);
    void setCharSet(std::int16_t charSet);
    // By string id (the style, shade and colour tables).
    void setStyleById(std::uint16_t id);
    // 0 when the working copy has no size.
    std::int16_t setSize(std::int16_t points);
    void setOrientationMode(std::int16_t mode);
    void setAngle(std::int16_t degrees);
    void setShadeById(std::uint16_t id);
    void setColorById(std::uint16_t id);

    // Working copy: readers (empty, 0 and character set 1 when missing).
    std::int16_t workingName(std::string& name) const;
    std::int16_t workingText(std::string& text) const;
    std::int16_t fontName(std::string& face) const;
    std::int16_t charSet() const;
    std::int16_t orientationMode() const;
    std::int16_t angle() const;
    std::int16_t size() const;
    std::uint16_t styleStringId() const;
    std::uint16_t shadeStringId() const;
    std::uint16_t colorStringId() const;
    // 1 when the working copy is not marked and the state is not 0.
    std::int16_t isWorkingLocked() const;

    // Change questions.
    bool selectionChanged() const;
    bool nameChanged() const;
    bool collectionChanged() const;
    // The selection, a watermark member or the page orientation (which moves the diagonal).
    bool anyWatermarkKeyChanged() const;

    // Device questions.
    std::int16_t colorSupported() const;
    std::int16_t sizeMinimum() const;
    std::int16_t sizeMaximum() const;
    std::int16_t canEditDetails() const;
    std::int16_t dialogRestriction() const;

    // Printer fonts: the faces of the DIMM slots in use whose record flag is set.
    void loadPrinterFontNames();
    std::int16_t isPrinterFontName(const std::string& face) const;
    const std::vector<std::string>& printerFontNames() const { return printerFonts_; }

    // The deep copy being edited; null before editing begins.
    const MPersistent* workingCopy() const;

private:
    enum class Report { Before, After };

    void attachEditState();
    // A new entry of the factory's form.
    MPersistent* makeEntry(const std::string& name, const std::string& text, std::int16_t style,
                           std::int16_t size, std::int16_t kind) const;
    std::int16_t defaultShade() const;
    // The working copy's member of the key and kind, or null.
    GValueAttribute* workingValue(std::int32_t key) const;
    std::int16_t workingInt(std::int32_t key, std::int16_t fallback) const;
    std::int16_t workingString(std::int32_t key, std::string& text) const;
    // The working copy's string member replaced; false when it has none.
    bool replaceWorkingString(std::int32_t key, const std::string& text);
    // Changes the member in place, reported before or after; false when it is missing.
    bool setWorkingValue(std::int32_t key, std::int16_t value, Report when);
    // Into the change set as an attribute outside the settings, which no rollback puts back.
    void reportWorking(const MPersistent* member) const;
    // The change set holds a change of the key, of the settings or of the working copy.
    bool keyChanged(std::int32_t key) const;
    void touch();

    GWatermarkEditState* edit_ = nullptr;
    std::uint32_t handle_ = 0;
    std::vector<std::string> printerFonts_;
};
