// The platform's data directory of one printhost run (registry, profiles, spool), temporary
// unless the caller keeps one; the platform finds it through its environment variable.
//
// A kept folder is the run's alone while it lasts: a run that finds it in use by another run
// waits for it (and says so), so that runs on one folder take turns and none loses or mixes
// another's registry, profiles, model data or jobs. The lock is the folder's own (flock), so a
// run that ends in any way frees it and nothing is left in the folder.
#pragma once

#include <filesystem>
#include <string>

class DataDirectory {
public:
    // A folder that cannot be made, or a wait for it that a caught signal ends, leaves the path
    // empty, with the reason in problem().
    explicit DataDirectory(const std::filesystem::path& kept);
    ~DataDirectory();
    DataDirectory(const DataDirectory&) = delete;
    DataDirectory& operator=(const DataDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    const std::string& problem() const { return problem_; }

private:
    // Takes the kept folder for this run, waiting while another run has it; false with the
    // reason in problem() when it cannot.
    bool lock(const std::filesystem::path& kept);

    std::filesystem::path path_;
    std::string problem_;
    bool temporary_ = false;
    int lock_ = -1;
};
