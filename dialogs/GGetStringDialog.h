// Asks for a name (a new quick set's): a prompt, an edit of a limited length, OK enabled only
// while the name holds more than spaces. It neither disables its parent nor touches the
// sheet's change batches.
#pragma once

#include "platform/win16/Win16Types.h"
#include "platform/win16/WindowValues.h"

#include <cstdint>
#include <string>

class GGetStringDialog {
public:
    static constexpr std::uint16_t kDialogObjectKind = 0x4753;
    static constexpr UINT kTemplateId = 11511;
    static constexpr INT16 kPromptId = 11513;
    static constexpr INT16 kEditId = 11514;

    // A maximum length of 0 leaves the edit's own limit.
    GGetStringDialog(platform::HWND parent, UINT promptId, std::uint16_t maximumLength);
    GGetStringDialog(const GGetStringDialog&) = delete;
    GGetStringDialog& operator=(const GGetStringDialog&) = delete;
    virtual ~GGetStringDialog();

    // 1 OK, 2 Cancel, -1 when the dialog cannot be made.
    std::int16_t doModal();
    // The text the edit held when the dialog ended (also for Cancel), unless it was empty.
    const std::string& text() const { return text_; }

    virtual std::int16_t dialogProc(UINT message, WORD wParam, LONG lParam);

private:
    template <class Dialog, std::uint16_t Kind>
    friend BOOL dialogObjectProcedure(platform::HWND, UINT, WORD, LONG);
    void attachWindow(platform::HWND window) { window_ = window; }
    std::int16_t objectMessage(platform::HWND, UINT message, WORD wParam, LONG lParam) {
        return dialogProc(message, wParam, lParam);
    }
    std::string editText() const;

    platform::HWND parent_;
    platform::HWND window_ = 0;
    std::string text_;
    UINT promptId_;
    std::uint16_t maximumLength_;
};
