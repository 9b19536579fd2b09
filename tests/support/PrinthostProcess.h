// printhost run as a user runs it, as a child process of the test: its arguments, variables
// added to its environment, its standard output and error streams in files. It may run beside
// others and be sent signals. PD_PRINTHOST names the program. The fixture gives each test a
// folder of its own for the runs' files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

class PrinthostProcess {
public:
    // Starts printhost; its error stream goes to `errors`, its output to `output`.
    PrinthostProcess(std::vector<std::string> arguments, std::filesystem::path errors,
                     const std::vector<std::string>& environment = {},
                     const std::filesystem::path& output = "/dev/null")
        : errors_(std::move(errors)) {
        arguments.insert(arguments.begin(), PD_PRINTHOST);
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        std::vector<std::string> variables = environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            variables.emplace_back(*entry);
        }
        std::vector<char*> envp;
        for (std::string& variable : variables) {
            envp.push_back(variable.data());
        }
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, errors_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        if (posix_spawn(&child_, PD_PRINTHOST, &actions, nullptr, argv.data(), envp.data()) != 0) {
            child_ = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    ~PrinthostProcess() {
        if (child_ != 0) {
            kill(child_, SIGKILL);
            wait();
        }
    }
    PrinthostProcess(const PrinthostProcess&) = delete;
    PrinthostProcess& operator=(const PrinthostProcess&) = delete;

    void signal(int number) const {
        if (child_ != 0) {
            kill(child_, number);
        }
    }
    // Waits for its end: the exit status, -1 when it did not start or did not exit (a signal
    // ended it).
    int wait() {
        if (child_ != 0) {
            int status = 0;
            rusage usage{};
            wait4(child_, &status, 0, &usage);
            child_ = 0;
            peakKilobytes_ = usage.ru_maxrss;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return status_;
    }
    // Its largest resident size once it has ended.
    long peakKilobytes() const { return peakKilobytes_; }
    // What it wrote to its error stream so far.
    std::string errors() const {
        std::ifstream in(errors_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

private:
    std::filesystem::path errors_;
    pid_t child_ = 0;
    int status_ = -1;
    long peakKilobytes_ = 0;
};

class PrinthostFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pd-printhost-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        std::error_code error;
        std::filesystem::remove_all(root_, error);
    }

    static std::string contents(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The names in the folder, sorted.
    static std::vector<std::string> entries(const std::filesystem::path& folder) {
        std::vector<std::string> names;
        std::error_code error;
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            names.push_back(it->path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path root_;
};
