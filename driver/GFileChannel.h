// An output channel that writes the job's bytes to a file. The file is opened for output with
// truncation, in untranslated byte mode, readable and writable by the owner only (0x180).
#pragma once

#include "driver/GPrintChannel.h"

class GFileChannel : public GPrintChannel {
public:
    // The file name in Windows form: a full name, or one relative to the Windows directory.
    explicit GFileChannel(const std::string& fileName);
    // Closes when open.
    ~GFileChannel() override;

    std::uint16_t open(const std::string& title) override;
    std::uint16_t rawWrite(const void* data, std::uint16_t length, std::uint16_t& written) override;
    std::uint16_t close() override;
    // Flushes and closes the file, which keeps what was written; the channel is finished.
    std::uint16_t abort() override;
    // True while the file reports no error.
    bool isUsable() const override { return !failed_; }

private:
    void closeFile();

    int file_ = -1;
    bool failed_ = false;
};
