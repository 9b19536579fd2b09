// The driver library as the graphics interface sees it: a module loaded at run time whose
// exported entry points are looked up by name.
#pragma once

#include <map>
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

    // The address of an exported entry point, or null when the library does not export it; a
    // stand-in given for the name comes in its place.
    void* entry(const char* name) const;
    // Tests watch the calls of an entry point through a stand-in that passes them on.
    void standIn(const std::string& name, void* address) { standIns_[name] = address; }

    // The names among `names` that the library does not export.
    std::vector<std::string> missing(const std::vector<std::string>& names) const;

private:
    void* handle_ = nullptr;
    std::map<std::string, void*> standIns_;
    std::string error_;
};
