// The bridge to the configuration library: registers the library's 32-bit companion, loads
// the library from the driver's directory, binds its 23 entries by name and forwards each
// call. An unbound entry forwards as 0 (the two End operations do nothing); no operation tests
// usable itself, callers do. It also hands requests to the optional hook entry of a second
// module, whose loading belongs to the caller.
#pragma once

#include "config/DMCHookRequest.h"
#include "platform/maker/entries/DMCEntries.h"

#include <cstdint>
#include <memory>
#include <string>

// 1 when the two zero-terminated texts are equal unit for unit (null reads as empty), else 0.
std::int16_t wideEquals(const char16_t* a, const char16_t* b);

class GDMCLibrary {
public:
    GDMCLibrary();
    ~GDMCLibrary();
    GDMCLibrary(const GDMCLibrary&) = delete;
    GDMCLibrary& operator=(const GDMCLibrary&) = delete;

    // 1 only when the module is loaded and all 23 entries are bound.
    std::int16_t usable() const { return usable_; }
    std::uint16_t moduleHandle() const { return module_; }
    const std::string& modulePath() const { return modulePath_; }

    std::int16_t startConfig(const char16_t* printer, std::uint32_t printerKind,
                             const char16_t* client, std::uint32_t reserved);
    // Binds its entry again before every call.
    std::int16_t startExport(const char* printer, const char16_t* client, std::uint32_t reserved);
    std::int32_t setListSeparator(std::uint32_t value);
    std::int32_t setContextRelative(std::uint32_t value);
    std::int32_t setContext(const char16_t* path);
    std::int32_t setExport(const char16_t* path, const char16_t* value);
    std::int32_t getOptionAttributes(std::uint32_t a, std::uint32_t b);
    std::int32_t getNamedOptionAttribute(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // The buffer operations end the buffer's last unit (or byte) with 0 again after the call.
    std::int32_t getNamedFeatureAttribute(const char16_t* path, const char16_t* name,
                                          char16_t* buffer, std::uint32_t capacity);
    std::int32_t getListSeparator(std::uint32_t value);
    std::int32_t getFeatureAttributes(std::uint32_t a, std::uint32_t b);
    std::int32_t getContext(std::uint32_t value);
    std::int32_t get(const char16_t* option, char16_t* buffer, std::uint32_t capacity);
    std::int32_t getPRV(std::uint32_t a, std::uint32_t b);
    std::int32_t enumOptions(std::uint32_t a, std::uint32_t b);
    std::int32_t enumOptionAttributes(std::uint32_t a, std::uint32_t b);
    std::int32_t enumListToken(char16_t* token, char16_t* list, std::uint32_t capacity);
    std::int32_t enumFeatures(const char16_t* group, char16_t* list, std::uint32_t capacity);
    std::int32_t enumFeatureAttributes(std::uint32_t a, std::uint32_t b);
    std::int32_t charToWide(char16_t* destination, const char* source, std::uint32_t capacity);
    std::int32_t wideToChar(char* destination, const char16_t* source, std::uint32_t capacity);
    void endConfig();
    void endExport();

    // Keeps the hook entry and makes the request record for the converter.
    void installHook(dmc::Hook entry, void* converter);
    // The hook's answer for the setting, 0 without hook entry or record.
    std::uint16_t callHook(std::uint32_t settingId, void* translator, std::uint16_t direction,
                           std::uint32_t extra);

private:
    // Binds one entry by name: its plain entry address, or null.
    template <class Entry> Entry bind(const char* name) const;

    std::int16_t usable_ = 0;
    std::uint16_t module_ = 0;
    std::string modulePath_;
    std::unique_ptr<DMCHookRequest> hookRequest_;
    std::uint32_t converterReference_ = 0;
    dmc::Hook hook_ = nullptr;

    dmc::StartConfig startConfig_ = nullptr;
    dmc::StartExport startExport_ = nullptr;
    dmc::OneValue setListSeparator_ = nullptr;
    dmc::OneValue setContextRelative_ = nullptr;
    dmc::SetContext setContext_ = nullptr;
    dmc::SetExport setExport_ = nullptr;
    dmc::TwoValues getOptionAttributes_ = nullptr;
    dmc::ThreeValues getNamedOptionAttribute_ = nullptr;
    dmc::GetNamedFeatureAttribute getNamedFeatureAttribute_ = nullptr;
    dmc::OneValue getListSeparator_ = nullptr;
    dmc::TwoValues getFeatureAttributes_ = nullptr;
    dmc::OneValue getContext_ = nullptr;
    dmc::Get get_ = nullptr;
    dmc::TwoValues getPRV_ = nullptr;
    dmc::TwoValues enumOptions_ = nullptr;
    dmc::TwoValues enumOptionAttributes_ = nullptr;
    dmc::EnumListToken enumListToken_ = nullptr;
    dmc::EnumFeatures enumFeatures_ = nullptr;
    dmc::TwoValues enumFeatureAttributes_ = nullptr;
    dmc::CharToWide charToWide_ = nullptr;
    dmc::WideToChar wideToChar_ = nullptr;
    dmc::End endConfig_ = nullptr;
    dmc::End endExport_ = nullptr;
};
