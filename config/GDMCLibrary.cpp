/*
 * Loads the configuration library at run time, looks up its entries by name and wraps each one in
 * a method that does nothing or gives 0 when the entry is not bound. Calls that fill a text buffer
 * also go through a helper that ends the buffer with 0. A separate hook lets a converter be called
 * back for a setting: installHook must come before callHook, which passes objects as far
 * references in a request block. The constructor acquires the module and the destructor releases
 * it together with the converter's reference.
 */
#include "config/GDMCLibrary.h"

#include "driver/GOSServicesFactory.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/Modules.h"
#include "platform/win16/WindowFunctions.h"

namespace {

// Ends a filled buffer with 0 again, so that no comparison runs past it.
template <class Unit> void terminate(Unit* buffer, std::uint32_t capacity) {
    // With a capacity of 0, capacity - 1 would wrap to the largest unsigned value, so such a
    // buffer is left alone. With 128 the last unit, index 127, is cleared, which leaves at most
    // 127 characters.
    if (buffer != nullptr && capacity > 0) {
        buffer[capacity - 1] = 0;
    }
}

// Forwards a call that fills the buffer through a bound entry and ends the buffer again; 0
// when the entry is not bound.
template <class Entry, class Unit, class Call>
std::int32_t forwardFilling(Entry entry, Unit* buffer, std::uint32_t capacity, Call call) {
    // The callable uses the entry without checking it, so this test must come before call().
    if (entry == nullptr) {
        return 0;
    }
    // The result is kept before the buffer is ended and is returned as the library gave it, even
    // if the last unit was overwritten.
    const std::int32_t result = call();
    terminate(buffer, capacity);
    return result;
}

} // namespace

// Compares unit by unit and respects case; a null pointer counts as empty text, so null equals
// u"". For "ON" and "ONE" the terminating 0 meets E, the loop stops and the answer is 0, so
// neither text is read past its end.
std::int16_t wideEquals(const char16_t* a, const char16_t* b) {
    const char16_t empty = 0;
    a = a != nullptr ? a : &empty;
    b = b != nullptr ? b : &empty;
    for (; *a == *b; ++a, ++b) {
        if (*a == 0) {
            return 1;
        }
    }
    return 0;
}

// Needs module_ to be set. The cast is unchecked: Entry must match the export's real signature, or
// the call through it goes wrong. A name that is not exported gives null, which the wrappers test.
template <class Entry> Entry GDMCLibrary::bind(const char* name) const {
    const platform::ModuleExport* found = platform::GetProcAddress(module_, name);
    return found != nullptr ? reinterpret_cast<Entry>(found->entry) : nullptr;
}

GDMCLibrary::GDMCLibrary() {
    GOSServicesFactory* factory = GOSServicesFactory::instance();
    const std::string directory = factory != nullptr ? factory->moduleDirectory() : std::string();
    const std::string registration = "regsvr32 /s " + directory + "\\" + dmc::kCompanionFileName;
    platform::WinExec(registration.c_str(), platform::SW_SHOW);
    modulePath_ = directory + "\\" + dmc::kLibraryFileName;
    const HANDLE16 module = platform::LoadLibrary(modulePath_);
    // A value below HINSTANCE_ERROR is an error code, not a handle. Leaving before it is stored
    // keeps the destructor from freeing it as a module.
    if (module < platform::HINSTANCE_ERROR) {
        return;
    }
    module_ = module;
    startConfig_ = bind<dmc::StartConfig>("DMCStartConfig");
    startExport_ = bind<dmc::StartExport>("DMCStartExport");
    setListSeparator_ = bind<dmc::OneValue>("DMCSetListSeparator");
    setContextRelative_ = bind<dmc::OneValue>("DMCSetContextRelative");
    setContext_ = bind<dmc::SetContext>("DMCSetContext");
    setExport_ = bind<dmc::SetExport>("DMCSetExport");
    getOptionAttributes_ = bind<dmc::TwoValues>("DMCGetOptionAttributes");
    getNamedOptionAttribute_ = bind<dmc::ThreeValues>("DMCGetNamedOptionAttribute");
    getNamedFeatureAttribute_ = bind<dmc::GetNamedFeatureAttribute>("DMCGetNamedFeatureAttribute");
    getListSeparator_ = bind<dmc::OneValue>("DMCGetListSeparator");
    getFeatureAttributes_ = bind<dmc::TwoValues>("DMCGetFeatureAttributes");
    getContext_ = bind<dmc::OneValue>("DMCGetContext");
    get_ = bind<dmc::Get>("DMCGet");
    getPRV_ = bind<dmc::TwoValues>("DMCGetPRV");
    enumOptions_ = bind<dmc::TwoValues>("DMCEnumOptions");
    enumOptionAttributes_ = bind<dmc::TwoValues>("DMCEnumOptionAttributes");
    enumListToken_ = bind<dmc::EnumListToken>("DMCEnumListToken");
    enumFeatures_ = bind<dmc::EnumFeatures>("DMCEnumFeatures");
    enumFeatureAttributes_ = bind<dmc::TwoValues>("DMCEnumFeatureAttributes");
    endConfig_ = bind<dmc::End>("DMCEndConfig");
    endExport_ = bind<dmc::End>("DMCEndExport");
    charToWide_ = bind<dmc::CharToWide>("DMCCharToWide");
    wideToChar_ = bind<dmc::WideToChar>("DMCWideToChar");
    // One entry that is not found is enough to make the library unusable as a whole, although the
    // wrappers test only their own pointer. A new entry must be added both to the lookups above
    // and to this condition.
    const bool all = startConfig_ && startExport_ && setListSeparator_ && setContextRelative_ &&
                     setContext_ && setExport_ && getOptionAttributes_ &&
                     getNamedOptionAttribute_ && getNamedFeatureAttribute_ && getListSeparator_ &&
                     getFeatureAttributes_ && getContext_ && get_ && getPRV_ && enumOptions_ &&
                     enumOptionAttributes_ && enumListToken_ && enumFeatures_ &&
                     enumFeatureAttributes_ && endConfig_ && endExport_ && charToWide_ &&
                     wideToChar_;
    usable_ = all ? 1 : 0;
}

