// The paper source of the page part that the paper page edits: the trays of the installed
// input devices, in the printer's tray order when it gives one, the tray setting of the
// current part, and whether the source list is usable for that part.
#pragma once

#include "ui/GValueFeature.h"

#include <cstdint>
#include <string>
#include <vector>

class GMarbonisPaperTrayFeature : public GValueFeature {
public:
    // The highest tray value the list writes to a part.
    static constexpr std::int16_t kHighestTray = 51;

    explicit GMarbonisPaperTrayFeature(GGuardian& owner);

    std::int16_t uiState() override;
    // A tray from 1 to 51 becomes the current part's tray (a cover's while it is on, else
    // automatic); the value is the last chosen source in every case.
    bool setValue(std::int16_t tray) override;
    bool wasChanged() override;
    // The current part's tray; a part outside 0 to 4 answers the first page's tray.
    std::int16_t value() override;

    // The trays listed (ids, and names when asked for); false and empty lists when the
    // configuration has no device list.
    bool trayList(std::vector<std::int16_t>& ids, std::vector<std::string>* names);
};
