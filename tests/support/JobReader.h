// The job reader on a whole job: the bytes go to a file of the test's temporary directory, named
// apart for each process and call so that tests running side by side never share one, and the
// reader checks them; a malformed job fails the test. Without the reader (PD_PXLDUMP not
// defined for the test binary) nothing is checked.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

inline void expectWellFormedJob([[maybe_unused]] const void* bytes,
                                [[maybe_unused]] std::size_t count,
                                [[maybe_unused]] const std::string& fileName) {
#ifdef PD_PXLDUMP
    static int calls = 0;
    const std::string file = testing::TempDir() + std::to_string(getpid()) + "-" +
                             std::to_string(++calls) + "-" + fileName;
    std::ofstream(file, std::ios::binary)
        .write(static_cast<const char*>(bytes), static_cast<std::streamsize>(count));
    const std::string command = std::string(PD_PXLDUMP) + " --check " + file + " > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << "the job reader finds problems in " << file;
    std::remove(file.c_str());
#endif
}

inline void expectWellFormedJob(const std::string& bytes, const std::string& fileName) {
    expectWellFormedJob(bytes.data(), bytes.size(), fileName);
}
