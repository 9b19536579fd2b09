// Printing the document on another paper (270): the target paper (272), scaling to fit it
// (271), and the document's own paper (260) it is compared with; the restriction state in the
// UI-state subtree.
#pragma once

#include "driver/GDriver.h"
#include "ui/GValueFeature.h"

#include <cstdint>

class GFitToLetterFeature : public GValueFeature {
public:
    explicit GFitToLetterFeature(GGuardian& owner);

    std::int16_t uiState() override;
    // The option, the target paper or the document paper changed.
    bool wasChanged() override;

    std::int16_t targetSize();
    bool setTargetSize(std::int16_t id);
    // The target becomes the host's default paper.
    void resetTargetSize();
    bool scaleToFit();
    void setScaleToFit(std::int16_t flag);
    std::int16_t paperSize();
    // Scaling from larger paper (915); 0 when the settings do not hold it.
    std::int16_t largePaperScaling();
    // The paper sizes the host offers within the printer's limits, each to the callback.
    std::int32_t listPaperSizes(GDriver::PaperNameCallback callback, void* context);
    bool acceptedByOptionalTrays(std::int16_t id);
    // The document paper lies outside the printer's size limits.
    bool paperOutsidePrintableRange();
    // The paper size with the paper-size option's rules for a change (0: back to the paper
    // saved).
    void setPaperSizeThroughFeature(std::int16_t id);
};
