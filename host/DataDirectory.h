// The platform's data directory of one printhost run (registry, profiles, spool), temporary
// unless the caller keeps one; the platform finds it through its environment variable.
#pragma once

#include <filesystem>
#include <string>

class DataDirectory {
public:
    // A folder that cannot be made leaves the path empty, with the reason in problem().
    explicit DataDirectory(const std::filesystem::path& kept);
    ~DataDirectory();
    DataDirectory(const DataDirectory&) = delete;
    DataDirectory& operator=(const DataDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    const std::string& problem() const { return problem_; }
    std::filesystem::path spool() const { return path_ / "spool"; }

private:
    std::filesystem::path path_;
    std::string problem_;
    bool temporary_ = false;
};
