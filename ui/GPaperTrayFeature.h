// The paper source as one model for the trays and media types of five page ranges (0 first
// page, 1 other pages, 2 back cover, 3 front cover, 4 last page), the range chosen by a UI-state
// entry, and the printer's trays with their display names. A choice is a tray id (1-51) or the
// string id of a media type name (11101-11380); tray 19 stands for a source chosen by media
// type.
#pragma once

#include "ui/GValueFeature.h"

#include <cstdint>
#include <string>
#include <vector>

class GPaperTrayFeature : public GValueFeature {
public:
    explicit GPaperTrayFeature(GGuardian& owner);

    std::int16_t uiState() override;
    // Writes the tray or media type of the range (and of the ranges that follow the first page
    // while they do not differ), and the choice as the last one made.
    bool setValue(std::int16_t value) override;
    bool wasChanged() override;
    // The tray of the range.
    std::int16_t value() override;
    // The tray ids of the installed input devices, in the order of the device data's tray order
    // when it has one, and their display names when wanted; false without a device list.
    virtual bool trayList(std::vector<std::int16_t>& trays, std::vector<std::string>* names);

    // The range being edited.
    std::int16_t range() const;
    // Key 320, 1 when absent.
    std::int16_t key320Value() const;
    bool isKey922Set() const;
    // The form-to-tray table assigns some tray or media type.
    bool hasFormAssignments() const;

private:
    // The back cover's tray, set to the first page's while the back cover follows it (920 is
    // 1); what a tray choice outside the first two ranges keeps in 921.
    std::int16_t backCoverTray();
};
