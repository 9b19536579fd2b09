/*
 * Keeps the run's registry and scratch directory in function-local statics, made on first use and
 * still alive after the call returns.
 */
#include "fuzz/support/FuzzSetup.h"

#include <cstdlib>
#include <string>

#include "platform/win16/PlatformDiagnostics.h"
#include "platform/win16/PlatformEnvironment.h"

namespace fuzz {

void setUp(std::initializer_list<std::span<const KitClassRow>> rows) {
    platform::setDiagnosticSink([](const std::string&) {});
    // A second call adds its rows to this same registry.
    static KitClassRegistry registry;
    for (std::span<const KitClassRow> some : rows) {
        registry.addRows(some);
    }
    KitClassRegistry::setActive(&registry);
}

const std::filesystem::path& scratchDirectory() {
    static const std::filesystem::path directory = [] {
        std::string name = (std::filesystem::temp_directory_path() / "pd-fuzz-XXXXXX").string();
        // Replaces the six X's in place, so name then holds the real path.
        if (mkdtemp(name.data()) == nullptr) {
            std::abort();
        }
        return std::filesystem::path(name);
    }();
    // Registered once the path is made, so that it runs before the path is destroyed.
    static const bool removedAtExit = [] {
        std::atexit([] {
            std::error_code error;
            // With error passed, a failed removal does not throw out of the exit handler.
            std::filesystem::remove_all(directory, error);
        });
        return true;
    }();
    (void)removedAtExit;
    return directory;
}

void useScratchDataDirectory() {
    // The 1 overwrites a value inherited from the environment.
    setenv(platform::kDataDirectoryVariable, scratchDirectory().c_str(), 1);
}

} // namespace fuzz
