// An output channel in memory: keeps the bytes written and records every call in order
// ("open title", "startPage", "newPage", "write 12", "rawWrite 12", "endPage", "close",
// "abort"). The k-th write (counting write and rawWrite calls from 1) can be made to fail with
// a chosen status.
#pragma once

#include "driver/GPrintChannel.h"

#include <string>
#include <vector>

class MemoryPrintChannel : public GPrintChannel {
public:
    explicit MemoryPrintChannel(const std::string& name = "memory") : GPrintChannel(name) {}

    std::vector<std::string> calls;
    std::string bytes;
    int writes = 0;
    int failingWrite = 0; // 0: none fails
    std::uint16_t failureStatus = 1;
    bool usable = true;

    std::uint16_t open(const std::string& title) override {
        calls.push_back("open " + title);
        return GPrintChannel::open(title);
    }
    std::uint16_t startPage() override {
        calls.push_back("startPage");
        return GPrintChannel::startPage();
    }
    std::uint16_t newPage() override {
        calls.push_back("newPage");
        return GPrintChannel::newPage();
    }
    std::uint16_t write(const std::string& data, std::uint32_t& written) override {
        calls.push_back("write " + std::to_string(data.size()));
        return GPrintChannel::write(data, written);
    }
    std::uint16_t rawWrite(const void* data, std::uint16_t length,
                           std::uint16_t& written) override {
        calls.push_back("rawWrite " + std::to_string(length));
        if (!beginRawWrite(written)) {
            return 1;
        }
        if (++writes == failingWrite) {
            return failureStatus;
        }
        bytes.append(static_cast<const char*>(data), length);
        written = length;
        addBytesWritten(length);
        return 0;
    }
    std::uint16_t endPage() override {
        calls.push_back("endPage");
        return GPrintChannel::endPage();
    }
    std::uint16_t close() override {
        calls.push_back("close");
        return GPrintChannel::close();
    }
    std::uint16_t abort() override {
        calls.push_back("abort");
        return GPrintChannel::abort();
    }
    bool isUsable() const override { return usable && state() != kFinished; }
};
