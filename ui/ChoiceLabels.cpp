/*
 * Turns option values into string-table ids. Each option has a constant table of value and id
 * pairs, and its public function only hands that table to one shared search. Paper and tray names
 * take another path, through the guardian's mapping lists. Both paths end in the same -1 when
 * nothing matches, so callers need a single test for a missing label.
 */
#include "ui/ChoiceLabels.h"

#include "foundation/GResourceMapping.h"
#include "foundation/GResourceMappingList.h"
#include "ui/GGuardian.h"

#include <algorithm>
#include <iterator>

namespace {

struct Label {
    std::int32_t value;
    std::int32_t stringId;
};

// Below 0, so the test for an id above 0 in fillChoiceList() drops such a choice.
constexpr std::int32_t kNoLabel = -1;

// Searches from the front and takes the first match, so tables need neither order nor unbroken
// values. The array is taken by reference so that its length N is deduced and a new row needs no
// other change.
template <std::size_t N> std::int32_t labelOf(const Label (&table)[N], std::int32_t value) {
    const auto found = std::find_if(std::begin(table), std::end(table),
                                    [value](const Label& label) { return label.value == value; });
    return found != std::end(table) ? found->stringId : kNoLabel;
}

// 12132, 16022 and 12133 have no text.
constexpr Label kResolutionLabels[] = {{0, 12120}, {1, 12121}, {2, 12122}, {3, 12123}, {4, 12130},
                                       {5, 12131}, {6, 12132}, {7, 16022}, {8, 12133}};
// 13623 to 13626 have no text.
constexpr Label kBookletLabels[] = {{0, 11032},  {1, 11033},  {2, 11034},  {3, 11035},
                                    {4, 11036},  {5, 11037},  {6, 11038},  {7, 11039},
                                    {8, 11040},  {9, 11098},  {10, 11099}, {11, 13625},
                                    {12, 13626}, {13, 13623}, {14, 13624}};
// Keyed by value, not by position: 4 gives 16012, while 3 has no row and gives -1.
constexpr Label kPagesPerSheetLabels[] = {{1, 16010}, {2, 16011}, {4, 16012},
                                          {6, 16013}, {9, 16014}, {16, 16015}};
constexpr Label kPageOrderLabels[] = {{0, 11047}, {1, 11048}, {2, 11049}, {3, 11050}};
constexpr Label kMemoryLabels[] = {{0, 14000}, {1, 14001}, {2, 14002}};
constexpr Label kBaseModelLabels[] = {{7, 13000},  {8, 13001},  {9, 13002},
                                      {10, 13003}, {11, 13004}, {12, 13005}};
// There is no row for 1, and the ids do not rise with the values, so an id cannot be computed from
// a base number.
constexpr Label kEmptyChoiceLabels[] = {{0, 11150}, {2, 11155}, {3, 11159}, {4, 11158}, {5, 11157}};
constexpr Label kTwoStateLabelsA[] = {{0, 11301}, {1, 11302}};
constexpr Label kTwoStateLabelsB[] = {{0, 11351}, {1, 11352}};
constexpr Label kTwoStateLabelsC[] = {{0, 16020}, {1, 16021}};

// A driver id without a mapping yields a null pointer, which becomes -1 here.
std::int32_t nameStringId(const GResourceMappingList& map, std::int16_t driverId) {
    const GResourceMapping* mapping = map.findByDriverId(driverId);
    return mapping != nullptr ? mapping->nameStringId() : kNoLabel;
}

} // namespace

std::int32_t resolutionLabelId(std::int32_t value) {
    return labelOf(kResolutionLabels, value);
}

std::int32_t bookletLabelId(std::int32_t value) {
    return labelOf(kBookletLabels, value);
}

std::int32_t pagesPerSheetLabelId(std::int32_t value) {
    return labelOf(kPagesPerSheetLabels, value);
}

std::int32_t pageOrderLabelId(std::int32_t value) {
    return labelOf(kPageOrderLabels, value);
}

std::int32_t memoryLabelId(std::int32_t value) {
    return labelOf(kMemoryLabels, value);
}

std::int32_t baseModelLabelId(std::int32_t value) {
    return labelOf(kBaseModelLabels, value);
}

std::int32_t emptyChoiceLabelId(std::int32_t value) {
    return labelOf(kEmptyChoiceLabels, value);
}

std::int32_t twoStateLabelIdA(std::int32_t value) {
    return labelOf(kTwoStateLabelsA, value);
}

std::int32_t twoStateLabelIdB(std::int32_t value) {
    return labelOf(kTwoStateLabelsB, value);
}

std::int32_t twoStateLabelIdC(std::int32_t value) {
    return labelOf(kTwoStateLabelsC, value);
}

std::int32_t paperNameStringId(std::int16_t paperId, const GGuardian& guardian) {
    return nameStringId(guardian.paperIdMapping(), paperId);
}

std::int32_t trayNameStringId(std::int16_t trayId, const GGuardian& guardian) {
    return nameStringId(guardian.trayMap(), trayId);
}
