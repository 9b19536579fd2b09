// The page part that the paper page edits (first page, other pages, back cover, front cover,
// last page), kept in the sheet's UI-state subtree, and the rules of the parts: which ones
// take paper of their own and which differ from the part they follow. The source and media
// type lists read the part from here.
#pragma once

#include "ui/GValueFeature.h"

#include <array>
#include <cstdint>

class GFormToTrayDatabase;

class GMarbonisFirstOtherAndCoverPagesFeature : public GValueFeature {
public:
    // Part indices, the value of the UI-state choice.
    static constexpr std::int16_t kFirstPage = 0;
    static constexpr std::int16_t kOtherPages = 1;
    static constexpr std::int16_t kBackCover = 2;
    static constexpr std::int16_t kFrontCover = 3;
    static constexpr std::int16_t kLastPage = 4;
    // Automatic tray selection.
    static constexpr std::int16_t kAutomaticTray = 19;

    // Creates the UI-state choice with the first page when it is missing.
    explicit GMarbonisFirstOtherAndCoverPagesFeature(GGuardian& owner);

    // Hidden while all pages use the same paper.
    std::int16_t uiState() override;
    // Writes the UI-state choice (made when missing).
    bool setValue(std::int16_t part) override;
    bool wasChanged() override;
    std::int16_t value() override;

    // The name string ids in display order: front cover, first page, other pages, last page,
    // back cover.
    static const std::array<std::int32_t, 5>& partNameIds();
    // The part a name stands for; 0 for an id that names none.
    static std::int16_t partOfNameId(std::int32_t nameId);
    std::int16_t usesDifferentFirstPage() const;
    // Each switches its cover off and its tray to automatic, when the cover setting exists.
    void clearBackCover();
    void clearFrontCover();
    // 1 when the part's paper differs from the part it is compared with (the first page
    // always; a cover when it is on).
    std::int16_t isPartDifferent(std::int16_t part) const;

    // The settings' form-to-tray table (null when missing or of another class), and whether it
    // assigns anything.
    static const GFormToTrayDatabase* formToTrayTable(GGuardian& owner);
    static std::int16_t hasFormAssignments(GGuardian& owner);
};
