#include "win16/DibTransferSeam.h"

namespace {

std::function<void(const DibTransferCall&)>& hook() {
    static std::function<void(const DibTransferCall&)> run;
    return run;
}

bool& recording() {
    static bool on = false;
    return on;
}

INT16 record(DibTransferCall call, const GBox* clip) {
    if (clip != nullptr) {
        call.clip = *clip;
    }
    if (recording()) {
        dibTransferCalls().push_back(call);
    }
    if (hook()) {
        hook()(call);
    }
    return 0;
}

} // namespace

std::vector<DibTransferCall>& dibTransferCalls() {
    static std::vector<DibTransferCall> calls;
    return calls;
}

void recordDibTransferCalls(bool on) {
    recording() = on;
    if (!on) {
        dibTransferCalls() = {};
    }
}

void setDibTransferHook(std::function<void(const DibTransferCall&)> run) {
    hook() = std::move(run);
}

INT16 stretchDIBits(GWin16PrintDriver* driver, BYTE* target, INT16 /*getFlag*/, INT16 destinationX,
                    INT16 destinationY, INT16 destinationWidth, INT16 destinationHeight,
                    INT16 sourceX, INT16 sourceY, INT16 sourceWidth, INT16 sourceHeight,
                    const BYTE* /*bits*/, DWORD /*bitsSize*/, const BYTE* /*bitmapInfo*/,
                    DWORD /*bitmapInfoSize*/, const BYTE* /*conversionInfo*/, DWORD rasterOperation,
                    const BYTE* /*brush*/, const BYTE* /*drawMode*/, const GBox* clip,
                    INT16 bandFlag) {
    return record({"stretchDIBits",
                   driver,
                   target,
                   {destinationX, destinationY, destinationWidth, destinationHeight, sourceX,
                    sourceY, sourceWidth, sourceHeight},
                   rasterOperation,
                   std::nullopt,
                   bandFlag},
                  clip);
}

INT16 setDIBitsToTarget(GWin16PrintDriver* driver, BYTE* target, INT16 x, INT16 y, UINT16 firstScan,
                        UINT16 scanCount, const GBox* clip, const BYTE* /*drawMode*/,
                        const BYTE* /*bits*/, DWORD /*bitsSize*/, const BYTE* /*bitmapInfo*/,
                        DWORD /*bitmapInfoSize*/, const BYTE* /*conversionInfo*/, INT16 bandFlag) {
    return record({"setDIBitsToTarget",
                   driver,
                   target,
                   {x, y, static_cast<INT16>(firstScan), static_cast<INT16>(scanCount)},
                   0,
                   std::nullopt,
                   bandFlag},
                  clip);
}

INT16 deviceBitmapBits(GWin16PrintDriver* driver, BYTE* bitmap, INT16 /*getFlag*/, UINT16 firstScan,
                       UINT16 scanCount, BYTE* /*bits*/, DWORD /*bitsSize*/, BYTE* /*bitmapInfo*/,
                       DWORD /*bitmapInfoSize*/, const BYTE* /*drawMode*/,
                       const BYTE* /*conversionInfo*/) {
    return record({"deviceBitmapBits",
                   driver,
                   bitmap,
                   {static_cast<INT16>(firstScan), static_cast<INT16>(scanCount)},
                   0,
                   std::nullopt,
                   0},
                  nullptr);
}