// Does not call endConfig or endExport; a session that was started has to be ended by the caller
// while the module is still loaded.
GDMCLibrary::~GDMCLibrary() {
    if (module_ != 0) {
        platform::FreeLibrary(module_);
    }
    if (converterReference_ != 0) {
        platform::FarReferenceTable::global().remove(converterReference_);
    }
}

// A 0 may come from the library or mean that the entry is not bound; the caller cannot tell them
// apart from the result.
std::int16_t GDMCLibrary::startConfig(const char16_t* printer, std::uint32_t printerKind,
                                      const char16_t* client, std::uint32_t reserved) {
    return startConfig_ ? startConfig_(printer, printerKind, client, reserved) : 0;
}

std::int16_t GDMCLibrary::startExport(const char* printer, const char16_t* client,
                                      std::uint32_t reserved) {
    // The entry is looked up again on each call and replaces the one from the constructor, while
    // usable_ keeps its earlier value. Unlike startConfig, the printer name is narrow text here.
    startExport_ = bind<dmc::StartExport>("DMCStartExport");
    return startExport_ ? startExport_(printer, client, reserved) : 0;
}

std::int32_t GDMCLibrary::setListSeparator(std::uint32_t value) {
    return setListSeparator_ ? setListSeparator_(value) : 0;
}

std::int32_t GDMCLibrary::setContextRelative(std::uint32_t value) {
    return setContextRelative_ ? setContextRelative_(value) : 0;
}

std::int32_t GDMCLibrary::setContext(const char16_t* path) {
    return setContext_ ? setContext_(path) : 0;
}

std::int32_t GDMCLibrary::setExport(const char16_t* path, const char16_t* value) {
    return setExport_ ? setExport_(path, value) : 0;
}

std::int32_t GDMCLibrary::getOptionAttributes(std::uint32_t a, std::uint32_t b) {
    return getOptionAttributes_ ? getOptionAttributes_(a, b) : 0;
}

std::int32_t GDMCLibrary::getNamedOptionAttribute(std::uint32_t a, std::uint32_t b,
                                                  std::uint32_t c) {
    return getNamedOptionAttribute_ ? getNamedOptionAttribute_(a, b, c) : 0;
}

std::int32_t GDMCLibrary::getNamedFeatureAttribute(const char16_t* path, const char16_t* name,
                                                   char16_t* buffer, std::uint32_t capacity) {
    return forwardFilling(getNamedFeatureAttribute_, buffer, capacity,
                          [&] { return getNamedFeatureAttribute_(path, name, buffer, capacity); });
}

std::int32_t GDMCLibrary::getListSeparator(std::uint32_t value) {
    return getListSeparator_ ? getListSeparator_(value) : 0;
}

