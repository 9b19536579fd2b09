/*
 * Builds and frees the page arrays, page records and titles as zero-filled heap blocks, and hands
 * them out as far references instead of pointers. Each block is held twice: the process-wide map
 * owns the memory, and the global far-reference table files its address under a kind. The
 * accessors resolve a reference by its kind before they touch bytes, so a reference of the wrong
 * kind gives null. newPageArray ties one record to each entry through lParam, and deletePageArray
 * follows the same links to free them.
 */
#include "ui/UiPageRecord.h"

#include "driver/UiHostBlock.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/MessageRecords.h"

#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>

namespace uipage {

namespace {

platform::FarReferenceTable& table() {
    return platform::FarReferenceTable::global();
}

// The blocks this allocator made, by reference: only these are ever freed.
std::unordered_map<FARREF, std::unique_ptr<std::uint8_t[]>>& blocks() {
    static std::unordered_map<FARREF, std::unique_ptr<std::uint8_t[]>> made;
    return made;
}

// The table keeps only the raw address. Moving the unique_ptr into the map does not move the
// bytes, so that address holds until deleteBlock erases the entry.
FARREF newBlock(std::size_t size, std::uint16_t kind) {
    auto bytes = std::make_unique<std::uint8_t[]>(size);
    const FARREF reference = table().add(bytes.get(), kind, size);
    blocks()[reference] = std::move(bytes);
    return reference;
}

void deleteBlock(FARREF reference, std::uint16_t kind) {
    const auto found = blocks().find(reference);
    // Both sides must agree: the map owns the reference, and the table still resolves it to the
    // same bytes under the expected kind. A zero title or a block made elsewhere fails the test
    // and is left alone.
    if (found != blocks().end() && table().resolve(reference, kind) == found->second.get()) {
        table().remove(reference);
        blocks().erase(found);
    }
}

} // namespace

FARREF newPageArray(std::uint16_t count, FARREF hostBlock) {
    if (count == 0) {
        return 0;
    }
    // Three entries take 3 * 38 = 114 bytes, from which pageEntries gets the count of 3 back by
    // division.
    const FARREF array =
        newBlock(std::size_t{count} * platform::kPropertySheetPageSize, uihost::kPageArrayKind);
    std::size_t entries = 0;
    std::uint8_t* bytes = pageEntries(array, entries);
    for (std::size_t i = 0; i < entries; ++i) {
        const FARREF record = newBlock(kRecordSize, kRecordKind);
        std::uint8_t* fields = pageRecord(record);
        kitEncodeU16(fields + kRecordSizeOffset, kRecordSize);
        kitEncodeU32(fields + kHostBlockOffset, hostBlock);
        platform::PropertySheetPage page;
        page.lParam = static_cast<LONG>(record);
        setPageEntry(bytes + i * platform::kPropertySheetPageSize, page);
    }
    return array;
}

void deletePageArray(FARREF array) {
    // Titles and records go first, because their references are found only in the array's entries.
    // With an array that does not resolve, the count is 0 and nothing is freed.
    std::size_t entries = 0;
    const std::uint8_t* bytes = pageEntries(array, entries);
    for (std::size_t i = 0; i < entries; ++i) {
        const platform::PropertySheetPage entry =
            pageEntry(bytes + i * platform::kPropertySheetPageSize);
        deleteBlock(entry.title, platform::kMessageTextKind);
        deleteBlock(static_cast<FARREF>(entry.lParam), kRecordKind);
    }
    deleteBlock(array, uihost::kPageArrayKind);
}

std::uint8_t* pageEntries(FARREF array, std::size_t& count) {
    std::size_t size = 0;
    std::uint8_t* bytes = table().resolveBlock(array, uihost::kPageArrayKind, size);
    count = bytes != nullptr ? size / platform::kPropertySheetPageSize : 0;
    return count != 0 ? bytes : nullptr;
}

platform::PropertySheetPage pageEntry(const std::uint8_t* entry) {
    // Read as an entry of the full size, then given back the size it holds.
    std::array<std::uint8_t, platform::kPropertySheetPageSize> copy;
    // The size is overwritten in a copy, so the caller's entry is not changed by being read.
    std::memcpy(copy.data(), entry, copy.size());
    kitEncodeU32(copy.data(), platform::kPropertySheetPageSize);
    platform::PropertySheetPage fields = platform::propertySheetPageOf(copy.data(), copy.size())
                                             .value_or(platform::PropertySheetPage{});
    fields.size = kitDecodeU32(entry);
    return fields;
}

void setPageEntry(std::uint8_t* entry, const platform::PropertySheetPage& fields) {
    const auto bytes = platform::propertySheetPageBytes(fields);
    std::memcpy(entry, bytes.data(), bytes.size());
}

std::uint8_t* pageRecord(FARREF record) {
    std::size_t size = 0;
    std::uint8_t* bytes = table().resolveBlock(record, kRecordKind, size);
    return bytes != nullptr && size >= kRecordSize ? bytes : nullptr;
}

FARREF newPageTitle(const std::string& title) {
    // The extra byte is the terminating zero; the block starts zeroed, so only the characters are
    // copied.
    const FARREF reference = newBlock(title.size() + 1, platform::kMessageTextKind);
    std::size_t size = 0;
    std::uint8_t* bytes = table().resolveBlock(reference, platform::kMessageTextKind, size);
    std::memcpy(bytes, title.data(), title.size());
    return reference;
}

std::size_t liveBlocks() {
    return blocks().size();
}

} // namespace uipage
