// Doubles of the font download bookkeeping: an owner that records what a download state asks
// of it, and a writer-style handle whose body is the base body.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fonts/GDLState.h"
#include "fonts/MDownloadOwner.h"

class RecordingDownloadOwner : public MDownloadOwner {
public:
    std::uint32_t releasePrinterMemory(std::uint32_t bytes) override {
        calls.push_back("release " + std::to_string(bytes));
        return 0;
    }
    std::uint32_t reservePrinterMemory(std::uint32_t bytes) override {
        calls.push_back("reserve " + std::to_string(bytes));
        return 0;
    }
    std::int16_t deleteFont(const std::string& downloadName) override {
        calls.push_back("delete " + downloadName);
        return 0;
    }

    std::vector<std::string> calls;
};

class TestDLState : public GDLState {
public:
    explicit TestDLState(MDownloadOwner* owner) : GDLState(new GDLStateImp(owner)) {}
    explicit TestDLState(GDLStateImp& body) : GDLState(&body) {}

    std::unique_ptr<GDLState> clone() const override {
        return std::make_unique<TestDLState>(body());
    }
};
