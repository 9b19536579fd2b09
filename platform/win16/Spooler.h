// The graphics interface's spool functions. A job is a data file in the spool directory while
// it is open ("~SPL<n>.TMP"); CloseJob hands it to the spooler (the file becomes "SPL<n>.PRN"),
// DeleteJob removes it. Pages are recorded as byte offsets into the job. The file number n is
// the lowest that no open or spooled job in the directory has, this program's or another's
// (the handles count this program's jobs alone).
//
// Tests can make any function answer a chosen code and let WriteSpool accept fewer bytes. A
// write that does not reach the file (a full disk) answers SP_OUTOFDISK and leaves the file as
// it was.
#pragma once

#include "platform/win16/Win16Types.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

using HPJOB = std::int16_t;
// Error answers of the spool functions.
inline constexpr std::int16_t SP_ERROR = -1;
inline constexpr std::int16_t SP_APPABORT = -2;
inline constexpr std::int16_t SP_USERABORT = -3;
inline constexpr std::int16_t SP_OUTOFDISK = -4;
inline constexpr std::int16_t SP_OUTOFMEMORY = -5;

// A new job for the port: its handle (above 0), or an error answer.
HPJOB OpenJob(const char* port, const char* title, HANDLE16 deviceContext);
std::int16_t StartSpoolPage(HPJOB job);
std::int16_t EndSpoolPage(HPJOB job);
// Appends the bytes to the job: the number of bytes taken, or an error answer.
std::int16_t WriteSpool(HPJOB job, const void* data, UINT16 length);
std::int16_t CloseJob(HPJOB job);
std::int16_t DeleteJob(HPJOB job, std::int16_t flags);

enum class SpoolCall { OpenJob, StartSpoolPage, EndSpoolPage, WriteSpool, CloseJob, DeleteJob };

// From now on the function answers the code without doing anything (nothing: works again).
void setSpoolAnswer(SpoolCall call, std::optional<std::int16_t> answer);
// Most bytes that one WriteSpool call takes (nothing: all it is given).
void setWriteSpoolLimit(std::optional<UINT16> limit);
// Where job files go; the default is "spool" below the data directory.
void setSpoolDirectory(const std::filesystem::path& directory);
std::filesystem::path spoolDirectory();

struct SpoolJob {
    std::string port;
    std::string title;
    HANDLE16 deviceContext = 0;
    std::filesystem::path file; // the data file while open, the spooled file once closed
    // Byte offsets at which the pages started and ended, while calls are recorded.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> pages;
    std::uint32_t pageCount = 0;
    std::uint32_t size = 0;
    bool closed = false;
    bool deleted = false;
};
// Every job opened since the reset, in order of their handles (1, 2, ...).
const std::vector<SpoolJob>& spoolJobs();
// The calls made while recorded: "OpenJob LPT1: title", "WriteSpool 1 4096", "CloseJob 1" ...
const std::vector<std::string>& spoolLog();
// Tests switch the record of calls and page offsets on; off (the default) it is forgotten, so
// that a long job's memory stays flat.
void recordSpoolCalls(bool on);

// Forgets every job (their files stay), answer, limit and record, and stops recording.
void resetSpooler();

} // namespace platform