std::int32_t GDMCLibrary::getFeatureAttributes(std::uint32_t a, std::uint32_t b) {
    return getFeatureAttributes_ ? getFeatureAttributes_(a, b) : 0;
}

std::int32_t GDMCLibrary::getContext(std::uint32_t value) {
    return getContext_ ? getContext_(value) : 0;
}

std::int32_t GDMCLibrary::get(const char16_t* option, char16_t* buffer, std::uint32_t capacity) {
    return forwardFilling(get_, buffer, capacity, [&] { return get_(option, buffer, capacity); });
}

std::int32_t GDMCLibrary::getPRV(std::uint32_t a, std::uint32_t b) {
    return getPRV_ ? getPRV_(a, b) : 0;
}

std::int32_t GDMCLibrary::enumOptions(std::uint32_t a, std::uint32_t b) {
    return enumOptions_ ? enumOptions_(a, b) : 0;
}

std::int32_t GDMCLibrary::enumOptionAttributes(std::uint32_t a, std::uint32_t b) {
    return enumOptionAttributes_ ? enumOptionAttributes_(a, b) : 0;
}

std::int32_t GDMCLibrary::enumListToken(char16_t* token, char16_t* list, std::uint32_t capacity) {
    // The capacity belongs to token, the buffer that gets ended, and not to list. The list is
    // passed on as writable text, so the caller should not hand over a constant.
    return forwardFilling(enumListToken_, token, capacity,
                          [&] { return enumListToken_(token, list, capacity); });
}

std::int32_t GDMCLibrary::enumFeatures(const char16_t* group, char16_t* list,
                                       std::uint32_t capacity) {
    return forwardFilling(enumFeatures_, list, capacity,
                          [&] { return enumFeatures_(group, list, capacity); });
}

std::int32_t GDMCLibrary::enumFeatureAttributes(std::uint32_t a, std::uint32_t b) {
    return enumFeatureAttributes_ ? enumFeatureAttributes_(a, b) : 0;
}

std::int32_t GDMCLibrary::charToWide(char16_t* destination, const char* source,
                                     std::uint32_t capacity) {
    // Capacity counts char16_t units, not bytes. For a buffer of 128 units, passing its 256 bytes
    // would put the closing 0 at index 255, beyond the end.
    return forwardFilling(charToWide_, destination, capacity,
                          [&] { return charToWide_(destination, source, capacity); });
}

std::int32_t GDMCLibrary::wideToChar(char* destination, const char16_t* source,
                                     std::uint32_t capacity) {
    return forwardFilling(wideToChar_, destination, capacity,
                          [&] { return wideToChar_(destination, source, capacity); });
}

// Without a bound entry this does nothing, so it may be called even if loading failed.
void GDMCLibrary::endConfig() {
    if (endConfig_) {
        endConfig_();
    }
}

void GDMCLibrary::endExport() {
    if (endExport_) {
        endExport_();
    }
}

void GDMCLibrary::installHook(dmc::Hook entry, void* converter) {
    hook_ = entry;
    // The previous converter's reference is removed first; otherwise it would stay in the global
    // table with nothing left to release it.
    if (converterReference_ != 0) {
        platform::FarReferenceTable::global().remove(converterReference_);
    }
    converterReference_ = platform::FarReferenceTable::global().add(
        converter, DMCHookRequest::kConverterReferenceKind);
    // The request is built around the converter's reference, so a new converter needs a new
    // request. The converter itself is not owned here.
    hookRequest_ = std::make_unique<DMCHookRequest>(converterReference_);
}

std::uint16_t GDMCLibrary::callHook(std::uint32_t settingId, void* translator,
                                    std::uint16_t direction, std::uint32_t extra) {
    // Without an installed hook the answer is 0, the same as a hook that returns 0.
    if (hook_ == nullptr || hookRequest_ == nullptr) {
        return 0;
    }
    platform::FarReferenceTable& table = platform::FarReferenceTable::global();
    // The translator's reference exists only for this one call. The hook must not keep it, because
    // it is removed as soon as the hook returns.
    const FARREF reference = table.add(translator, DMCHookRequest::kTranslatorReferenceKind);
    // The same request object is refilled for each call, so it must be filled before its bytes are
    // passed on, and a nested callHook would refill the one still in use.
    hookRequest_->fill(settingId, direction, extra, reference);
    const std::uint16_t answer = hook_(hookRequest_->bytes());
    table.remove(reference);
    return answer;
}
