#include "platform/win16/Spooler.h"

#include "platform/kit/KitWriteFault.h"
#include "platform/win16/PlatformEnvironment.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <system_error>
#include <unistd.h>

namespace platform {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OpenFile = std::unique_ptr<std::FILE, FileCloser>;

struct SpoolerState {
    std::vector<SpoolJob> jobs;
    // The open jobs' files, by handle - 1: each stays open for appending from the job's first
    // write to its close, instead of being opened and closed for every write.
    std::vector<OpenFile> files;
    std::vector<std::string> log;
    std::array<std::optional<std::int16_t>, 6> answers;
    std::optional<UINT16> writeLimit;
    std::optional<std::filesystem::path> directory;
    bool recording = false;
};

SpoolerState& state() {
    static SpoolerState spooler;
    return spooler;
}

void note(const char* call, const std::string& arguments) {
    if (state().recording) {
        state().log.push_back(std::string(call) + " " + arguments);
    }
}

OpenFile& fileSlot(HPJOB job) {
    std::vector<OpenFile>& files = state().files;
    const auto index = static_cast<std::size_t>(job) - 1;
    if (files.size() <= index) {
        files.resize(index + 1);
    }
    return files[index];
}

void closeFile(HPJOB job) {
    fileSlot(job).reset();
}

// Appends the bytes to the job's file, flushed before the call returns; on failure the file is
// closed and cut back to what it held.
bool append(HPJOB handle, SpoolJob& job, const void* data, std::size_t count) {
    OpenFile& slot = fileSlot(handle);
    if (!slot) {
        slot.reset(std::fopen(job.file.c_str(), "ab"));
        if (!slot) {
            return false;
        }
    }
    const bool written =
        kitWriteAllowed(KitFileKind::Spool) && std::fwrite(data, 1, count, slot.get()) == count;
    if (written && std::fflush(slot.get()) == 0) {
        return true;
    }
    closeFile(handle);
    std::error_code error;
    std::filesystem::resize_file(job.file, job.size, error);
    return false;
}

std::optional<std::int16_t> answerFor(SpoolCall call) {
    return state().answers[static_cast<std::size_t>(call)];
}

// The job of an open handle, or null.
SpoolJob* openJob(HPJOB job) {
    SpoolerState& s = state();
    if (job < 1 || static_cast<std::size_t>(job) > s.jobs.size()) {
        return nullptr;
    }
    SpoolJob& found = s.jobs[static_cast<std::size_t>(job) - 1];
    return found.closed || found.deleted ? nullptr : &found;
}

std::string text(const char* value) {
    return value != nullptr ? value : "";
}

// Highest job file number the folder is searched for.
constexpr int kMaxJobFileNumber = 0x7FFF;

// The spooled name of a job's data file: "~SPL<n>.TMP" becomes "SPL<n>.PRN".
std::filesystem::path spooledName(const std::filesystem::path& dataFile) {
    return dataFile.parent_path() / (dataFile.stem().string().substr(1) + ".PRN");
}

// A new, empty data file "~SPL<n>.TMP" in the folder, n the lowest number that neither an open
// nor a spooled job there has. The file is made exclusively, so that programs spooling into one
// folder at once never share a job file; nothing when none can be made.
std::optional<std::filesystem::path> newJobFile(const std::filesystem::path& folder) {
    for (int number = 1; number <= kMaxJobFileNumber; ++number) {
        const std::filesystem::path file = folder / ("~SPL" + std::to_string(number) + ".TMP");
        const int made = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (made < 0) {
            if (errno == EEXIST) {
                continue;
            }
            return std::nullopt;
        }
        ::close(made);
        // A spooled job of that number that nobody has taken yet keeps its number: the data
        // file is made before the look, so a job closed meanwhile is seen.
        std::error_code error;
        if (!std::filesystem::exists(spooledName(file), error) && !error) {
            return file;
        }
        std::filesystem::remove(file, error);
    }
    return std::nullopt;
}

} // namespace

