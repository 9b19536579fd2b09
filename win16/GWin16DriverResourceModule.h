#pragma once

#include "platform/win16/Modules.h"
#include "win16/GWin16Driver.h"

#include <string>

// The resource module that the printer configuration names, freed at the end of its scope.
class GWin16Driver::ResourceModule {
public:
    static constexpr int kMaxLength = 256;

    explicit ResourceModule(const std::string& name) : handle_(platform::LoadLibrary(name)) {}
    ~ResourceModule() {
        if (loaded()) {
            platform::FreeLibrary(handle_);
        }
    }
    ResourceModule(const ResourceModule&) = delete;
    ResourceModule& operator=(const ResourceModule&) = delete;

    bool loaded() const { return handle_ > GWin16Driver::kModuleLoadLimit; }
    HANDLE16 handle() const { return handle_; }
    // The string with the id, at most 256 characters; false when there is none.
    bool name(std::int32_t id, std::string& text) const {
        char buffer[kMaxLength + 1] = {};
        const int length =
            platform::LoadString(handle_, static_cast<UINT>(id), buffer, sizeof buffer);
        text.assign(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
        return length > 0;
    }

private:
    HANDLE16 handle_;
};
