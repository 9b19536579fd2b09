// A print driver for tests: the platform-neutral print driver with fixed names, a settings
// root and application flags the test hands in, a device-context check that answers a chosen
// status, path hooks that record finished paths and close a nested path for a non-zero
// argument, and an OUTPUT that records each poly-polygon it receives.
#pragma once

#include "command/GPathGraphic.h"
#include "driver/GPrintDriver.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class StandInPrintDriver : public GPrintDriver {
public:
    struct PolyPolygon {
        std::uint16_t style;
        std::vector<std::uint32_t> pointCounts;
        std::vector<GPoint> points;
        bool pen;
        bool brush;
        bool drawMode;
    };

    explicit StandInPrintDriver(const std::string& port = "LPT1:", std::uint32_t flags = 0) {
        setNames("Office", "Test Model", port);
        setAppFlags(flags);
    }

    // Adopts the settings root.
    void setSettings(MPersistent* root) { setDocumentSettings(root); }
    void setFlags(std::uint32_t flags) { setAppFlags(flags); }
    void setPort(const std::string& port) { setNames(printerName(), modelName(), port); }

    void refreshAppFlags() override {}
    MPersistent* createBaseSettings() override { return nullptr; }
    MPersistent* createDocumentSettings() override { return nullptr; }
    void releaseJobResources() override {}
    GDriverIdentifier* makeIdentifier() override { return nullptr; }
    std::uint16_t dataSegment() override { return 0; }
    MPersistent* platformOperation34() override { return nullptr; }
    std::int16_t systemCharSet() override { return charSet; }
    std::int16_t postScriptAppOption() const override { return postScriptOption; }
    std::uint32_t driverKey() const override { return key; }
    std::uint16_t checkDeviceContext() override { return deviceContextStatus; }
    // Records the finished path's member count and the argument.
    void drawFinishedPath(GPathGraphic& path, std::int16_t argument) override {
        finishedPaths.push_back({path.entries(), argument});
    }
    bool closeNestedPath(std::int16_t argument) override { return argument != 0; }
    std::int16_t outputPolyPolygon(std::uint16_t style, std::uint16_t polygonCount,
                                   const std::uint32_t* pointCounts, const GPoint* points,
                                   const std::uint8_t* pen, const std::uint8_t* brush,
                                   const std::uint8_t* drawMode) override {
        PolyPolygon call{style, {}, {}, pen != nullptr, brush != nullptr, drawMode != nullptr};
        std::uint32_t total = 0;
        for (std::uint16_t i = 0; i < polygonCount; ++i) {
            call.pointCounts.push_back(pointCounts[i]);
            total += pointCounts[i];
        }
        call.points.assign(points, points + total);
        outputs.push_back(call);
        return outputAnswer;
    }

    // The PostScript application option the filters see.
    std::int16_t postScriptOption = 0;
    // The driver key (the context number page-file names carry).
    std::uint32_t key = 0;
    // The encoding of the stand-in system's code page 1250.
    std::int16_t charSet = 5;
    std::uint16_t deviceContextStatus = 0;
    std::int16_t outputAnswer = 1;
    std::vector<PolyPolygon> outputs;
    std::vector<std::pair<std::uint16_t, std::int16_t>> finishedPaths;
};
