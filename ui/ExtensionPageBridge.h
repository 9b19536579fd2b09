// The built-in UI module through which job extensions named in the settings add pages of
// their own to the property sheet and keep private values. Its records come from the settings
// of the host block when the pages are counted: list 987 of member 368 (one composite per
// extension: slot 995, texts 988 to 994, flags 996) and list 997 of member 367 (slot 995, text
// 998). An extension whose flags have the bit of value 4 has pages: its module (991) is loaded from
// the driver's module directory and asked for interface 1.
//
// The context the extensions' calls receive is the bridge; a context that is no live bridge
// counts as none.
#pragma once

#include "driver/ExtensionInterface.h"
#include "platform/win16/Win16Types.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class ExtensionPageBridge {
public:
    // Flags of an extension record: the extension has property-sheet pages.
    static constexpr extension::DWORD kHasPages = 4;

    // One extension of the settings: its slot, its texts cut to their fields (988 owner, 989
    // extension name, 990, 991 module file name, 992, 993, 994) and its flags.
    struct ExtensionRecord {
        std::int16_t slot = 0;
        extension::ExtensionInfo texts{};
        // The module file name of the settings is a plain name that fits its field: only then
        // is it loaded.
        bool loadableModule = false;
    };
    // What the extensions' calls reach: the host block, the records and private values by
    // slot, and the number of records.
    struct Context {
        FARREF host = 0;
        std::array<const ExtensionRecord*, extension::kSlots> records{};
        std::array<std::string, extension::kSlots> privateValues;
        std::uint16_t count = 0;
    };

    ExtensionPageBridge();
    // Releases what a destroy did not.
    ~ExtensionPageBridge();
    ExtensionPageBridge(const ExtensionPageBridge&) = delete;
    ExtensionPageBridge& operator=(const ExtensionPageBridge&) = delete;

    // Without a page array in the block: reads the records, loads the extensions and answers
    // the pages they announce. With one: fills entries from the index and answers the pages
    // announced. 0 unless the block's page-set flags ask for the main pages.
    INT16 initialize(FARREF host, WORD index);
    // Calls the release functions, frees the modules and drops the records: the last release
    // answer, 1 when there was none.
    INT16 destroy(FARREF host);

    // The host entry handed to the page functions: id 50 fills the table (0), any other id 5.
    static extension::WORD hostQueryInterface(extension::WORD interfaceId,
                                              extension::PageHostTable* table);
    // A value question against the host block's settings, answered by its driver's extension
    // host; 1 without context, value pointer or settings.
    static extension::WORD queryValue(extension::WORD code, extension::WORD* value, void* context);
    // The private value of the extension of that name: min(size, length) characters copied,
    // no terminator; 10 empty, 2 cut, 11 shorter than the buffer, 0 equal.
    static extension::WORD getPrivateValue(char* buffer, extension::WORD size, const char* name,
                                           void* context);
    // Stores the text (at most 50 characters: else 15) as the extension's private value in
    // the settings and marks the sheet request changed: 0, or 1 when the extension has no
    // private value composite.
    static extension::WORD setPrivateValue(const char* text, extension::WORD length,
                                           const char* name, void* context);

    const Context& context() const { return context_; }
    HANDLE16 moduleHandle(std::size_t slot) const { return modules_.at(slot); }

private:
    void readRecords();
    void loadExtensions();
    // Pages of the extensions into the entries from `index`: the pages announced.
    std::int32_t buildPages(FARREF array, WORD index);
    // The last slot whose extension has that name, else none (kSlots).
    std::size_t slotNamed(const char* name) const;
    static ExtensionPageBridge* live(void* context);

    Context context_;
    std::array<std::unique_ptr<extension::PageInterfaceTable>, extension::kSlots> interfaces_;
    std::array<HANDLE16, extension::kSlots> modules_{};
    std::array<std::unique_ptr<ExtensionRecord>, extension::kSlots> records_;
    extension::PageHostEntry hostEntry_ = &hostQueryInterface;
    std::uint16_t count_ = 0;
};
