/*
 * Prepares the folder the platform keeps its data in and publishes its path through an environment
 * variable. A kept folder is created, checked and locked, in that order; a temporary one gets a
 * fresh name and needs no lock. path_ is set after these steps succeed, so an empty path tells the
 * caller to read problem_.
 */
#include "host/DataDirectory.h"

#include "host/Interruption.h"
#include "platform/win16/PlatformEnvironment.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// How often a run waiting for its folder looks again.
constexpr std::chrono::milliseconds kLockPoll{20};

} // namespace

DataDirectory::DataDirectory(const fs::path& kept) {
    std::error_code error;
    if (!kept.empty()) {
        fs::create_directories(kept, error);
        if (error || !fs::is_directory(kept, error)) {
            problem_ = "cannot make the data directory " + kept.string() + " (" +
                       (error ? error.message() : "not a folder") + ")";
            return;
        }
        // The platform writes the registry, the profiles and the job files below it.
        for (const fs::path& folder : {kept, kept / "spool"}) {
            // A missing spool folder is no error here. Creating files in a folder needs both the
            // write and the search permission.
            if (fs::exists(folder, error) && access(folder.c_str(), W_OK | X_OK) != 0) {
                problem_ = "the data directory's folder " + folder.string() + " is not writable (" +
                           std::strerror(errno) + ")";
                return;
            }
        }
        if (!lock(kept)) {
            return;
        }
        path_ = kept;
    } else {
        const fs::path temporary = fs::temp_directory_path(error);
        std::string pattern = (temporary / "printhost-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so pattern holds the real name
        // afterwards.
        if (error || mkdtemp(pattern.data()) == nullptr) {
            // When the lookup of the temporary folder fails, its path is empty, so the message
            // names TMPDIR's value if there is one.
            const char* named = std::getenv("TMPDIR");
            problem_ = "cannot make a temporary data directory in " +
                       (named != nullptr ? std::string(named) : temporary.string()) + " (" +
                       (error ? error.message() : std::strerror(errno)) +
                       "); set TMPDIR to a writable folder, or give --state DIR";
            return;
        }
        path_ = pattern;
        temporary_ = true;
    }
    // Replaces any value already set, for the whole process.
    setenv(platform::kDataDirectoryVariable, path_.c_str(), 1);
}

DataDirectory::~DataDirectory() {
    if (temporary_) {
        // The error code keeps a failed removal from throwing out of the destructor.
        std::error_code error;
        fs::remove_all(path_, error);
    }
    if (lock_ >= 0) {
        ::close(lock_);
    }
}

bool DataDirectory::lock(const fs::path& kept) {
    // Close-on-exec keeps a program started later from inheriting the descriptor and holding the
    // lock after this run ends.
    lock_ = ::open(kept.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock_ < 0) {
        problem_ =
            "cannot open the data directory " + kept.string() + " (" + std::strerror(errno) + ")";
        return false;
    }
    bool said = false;
    // The lock is tried without blocking, so that a caught signal is noticed between two tries,
    // about 20 ms apart.
    while (::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            problem_ = "cannot lock the data directory " + kept.string() + " (" +
                       std::strerror(errno) + ")";
            return false;
        }
        if (interruptingSignal() != 0) {
            problem_ = "interrupted while waiting for the data directory " + kept.string();
            return false;
        }
        if (!said) {
            std::fprintf(stderr,
                         "printhost: the data directory %s is in use by another run; waiting "
                         "for it\n",
                         kept.c_str());
            said = true;
        }
        std::this_thread::sleep_for(kLockPoll);
    }
    return true;
}
