/*
 * Checks that a file is replaced as a whole or not at all, using write faults raised on purpose.
 * The fixture makes a new folder with one file that holds "earlier"; a test writes through
 * KitReplacementFile, commits or not, then reads the target and lists the folder to see that no
 * temporary stayed behind. The faults belong to a file kind and not to one file object, so
 * TearDown clears them before the next test.
 */
#include "platform/kit/KitReplacementFile.h"

#include "platform/kit/KitWriteFault.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class KitReplacementFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so it needs a writable string, and folder_ is
        // taken from that string only afterwards.
        std::string pattern = (fs::temp_directory_path() / "pd-replace-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        target_ = folder_ / "data.txt";
        // The unnamed stream closes at the end of this statement, so the text is in the file
        // before a test opens it.
        std::ofstream(target_, std::ios::binary) << "earlier";
    }
    void TearDown() override {
        kitClearWriteFaults();
        // With an error code remove_all reports a failure instead of throwing out of TearDown.
        std::error_code error;
        fs::remove_all(folder_, error);
    }
    std::string target() const {
        std::ifstream in(target_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    fs::path folder_;
    fs::path target_;
};

TEST_F(KitReplacementFileTest, ACommittedFileReplacesTheTarget) {
    KitReplacementFile file(target_, KitFileKind::Profile);
    ASSERT_TRUE(file.isOpen());
    EXPECT_TRUE(file.write("new "));
    EXPECT_EQ(target(), "earlier") << "the target is untouched until the commit";
    EXPECT_TRUE(file.write("contents"));
    EXPECT_TRUE(file.commit());
    EXPECT_EQ(target(), "new contents");
    EXPECT_EQ(entries(), std::vector<std::string>{"data.txt"});
}

TEST_F(KitReplacementFileTest, AFailedWriteOrAMissingCommitLeavesTheTargetAndNoTemporary) {
    {
        // Counting starts at 1, so the first write passes and the second fails. The fault must
        // name the same kind as the file. The block ends before the checks so that the file object
        // is gone when the folder is listed.
        kitFailWritesFrom(KitFileKind::Registry, 2);
        KitReplacementFile file(target_, KitFileKind::Registry);
        EXPECT_TRUE(file.write("first"));
        EXPECT_FALSE(file.write("second"));
        EXPECT_FALSE(file.write("third")) << "a failed file takes nothing more";
        EXPECT_FALSE(file.commit());
    }
    EXPECT_EQ(target(), "earlier");
    EXPECT_EQ(entries(), std::vector<std::string>{"data.txt"});
    {
        KitReplacementFile file(target_, KitFileKind::Profile);
        // The write itself succeeds; leaving the block without a commit is what drops it.
        EXPECT_TRUE(file.write("dropped"));
    }
    EXPECT_EQ(target(), "earlier");
    EXPECT_EQ(entries(), std::vector<std::string>{"data.txt"});
}

TEST_F(KitReplacementFileTest, ATargetInAMissingFolderCannotBeWritten) {
    KitReplacementFile file(folder_ / "missing" / "data.txt", KitFileKind::Profile);
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(file.write("x"));
    EXPECT_FALSE(file.commit());
}

TEST(KitWriteFault, TheKthWriteOfAKindAndEveryLaterOneFail) {
    // With 3, calls 1 and 2 pass and calls 3, 4 and 5 fail: the fault stays until it is cleared
    // instead of striking once.
    kitFailWritesFrom(KitFileKind::Spool, 3);
    std::vector<bool> allowed;
    for (int i = 0; i < 5; ++i) {
        allowed.push_back(kitWriteAllowed(KitFileKind::Spool));
    }
    EXPECT_EQ(allowed, (std::vector<bool>{true, true, false, false, false}));
    EXPECT_TRUE(kitWriteAllowed(KitFileKind::Record)) << "other kinds still write";
    kitClearWriteFaults();
    EXPECT_TRUE(kitWriteAllowed(KitFileKind::Spool));
}

} // namespace
