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

// The independent interpreter's check on a whole job (PD_PDLCHECK, where it is found): the job
// must give the pages with no error.
inline void expectInterpreterAccepts([[maybe_unused]] const std::string& bytes,
                                     [[maybe_unused]] const std::string& fileName,
                                     [[maybe_unused]] int pages) {
#ifdef PD_PDLCHECK
    static int calls = 0;
    const std::string file = testing::TempDir() + std::to_string(getpid()) + "-pdl-" +
                             std::to_string(++calls) + "-" + fileName;
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::string report;
    if (FILE* check = popen((std::string(PD_PDLCHECK) + " " + file + " 2>&1").c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, check) != nullptr) {
            report += line;
        }
        EXPECT_EQ(pclose(check), 0) << report;
    }
    EXPECT_NE(report.find(": " + std::to_string(pages) + " page(s), no error"), std::string::npos)
        << report;
    std::remove(file.c_str());
#endif
}
