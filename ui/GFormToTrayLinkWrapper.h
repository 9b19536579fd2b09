// The form-to-tray assignment: the tray being set up, the form it holds and the media type
// loaded with it, each in a combo box whose items carry their ids, and a button that empties
// the table.
#pragma once

#include "ui/GDlgItem.h"
#include "ui/GWrapper.h"

#include <cstdint>

class GFormToTrayLinkFeature;

class GFormToTrayLinkWrapper : public GWrapper {
public:
    // Adopts the feature. Entries: 0 the trays, 1 the forms, 2 the media types, 3 the button.
    GFormToTrayLinkWrapper(GFormToTrayLinkFeature* feature, const ControlEntry* controls);
    ~GFormToTrayLinkWrapper() override;

    // A tray chosen is set up; a form or media type chosen is assigned; the button resets.
    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    void onAttached() override;
    std::int16_t updateControls(std::int16_t force) override;
    // The form and media type shown become the edited tray's.
    void readControls() override;
    void updateState() override;

private:
    void fillMedia();
    std::int16_t selected(const GDlgItem& box, std::int16_t fallback) const;

    GFormToTrayLinkFeature* feature_;
    GDlgItem trays_;
    GDlgItem forms_;
    GDlgItem media_;
};