HPJOB OpenJob(const char* port, const char* title, HANDLE16 deviceContext) {
    note("OpenJob", text(port) + " " + text(title));
    if (auto answer = answerFor(SpoolCall::OpenJob)) {
        return *answer;
    }
    SpoolerState& s = state();
    if (s.jobs.size() >= 0x7FFF) {
        return SP_OUTOFMEMORY;
    }
    const auto handle = static_cast<HPJOB>(s.jobs.size() + 1);
    std::error_code error;
    std::filesystem::create_directories(spoolDirectory(), error);
    SpoolJob job;
    job.port = text(port);
    job.title = text(title);
    job.deviceContext = deviceContext;
    const std::optional<std::filesystem::path> file = newJobFile(spoolDirectory());
    if (!file) {
        return SP_OUTOFDISK;
    }
    job.file = *file;
    s.jobs.push_back(std::move(job));
    return handle;
}

std::int16_t StartSpoolPage(HPJOB job) {
    note("StartSpoolPage", std::to_string(job));
    if (auto answer = answerFor(SpoolCall::StartSpoolPage)) {
        return *answer;
    }
    SpoolJob* found = openJob(job);
    if (found == nullptr) {
        return SP_ERROR;
    }
    if (state().recording) {
        found->pages.emplace_back(found->size, found->size);
    }
    ++found->pageCount;
    return 1;
}

std::int16_t EndSpoolPage(HPJOB job) {
    note("EndSpoolPage", std::to_string(job));
    if (auto answer = answerFor(SpoolCall::EndSpoolPage)) {
        return *answer;
    }
    SpoolJob* found = openJob(job);
    if (found == nullptr || found->pageCount == 0) {
        return SP_ERROR;
    }
    if (state().recording) {
        found->pages.back().second = found->size;
    }
    return 1;
}

std::int16_t WriteSpool(HPJOB job, const void* data, UINT16 length) {
    note("WriteSpool", std::to_string(job) + " " + std::to_string(length));
    if (auto answer = answerFor(SpoolCall::WriteSpool)) {
        return *answer;
    }
    SpoolJob* found = openJob(job);
    if (found == nullptr || (data == nullptr && length != 0)) {
        return SP_ERROR;
    }
    UINT16 taken = length;
    if (state().writeLimit && *state().writeLimit < taken) {
        taken = *state().writeLimit;
    }
    taken = static_cast<UINT16>(taken > 0x7FFF ? 0x7FFF : taken);
    if (taken > 0 && !append(job, *found, data, taken)) {
        return SP_OUTOFDISK;
    }
    found->size += taken;
    return static_cast<std::int16_t>(taken);
}

std::int16_t CloseJob(HPJOB job) {
    note("CloseJob", std::to_string(job));
    if (auto answer = answerFor(SpoolCall::CloseJob)) {
        return *answer;
    }
    SpoolJob* found = openJob(job);
    if (found == nullptr) {
        return SP_ERROR;
    }
    closeFile(job);
    const std::filesystem::path spooled = spooledName(found->file);
    std::error_code error;
    std::filesystem::rename(found->file, spooled, error);
    if (error) {
        return SP_OUTOFDISK;
    }
    found->file = spooled;
    found->closed = true;
    return 1;
}

std::int16_t DeleteJob(HPJOB job, std::int16_t /*flags*/) {
    note("DeleteJob", std::to_string(job));
    if (auto answer = answerFor(SpoolCall::DeleteJob)) {
        return *answer;
    }
    SpoolJob* found = openJob(job);
    if (found == nullptr) {
        return SP_ERROR;
    }
    closeFile(job);
    std::error_code error;
    std::filesystem::remove(found->file, error);
    found->deleted = true;
    return 1;
}

void setSpoolAnswer(SpoolCall call, std::optional<std::int16_t> answer) {
    state().answers[static_cast<std::size_t>(call)] = answer;
}

void setWriteSpoolLimit(std::optional<UINT16> limit) {
    state().writeLimit = limit;
}

void setSpoolDirectory(const std::filesystem::path& directory) {
    state().directory = directory;
}

std::filesystem::path spoolDirectory() {
    return state().directory ? *state().directory : dataDirectory() / "spool";
}

const std::vector<SpoolJob>& spoolJobs() {
    return state().jobs;
}

const std::vector<std::string>& spoolLog() {
    return state().log;
}

void recordSpoolCalls(bool on) {
    state().recording = on;
    if (!on) {
        state().log = {};
    }
}

void resetSpooler() {
    state() = SpoolerState{};
}

} // namespace platform
