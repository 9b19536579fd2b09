#include "platform/win16/HostFolderIndex.h"

#include "tests/support/PlatformTest.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

using platform::HostFolderIndex;

namespace {

using HostFolderIndexTest = PlatformTest;

// Entries made, renamed and removed after the folder was read are seen, as is a folder made
// anew at the same place. With notices the folder is read once; without, again whenever its
// change time moved (here set back by the test, so that it counts as settled).
TEST_F(HostFolderIndexTest, SeesEveryChangeOfAFolderReadBefore) {
    for (const bool notices : {true, false}) {
        SCOPED_TRACE(notices ? "notices" : "change times");
        const std::filesystem::path folder = home() / (notices ? "watched" : "unwatched");
        std::filesystem::create_directories(folder);
        HostFolderIndex index(notices);
        auto stamp = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
        const auto changed = [&] {
            if (!notices) {
                std::filesystem::last_write_time(folder, stamp += std::chrono::seconds(1));
            }
        };
        changed();
        const auto find = [&] { return index.find(folder, "WIN.INI"); };
        EXPECT_EQ(find(), std::nullopt);
        EXPECT_EQ(find(), std::nullopt);
        EXPECT_EQ(index.readings(), 1u) << "an unchanged folder is not read again";
        std::ofstream(folder / "win.ini") << "x";
        changed();
        EXPECT_EQ(find(), "win.ini");
        std::filesystem::rename(folder / "win.ini", folder / "Win.Ini");
        changed();
        EXPECT_EQ(find(), "Win.Ini");
        std::ofstream(folder / "WIN.ini") << "x";
        std::filesystem::remove(folder / "Win.Ini");
        changed();
        EXPECT_EQ(find(), "WIN.ini") << "the other entry of the same name";
        for (int i = 0; i < 20; ++i) {
            const std::string name = "job" + std::to_string(i) + ".tmp";
            std::ofstream(folder / name) << "x";
            changed();
            EXPECT_EQ(index.find(folder, "JOB" + std::to_string(i) + ".TMP"), name);
        }
        std::filesystem::remove(folder / "WIN.ini");
        changed();
        EXPECT_EQ(find(), std::nullopt);
        EXPECT_EQ(index.readings(), notices ? 1u : 25u);

        std::filesystem::remove_all(folder);
        EXPECT_EQ(find(), std::nullopt) << "no folder";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "Win.INI") << "x";
        changed();
        EXPECT_EQ(find(), "Win.INI") << "a new folder at the same place";
    }
}

// When the host drops notices because too many queued up, the folders are read again: the
// entries whose notices were lost are found.
TEST_F(HostFolderIndexTest, LostNoticesHaveTheFoldersReadAgain) {
    std::size_t queued = 0;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queued;
    if (queued == 0 || queued > 100000) {
        GTEST_SKIP() << "the host's notice queue holds " << queued << " notices";
    }
    const std::filesystem::path folder = home() / "busy";
    std::filesystem::create_directories(folder);
    HostFolderIndex index(true);
    EXPECT_EQ(index.find(folder, "F0"), std::nullopt);
    const std::size_t files = queued + 64;
    for (std::size_t i = 0; i < files; ++i) {
        std::ofstream(folder / ("f" + std::to_string(i))) << "x";
    }
    EXPECT_EQ(index.find(folder, "F" + std::to_string(files - 1)), "f" + std::to_string(files - 1));
    EXPECT_EQ(index.find(folder, "F0"), "f0");
    EXPECT_EQ(index.readings(), 2u);
}

// A forked child shares the notices' queue with its parent: it must leave them to the parent.
TEST_F(HostFolderIndexTest, AForkedChildLeavesTheNoticesToItsParent) {
    const std::filesystem::path folder = home() / "shared";
    std::filesystem::create_directories(folder);
    HostFolderIndex index;
    EXPECT_EQ(index.find(folder, "WIN.INI"), std::nullopt);
    std::ofstream(folder / "win.ini") << "x";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        _exit(index.find(folder, "WIN.INI") == "win.ini" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(index.find(folder, "WIN.INI"), "win.ini");
}

} // namespace
