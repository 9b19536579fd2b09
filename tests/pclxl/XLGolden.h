// Golden byte strings written as hex text ("C0 CC F8 2C 7B"); "00*12" repeats a byte.
#pragma once

#include "language/OutputBuffer.h"
#include "tests/language/RecordingStreamClient.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::uint8_t> hexBytes(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        const auto star = word.find('*');
        const auto value = static_cast<std::uint8_t>(std::stoul(word.substr(0, star), nullptr, 16));
        const int repeat = star == std::string::npos ? 1 : std::stoi(word.substr(star + 1));
        bytes.insert(bytes.end(), static_cast<std::size_t>(repeat), value);
    }
    return bytes;
}

struct XLGoldenCase {
    const char* call;
    std::function<void(OutputStreamContext*)> write;
    const char* hex;
};

// Runs every case on a fresh context and compares all it wrote, error-free.
inline void expectGolden(const std::vector<XLGoldenCase>& cases) {
    for (const XLGoldenCase& c : cases) {
        TestOutputStream stream;
        c.write(stream.context);
        EXPECT_EQ(stream.context->errorCode, kOutputNoError) << c.call;
        EXPECT_EQ(stream.bytes(), hexBytes(c.hex)) << c.call;
    }
}
