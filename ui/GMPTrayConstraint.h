// Trays 1 and 3 take only some paper sizes and media types. A media type or paper the chosen
// tray cannot take is reported in a conflict box and the tray falls back to tray 6; a change
// of tray that conflicts is undone. A first-page source no longer installed becomes automatic
// selection.
#pragma once

#include "ui/GConstraint.h"
#include "ui/GPaperTrayFeature.h"

class GMPTrayConstraint : public GConstraint {
public:
    static constexpr std::int16_t kFallbackTray = 6;
    static constexpr std::int16_t kAutomaticTray = 19;
    static constexpr std::int16_t kMediaFallbackMessage = 5103;
    static constexpr std::int16_t kSizeFallbackMessage = 5104;
    static constexpr std::int16_t kMediaRefusedMessage = 5105;
    static constexpr std::int16_t kSizeRefusedMessage = 5106;

    explicit GMPTrayConstraint(GGuardian& owner) : GConstraint(owner), trays_(owner) {}

    void reset() override;
    // Installed source, media type, paper size, in this order.
    void check(const std::vector<std::int32_t>& changedKeys, std::int16_t flag) override;

private:
    void checkInstalledSource(const std::vector<std::int32_t>& changedKeys, std::int16_t flag);
    void checkMediaType(const std::vector<std::int32_t>& changedKeys);
    void checkPaperSize(const std::vector<std::int32_t>& changedKeys, std::int16_t flag);
    // One of the page parts' trays was changed in the batch: the user picked a tray.
    bool trayChangedInBatch();

    GPaperTrayFeature trays_;
};
