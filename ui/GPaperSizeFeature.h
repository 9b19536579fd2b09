// The paper size (260) as the "&Format:" list chooses it. A paper the printer cannot feed (one
// outside its largest and smallest custom sizes) switches on printing scaled onto a paper of a
// fixed table, after the user agrees to give up pages per sheet, scaling, the TrueType option
// and booklet printing; a printable paper puts the scaling chosen before back. Also the size
// text ("8.5 x 11 cali", "210 x 297 mm") and the unit it is written in.
#pragma once

#include "driver/GDriver.h"
#include "ui/GValueFeature.h"

#include <cstdint>
#include <string>

class GGuardian;

class GPaperSizeFeature : public GValueFeature {
public:
    explicit GPaperSizeFeature(GGuardian& owner);

    // 1 (disabled) while the paper size's UI state is non-zero.
    std::int16_t uiState() override;
    // With the rules above; 0 goes back to the target paper saved. False when the user
    // cancelled (the batch is reverted) or the settings hold no paper size.
    bool setValue(std::int16_t id) override;
    // Paper size, orientation, unit or different first page changed.
    bool wasChanged() override;

    // The paper size without any of the rules.
    bool setValueDirect(std::int16_t id) { return GValueFeature::setValue(id); }
    // Inches become millimetres and the other way round; an unset unit is first the
    // system's.
    void toggleUnits();
    // The paper (0: the current one) at the settings' orientation and lowest resolution lies
    // beyond the printer's largest or smallest custom size; a paper or limit without media
    // counts as inside.
    bool isOutsideLimits(std::int16_t id);
    void setDefaultSize();
    // The host's paper sizes, each to the callback (flag 1 while 915 is 0); the names handed
    // out.
    std::int32_t enumerateSizes(GDriver::PaperNameCallback callback, void* data);
    std::int16_t mapSizeId(std::int16_t id) const { return id; }
    bool isSizeAccepted(std::int16_t id);
    // The size in the unit chosen; effective: of the paper printed on (the fit-to-paper
    // target or the booklet paper), the height first when pages are turned on the sheet.
    // Empty without media or with a resolution of 0.
    std::string sizeText(bool effective);

    // The paper printed on when the paper is outside the limits.
    static std::int16_t targetPaperFor(std::int16_t id, std::int16_t defaultPaper);

private:
    // The smaller of the settings' x and y resolution; 0 when missing.
    std::int16_t lowestResolution();
    // The unit of the size text: 1 inches, 2 millimetres (an unset one the system's).
    std::int16_t effectiveUnit();

    std::int16_t savedTarget_ = 0;
    std::int16_t savedFit_ = 0;
};

// The system's measurement ([intl] iMeasure) is inches.
bool systemUsesInches();

// True when an installed tray of the printer's input device accepts the paper, when the device
// data lists no tray papers (978), or for a custom size; false without a device list (90).
bool paperAcceptedByOptionalTrays(GGuardian& guardian, std::int16_t id);
