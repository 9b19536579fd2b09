// The escape tests: a print driver of tests/support/EscapeTestDriver.h made for each case,
// with the stand-in platform and services factory.
#pragma once

#include "driver/PostScriptHeaderSeam.h"
#include "tests/support/EscapeTestDriver.h"
#include "tests/win16/ServicesFactoryFixture.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// A PostScript writer whose first procedure-set header is "QXProcSet".
class ProcSetHeader : public PostScriptHeaderSeam {
public:
    bool headerName(const MPersistent*, std::int16_t, std::string& name) const override {
        name = "QXProcSet";
        return true;
    }
};

class EscapeTest : public ServicesFactoryTest {
protected:
    // A driver whose writer is of the class, in the raster mode.
    void makeDriver(std::uint16_t writerClass, int mode = 1) {
        driver = std::make_unique<EscapeDriver>(writerClass, static_cast<std::int16_t>(mode));
        writer = driver->writer;
        capabilities = driver->capabilities;
        jobOptions = driver->jobOptions;
        document = driver->document;
    }
    // The escape with exactly these input bytes (none: a null input) and an output of
    // `outputSize` bytes (0: a null output).
    EscapeCall call(std::int16_t number, const std::vector<std::uint8_t>& input,
                    std::size_t outputSize = 0) {
        return driver->call(number, input.data(), input.size(), outputSize);
    }
    static std::vector<std::uint8_t> word(int value) {
        return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
    }
    void addCapabilities(std::int32_t id, std::initializer_list<std::uint16_t> bits) {
        driver->setCapabilities(id, bits);
    }

    std::unique_ptr<EscapeDriver> driver;
    EscapeWriter* writer = nullptr;
    MPersistentComposite* capabilities = nullptr;
    GAttributeComposite* jobOptions = nullptr;
    GAttributeComposite* document = nullptr;
    // For the cases that install it; it outlives their TearDown.
    const ProcSetHeader procSetHeader;
};
