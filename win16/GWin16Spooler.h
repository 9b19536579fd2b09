// The output channel that hands the job's bytes to the print spooler through the graphics
// interface's spool functions, for a port and the application's device context.
//
// Spool answers become statuses: -1 -> 1, -2 -> 4, -3 -> 5, -4 -> 2, -5 -> 3, anything else
// the caller's default (1). The destructor calls no spool function: callers close or abort the
// channel first.
#pragma once

#include "driver/GPrintChannel.h"
#include "platform/win16/Spooler.h"

class GWin16Spooler : public GPrintChannel {
public:
    // Most bytes handed to one WriteSpool call.
    static constexpr std::uint16_t kMaxSpoolWrite = 4096;

    GWin16Spooler(const std::string& port, HANDLE16 deviceContext);

    // The status of a spool answer; `otherwise` for an answer outside -1 ... -5.
    static std::uint16_t spoolStatus(std::int16_t answer, std::uint16_t otherwise = 1);

    // Opens a spool job with the title; any negative answer of OpenJob fails the open.
    std::uint16_t open(const std::string& title) override;
    std::uint16_t startPage() override;
    std::uint16_t newPage() override;
    std::uint16_t rawWrite(const void* data, std::uint16_t length, std::uint16_t& written) override;
    std::uint16_t endPage() override;
    // Ends the page, then CloseJob hands the job to the spooler. The job stays set when
    // CloseJob fails, so that a later abort deletes it.
    std::uint16_t close() override;
    // Ends the page when in one and deletes the job (it is not printed); the channel is
    // finished. 1 when there is no job.
    std::uint16_t abort() override;
    // True until the channel is finished.
    bool isUsable() const override { return state() != kFinished; }

    platform::HPJOB job() const { return job_; }
    HANDLE16 deviceContext() const { return deviceContext_; }

private:
    platform::HPJOB job_ = 0;
    HANDLE16 deviceContext_;
};
