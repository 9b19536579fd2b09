// The string-table ids of the labels that several option models give their choices, -1 for a
// value outside a table. Some ids have no text in the string table: those choices are never
// offered. The display names of paper and tray ids come from the guardian's maps.
#pragma once

#include <cstdint>

class GGuardian;

std::int32_t resolutionLabelId(std::int32_t value);
std::int32_t bookletLabelId(std::int32_t value);
std::int32_t pagesPerSheetLabelId(std::int32_t value);
std::int32_t pageOrderLabelId(std::int32_t value);
std::int32_t memoryLabelId(std::int32_t value);
std::int32_t baseModelLabelId(std::int32_t value);
std::int32_t emptyChoiceLabelId(std::int32_t value);
std::int32_t twoStateLabelIdA(std::int32_t value);
std::int32_t twoStateLabelIdB(std::int32_t value);
std::int32_t twoStateLabelIdC(std::int32_t value);

// The name string id of the mapping whose driver-side id is the paper or tray id; -1 when the
// guardian's paper map or tray map has none.
std::int32_t paperNameStringId(std::int16_t paperId, const GGuardian& guardian);
std::int32_t trayNameStringId(std::int16_t trayId, const GGuardian& guardian);
