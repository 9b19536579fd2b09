// The message the print driver shows when a job starts: five texts (the first and three more
// in bold), a don't-show-again box, OK, Cancel, Close and Help. It loads the resource module
// for its run itself.
#pragma once

#include "platform/win16/Win16Types.h"
#include "platform/win16/WindowValues.h"

#include <array>
#include <cstdint>
#include <string>

class GTimedDialog {
public:
    static constexpr std::uint16_t kDialogObjectKind = 0x5444;
    static constexpr UINT kTimerId = 19283;
    static constexpr INT16 kDontShowId = 11530;
    // The controls of the five texts, in the order of the texts.
    static constexpr std::array<INT16, 5> kTextIds = {11541, 11544, 11542, 11543, 11546};
    // The controls in the bold font.
    static constexpr std::array<INT16, 3> kBoldIds = {11543, 11542, 11545};
    // The help topic of the help button.
    static constexpr DWORD kHelpTopic = 435;

    GTimedDialog(std::uint16_t templateId, std::uint16_t timeValue,
                 std::array<std::string, 5> texts);
    GTimedDialog(const GTimedDialog&) = delete;
    GTimedDialog& operator=(const GTimedDialog&) = delete;
    // Deletes the bold font it made (the caption font is the window's).
    virtual ~GTimedDialog();

    void setHelpFile(const std::string& path) { helpFile_ = path; }
    // The dialog over the parent from the template of the named resource module: its result,
    // -1 when the module cannot be loaded.
    std::int16_t doModal(platform::HWND parent, const std::string& resourceModule);
    // 1, or 0 once the user ticked the don't-show-again box.
    std::int16_t showFlag() const { return showFlag_; }

    virtual std::int16_t dialogProc(platform::HWND window, UINT message, WORD wParam, LONG lParam);

private:
    template <class Dialog, std::uint16_t Kind>
    friend BOOL dialogObjectProcedure(platform::HWND, UINT, WORD, LONG);
    void attachWindow(platform::HWND window) { window_ = window; }
    std::int16_t objectMessage(platform::HWND window, UINT message, WORD wParam, LONG lParam) {
        return dialogProc(window, message, wParam, lParam);
    }
    void initialise(platform::HWND window);

    std::uint16_t templateId_;
    platform::HWND window_ = 0;
    std::int16_t showFlag_ = 1;
    std::uint16_t timeValue_;
    DWORD openedAt_ = 0;
    std::array<std::string, 5> texts_;
    std::string helpFile_;
    HANDLE16 captionFont_ = 0;
    HANDLE16 boldFont_ = 0;
};
