// The driver library as the graphics interface sees it: a module loaded at run time whose
// exported entry points are looked up by name.
#pragma once

#include <string>
#include <vector>

class DriverLibrary {
public:
    DriverLibrary() = default;
    DriverLibrary(const DriverLibrary&) = delete;
    DriverLibrary& operator=(const DriverLibrary&) = delete;
    ~DriverLibrary();

    // Loads the library at path; false (with error() set) when it cannot be loaded.
    bool load(const std::string& path);
    const std::string& error() const { return error_; }

    // The address of an exported entry point, or null when the library does not export it.
    void* entry(const char* name) const;

    // The names among `names` that the library does not export.
    std::vector<std::string> missing(const std::vector<std::string>& names) const;

private:
    void* handle_ = nullptr;
    std::string error_;
};
