// The escape dispatch of the Windows print driver.
//
// Line, path and device-capability escapes are taken only while the job draws vectors; the
// pattern rectangle only while graphics are rasterised and text is not. Numbers the dispatch
// does not name go to the escape module, which knows them only for the PostScript writer.
#include "win16/GWin16PrintDriver.h"

#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/gdi/Escapes.h"

namespace escape = gdi::escape;

std::int16_t GWin16PrintDriver::escape(std::int16_t number, const GEscapeBuffers& buffers) {
    const bool vectors = !rasterOnly(0);
    const bool inputWord = buffers.input != nullptr && buffers.inputSize >= 2;
    switch (number) {
    case escape::kNewFrame:
        return newFrame(buffers);
    case escape::kAbortDoc:
        return abortDocument(buffers);
    case escape::kNextBand:
        return nextBand(buffers);
    case escape::kQueryEscSupport:
        return queryEscapeSupport(buffers);
    case escape::kSetAbortProc:
        return setAbortDC(buffers);
    case escape::kStartDoc:
        return startDocument(buffers);
    case escape::kEndDoc: {
        const std::int16_t answer = endDocument(buffers);
        jobPageCount_ = 0;
        return answer;
    }
    case escape::kGetPhysPageSize:
        return physicalPageSize(buffers);
    case escape::kGetPrintingOffset:
        return printingOffset(buffers);
    case escape::kGetScalingFactor:
        return scalingFactor(buffers);
    case escape::kSetCopyCount: { // the requested count in, the granted one out when asked
        if (!inputWord || (buffers.output != nullptr && buffers.outputSize < 2)) {
            return 0;
        }
        std::int16_t granted = 0;
        const std::int16_t previous =
            setCopyCount(static_cast<std::int16_t>(kitDecodeU16(buffers.input)), granted);
        if (buffers.output != nullptr) {
            kitEncodeU16(buffers.output, static_cast<std::uint16_t>(granted));
        }
        return previous;
    }
    case escape::kPassThrough:
        return passThrough(buffers);
    case escape::kGetTechnology:
        return technology(buffers);
    case escape::kSetLineCap:
        return vectors ? setLineCap(buffers) : 0;
    case escape::kSetLineJoin:
        return vectors ? setLineJoin(buffers) : 0;
    case escape::kSetMiterLimit:
        return vectors ? setMiterLimit(buffers) : 0;
    case escape::kBandInfo:
        return bandInfo(buffers);
    case escape::kDrawPatternRect:
        return rasterOnly(0) && !rasterOnly(1) ? drawPatternRect(buffers) : 0;
    case escape::kResetDevice: // goes to resetDevice before the dispatch
        return 0;
    case escape::kGetFaceName:
        return fonts_.getFaceName(buffers);
    case escape::kDownloadFace:
        return fonts_.downloadFace(buffers);
    case escape::kSetAllJustValues:
        return fonts_.setAllJustValues(buffers);
    case escape::kGetExtendedTextMetrics:
    case escape::kGetExtentTable:
    case escape::kGetPairKernTable:
    case escape::kGetTrackKernTable:
    case escape::kExtTextOut:
    case escape::kEnableRelativeWidths:
    case escape::kEnablePairKerning:
    case escape::kSetKernTrack:
    case escape::kSetCharSet:
        return 0;
    case escape::kQueryDibSupport:
        return queryDibSupport(buffers);
    case escape::kBeginPath:
        return pathsAllowed() && vectors ? beginPath() : 0;
    case escape::kClipToPath: // the clip mode word; the escape carries no fill mode
        return clipToPathAllowed() && vectors && inputWord
                   ? clipToPath(0, static_cast<std::int16_t>(kitDecodeU16(buffers.input)))
                   : 0;
    case escape::kEndPath: // the path hooks take the render mode, the first word of the input
        if (!pathsAllowed() || !vectors) {
            return 0;
        }
        keepPathInformation(buffers);
        return endPath(inputWord ? static_cast<std::int16_t>(kitDecodeU16(buffers.input)) : 0);
    case escape::kExtDeviceCaps:
        return vectors ? extDeviceCaps(buffers) : 0;
    case escape::kSetArcDirection:
        return vectors ? setArcDirection(buffers) : 0;
    case escape::kSetPolyMode:
        return vectors ? setPolyMode(buffers) : 0;
    case escape::kRawPclXl:
        return rawPclXl(buffers);
    case escape::kRefreshQueryConfiguration:
        return refreshQueryConfiguration(buffers);
    default:
        return escapeModuleExecute(number, buffers);
    }
}
