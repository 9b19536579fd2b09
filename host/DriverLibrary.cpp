#include "host/DriverLibrary.h"

#include <dlfcn.h>

DriverLibrary::~DriverLibrary() {
    if (handle_ != nullptr) {
        dlclose(handle_);
    }
}

bool DriverLibrary::load(const std::string& path) {
    // RTLD_NOW binds undefined function references here, so an unresolved one fails the load
    // instead of a later call.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* why = dlerror();
        error_ = why != nullptr ? why : "cannot load " + path;
        return false;
    }
    return true;
}

void* DriverLibrary::entry(const char* name) const {
    if (auto found = standIns_.find(name); found != standIns_.end()) {
        return found->second;
    }
    return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

std::vector<std::string> DriverLibrary::missing(const std::vector<std::string>& names) const {
    std::vector<std::string> absent;
    for (const std::string& name : names) {
        if (entry(name.c_str()) == nullptr) {
            absent.push_back(name);
        }
    }
    return absent;
}
