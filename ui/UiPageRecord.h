// The pages of the property sheet as the UI modules receive them: the page array the host
// block names (38-byte page entries in the layout of the common controls' sheet), the 20-byte
// page record each entry's lParam names, and the entries' titles. All three are byte blocks of
// the UI's own allocator, filed in the global far-reference table; freeing one that this
// allocator did not make does nothing.
//
// Page record: 0 size (16, 20)  2 page window (16)  4 page handle  8 UI host block
//              12 created flag (16)  14 released flag (16)  16 page object
#pragma once

#include "platform/win16/PropertySheet.h"
#include "platform/win16/Win16Types.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace uipage {

constexpr std::uint16_t kRecordSize = 20;
constexpr std::size_t kRecordSizeOffset = 0;
constexpr std::size_t kWindowOffset = 2;
constexpr std::size_t kPageHandleOffset = 4;
constexpr std::size_t kHostBlockOffset = 8;
constexpr std::size_t kCreatedOffset = 12;
constexpr std::size_t kReleasedOffset = 14;
constexpr std::size_t kPageObjectOffset = 16;
// The kind of a page record's reference (an entry's lParam).
constexpr std::uint16_t kRecordKind = 0x5052;

// A page array of `count` zeroed entries, each with its size and a new page record naming the
// host block; 0 for no entries.
FARREF newPageArray(std::uint16_t count, FARREF hostBlock);
// Frees every entry's title and page record, then the array.
void deletePageArray(FARREF array);
// The entries of a page array and their number; null and 0 for a reference that names none.
std::uint8_t* pageEntries(FARREF array, std::size_t& count);

// The fields of the 38-byte entry at `entry`, whatever size a module left in its size field;
// setPageEntry writes them back.
platform::PropertySheetPage pageEntry(const std::uint8_t* entry);
void setPageEntry(std::uint8_t* entry, const platform::PropertySheetPage& fields);

// The 20 bytes of a page record; null for a reference that names none.
std::uint8_t* pageRecord(FARREF record);

// A zero-terminated copy of a page title for an entry's title field (the host frees it with
// the array).
FARREF newPageTitle(const std::string& title);

// Blocks of this allocator now alive (tests).
std::size_t liveBlocks();

} // namespace uipage
