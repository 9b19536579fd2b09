/*
 * Carries a print job's bytes to the spooler, keeping the channel state inherited from
 * GPrintChannel in step with the spool job held in job_. A job runs through open, startPage,
 * rawWrite, newPage or endPage, and then close, or abort to drop it. Negative spooler answers are
 * turned into statuses by spoolStatus, and a status of 0 means success.
 */
#include "win16/GWin16Spooler.h"

#include <algorithm>

GWin16Spooler::GWin16Spooler(const std::string& port, HANDLE16 deviceContext)
    : GPrintChannel(port), deviceContext_(deviceContext) {}

std::uint16_t GWin16Spooler::spoolStatus(std::int16_t answer, std::uint16_t otherwise) {
    switch (answer) {
    case platform::SP_ERROR:
        return 1;
    case platform::SP_APPABORT:
        return 4;
    case platform::SP_USERABORT:
        return 5;
    case platform::SP_OUTOFDISK:
        return 2;
    case platform::SP_OUTOFMEMORY:
        return 3;
    default:
        return otherwise;
    }
}

// An open channel already has a job: a second OpenJob would lose it.
std::uint16_t GWin16Spooler::open(const std::string& title) {
    if (state() != kClosed) {
        return 1;
    }
    resetBytesWritten();
    const platform::HPJOB job = platform::OpenJob(name().c_str(), title.c_str(), deviceContext_);
    if (job < 0) {
        return spoolStatus(job);
    }
    job_ = job;
    return GPrintChannel::open(title);
}

std::uint16_t GWin16Spooler::startPage() {
    if (state() == kInPage) {
        return 0;
    }
    if (std::uint16_t status = GPrintChannel::startPage()) {
        return status;
    }
    const std::int16_t answer = platform::StartSpoolPage(job_);
    if (answer < 0) {
        // Takes back the page start, so that the next startPage asks the spooler again instead of
        // returning 0 at once.
        setState(kOpen);
        return spoolStatus(answer);
    }
    return 0;
}

std::uint16_t GWin16Spooler::newPage() {
    if (state() == kOpen) {
        return 0;
    }
    if (state() != kInPage) {
        return 1;
    }
    const std::uint16_t ended = endPage();
    const std::uint16_t started = startPage();
    // The new page is started even when ending the old one failed; the earlier failure is the one
    // reported.
    return ended != 0 ? ended : started;
}

// A spooler that takes no byte of a non-empty piece would be asked again without end: that
// fails the write.
std::uint16_t GWin16Spooler::rawWrite(const void* data, std::uint16_t length,
                                      std::uint16_t& written) {
    if (!beginRawWrite(written)) {
        return 1;
    }
    const auto* bytes = static_cast<const char*>(data);
    // Starting from 0, 10000 bytes go out as 4096, 4096 and 1808. If the spooler takes just 1000
    // bytes of a piece, the next piece starts 1000 further on.
    while (written < length) {
        const auto piece =
            std::min<std::uint16_t>(static_cast<std::uint16_t>(length - written), kMaxSpoolWrite);
        const std::int16_t answer = platform::WriteSpool(job_, bytes + written, piece);
        if (answer < 0) {
            return spoolStatus(answer);
        }
        if (answer == 0 || answer > piece) {
            return 1;
        }
        written = static_cast<std::uint16_t>(written + answer);
    }
    addBytesWritten(length);
    return 0;
}

std::uint16_t GWin16Spooler::endPage() {
    if (state() != kInPage) {
        return 0;
    }
    GPrintChannel::endPage();
    const std::int16_t answer = platform::EndSpoolPage(job_);
    return answer < 0 ? spoolStatus(answer) : 0;
}

std::uint16_t GWin16Spooler::close() {
    // A failure in the base class returns before CloseJob and leaves job_ set, so abort can still
    // delete the job.
    if (std::uint16_t status = GPrintChannel::close()) {
        return status;
    }
    const std::int16_t answer = platform::CloseJob(job_);
    if (answer < 0) {
        return spoolStatus(answer);
    }
    job_ = 0;
    return 0;
}

// An aborted job must not be printed, so it is deleted without being closed.
std::uint16_t GWin16Spooler::abort() {
    if (state() == kInPage) {
        endPage();
    }
    // Set before the job is looked at, so the channel is finished even when DeleteJob fails; job_
    // then stays set and another abort tries again.
    setState(kFinished);
    if (job_ == 0) {
        return 1;
    }
    const std::int16_t answer = platform::DeleteJob(job_, 0);
    if (answer < 0) {
        return spoolStatus(answer);
    }
    job_ = 0;
    return 0;
}
