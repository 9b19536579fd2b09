// The accessory output tray of other printers of the family: its kind in the accessory text
// (315) and the kind last chosen in the sheet (a UI-state value). This driver's printers have
// no such tray: the kind always reads 0 and choosing one stores the empty text.
#pragma once

#include "ui/GFeature.h"

#include <cstdint>

class GAccessoryTrayFeature : public GFeature {
public:
    static constexpr std::int32_t kLastChoiceKey = 0x40000045;
    static constexpr std::int16_t kFirstKind = 4;
    static constexpr std::int16_t kSecondKind = 2;

    explicit GAccessoryTrayFeature(GGuardian& owner) : GFeature(owner) {}

    // Reads the text and answers 0: no text names a kind this driver knows.
    std::int16_t trayKind();
    // Stores the empty text whatever the kind.
    void setTrayKind(std::int16_t kind);
    // 0 when absent.
    std::int16_t lastChoice();
    // The first kind, the state value made when missing.
    void resetLastChoice();
    bool wasChanged();
};
