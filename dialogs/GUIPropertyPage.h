// The dialog box of one property-sheet page: it fills the page's entry in the host's page
// array (flags, resource module, template, page procedure), files itself in the page record the
// entry names, and passes every message it handled on to the guardian, which forwards it to
// the host's page callback.
#pragma once

#include "dialogs/GDialogBox.h"

#include <cstdint>

class GUIPropertyPage : public GDialogBox {
public:
    // The far-reference kind of the page object in a page record.
    static constexpr std::uint16_t kPageObjectKind = 0x5550;
    // The flags every page entry carries; PSP_HASHELP joins them for a page with help.
    static constexpr DWORD kPageFlags = 0x10;

    // The entry is the page's 38 bytes in the host's page array (kept, not owned); its lParam
    // names the page record the page files itself in.
    GUIPropertyPage(std::uint8_t* pageEntry, HANDLE16 moduleInstance, std::uint16_t templateId,
                    GGuardian& owner, std::int16_t hasHelp, std::uint16_t helpContext);
    // Takes itself out of its page record.
    ~GUIPropertyPage() override;

    // The base's answer; the guardian's answer to the forwarded message is not used.
    std::int16_t dialogProc(UINT message, WORD wParam, LONG lParam) override;
    void setWindow(platform::HWND window) override { GDialogBox::setWindow(window); }

    // The page procedure: at WM_INITDIALOG lParam is the page entry's far reference, kept in
    // DWL_USER; later messages find the page through it. 0 without a page; DWL_USER is
    // cleared once WM_DESTROY has been handled.
    static BOOL pageProc(platform::HWND window, UINT message, WORD wParam, LONG lParam);

private:
    std::uint8_t* pageEntry_;
    FARREF self_ = 0;
};
