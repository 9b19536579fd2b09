// "&Drukuj dokument na: " of "Efekty": the check box that prints the document on another
// paper, the list of papers the printer's trays take, and "&Wyskaluj, aby zmieścić". The list is
// filled when the wrapper is attached, at every forced refresh and whenever the user's custom
// sizes change. While the option is off the list shows the document's own paper, and the
// target kept in the settings stays as it was.
#pragma once

#include "ui/GDlgItem.h"
#include "ui/GWrapper.h"

#include <cstdint>
#include <string>

class GCustomFeature;
class GFitToLetterFeature;

class GFitToLetterWrapper : public GWrapper {
public:
    // Entries: 0 the check box, 1 the paper list, 2 scale to fit, 3 the group box.
    static const ControlEntry kControls[];

    // Adopts both features.
    GFitToLetterWrapper(GFitToLetterFeature* feature, GCustomFeature* custom,
                        const ControlEntry* controls);
    ~GFitToLetterWrapper() override;

    std::int16_t onMessage(UINT message, WORD wParam, LONG lParam) override;
    // Fills the list; a document paper the printer cannot take switches printing on another
    // paper on while scaling from larger paper is on, else goes back to the paper saved.
    void onAttached() override;
    std::int16_t updateControls(std::int16_t force) override;
    void readControls() override;
    void updateState() override;
    // Lists the paper when the optional trays take it; 1 (go on).
    virtual std::int16_t addPaperChoice(std::int16_t id, const std::string& name);
    virtual void fillList();

private:
    // Selects the paper; false when no item carries it or its text is empty.
    bool selectPaper(std::int16_t id) const;

    GFitToLetterFeature* feature_;
    GCustomFeature* custom_;
    GDlgItem list_;
};
