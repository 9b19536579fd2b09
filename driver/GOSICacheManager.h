// A cache manager gathers small pieces of output that would otherwise each become a command of
// the peripheral chain, and hands them to its target in one piece. Kinds are the class ids of
// the commands the data would otherwise become: 608 pass-through data, 661 scan lines.
#pragma once

#include <cstdint>

#include "foundation/GPoint.h"

class GOSICacheController;

// What the gathered output is handed to: the print driver.
class GOSICacheTarget {
public:
    virtual ~GOSICacheTarget() = default;
    // Sends a pass-through command over the borrowed bytes; answers its status.
    virtual std::uint16_t makePassThroughCommand(const std::uint8_t* bytes, std::uint32_t length,
                                                 std::int16_t tag, std::int16_t marker,
                                                 std::int16_t holdCache, std::int16_t direct) = 0;
    // The drawing entry OUTPUT for a poly-polygon: the point count of each polygon, the points
    // of all in one array, and byte copies of the realised pen (12 bytes), brush (12 bytes) and
    // draw mode (32 bytes), each null when absent. Answers OUTPUT's result (0: not done).
    virtual std::int16_t outputPolyPolygon(std::uint16_t style, std::uint16_t polygonCount,
                                           const std::uint32_t* pointCounts, const GPoint* points,
                                           const std::uint8_t* pen, const std::uint8_t* brush,
                                           const std::uint8_t* drawMode) = 0;
};

class GOSICacheManager {
public:
    // Status: the manager does not take that kind of data.
    static constexpr std::uint16_t kNotAccepted = 501;
    static constexpr std::uint16_t kPassThroughKind = 608;
    static constexpr std::uint16_t kScanLineKind = 661;

    GOSICacheManager() = default;
    GOSICacheManager(const GOSICacheManager&) = delete;
    GOSICacheManager& operator=(const GOSICacheManager&) = delete;
    virtual ~GOSICacheManager() = default;

    virtual void init(GOSICacheController* controller, GOSICacheTarget* target) {
        controller_ = controller;
        target_ = target;
    }
    virtual std::uint16_t flush() = 0;
    virtual std::uint16_t writeObject(std::uint32_t) { return kNotAccepted; }
    virtual std::uint16_t writeBytes(const std::uint8_t*, std::uint32_t, std::int16_t,
                                     std::int16_t) {
        return kNotAccepted;
    }
    virtual bool accepts(std::uint16_t kind) const = 0;
    virtual bool hasData() const = 0;

protected:
    GOSICacheController* controller() const { return controller_; }
    GOSICacheTarget* target() const { return target_; }

private:
    GOSICacheController* controller_ = nullptr;
    GOSICacheTarget* target_ = nullptr;
};
