// The escape dispatch of the Windows print driver and its font escapes.
//
// Line, path and device-capability escapes are taken only while the job draws vectors; the
// pattern rectangle only while graphics are rasterised and text is not. Numbers the dispatch
// does not name go to the escape module, which knows them only for the PostScript writer.
#include "win16/GWin16PrintDriver.h"

#include "platform/kit/KitLittleEndian.h"

std::int16_t GWin16PrintDriver::escape(std::int16_t number, const GEscapeBuffers& buffers) {
    const bool vectors = !rasterOnly(0);
    const bool inputWord = buffers.input != nullptr && buffers.inputSize >= 2;
    switch (number) {
    case 1: // NEWFRAME
        return newFrame(buffers);
    case 2: // ABORTDOC
        return abortDocument(buffers);
    case 3: // NEXTBAND
        return nextBand(buffers);
    case 8: // QUERYESCSUPPORT
        return queryEscapeSupport(buffers);
    case 9: // SETABORTPROC
        return setAbortDC(buffers);
    case 10: // STARTDOC
        return startDocument(buffers);
    case 11: { // ENDDOC
        const std::int16_t answer = endDocument(buffers);
        jobPageCount_ = 0;
        return answer;
    }
    case 12: // GETPHYSPAGESIZE
        return physicalPageSize(buffers);
    case 13: // GETPRINTINGOFFSET
        return printingOffset(buffers);
    case 14: // GETSCALINGFACTOR
        return scalingFactor(buffers);
    case 17: { // SETCOPYCOUNT: the requested count in, the granted one out when asked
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
    case 19: // PASSTHROUGH
        return passThrough(buffers);
    case 20: // GETTECHNOLOGY
        return technology(buffers);
    case 21: // SETLINECAP
        return vectors ? setLineCap(buffers) : 0;
    case 22: // SETLINEJOIN
        return vectors ? setLineJoin(buffers) : 0;
    case 23: // SETMITERLIMIT
        return vectors ? setMiterLimit(buffers) : 0;
    case 24: // BANDINFO
        return bandInfo(buffers);
    case 25: // DRAWPATTERNRECT
        return rasterOnly(0) && !rasterOnly(1) ? drawPatternRect(buffers) : 0;
    case 128: // RESETDEVICE goes to resetDevice before the dispatch.
        return 0;
    case 513: // GETFACENAME
        return getFaceName(buffers);
    case 514: // DOWNLOADFACE
        return downloadFace(buffers);
    case 771: // SETALLJUSTVALUES
        return setAllJustValues(buffers);
    case 256: // GETEXTENDEDTEXTMETRICS
    case 257: // GETEXTENTTABLE
    case 258: // GETPAIRKERNTABLE
    case 259: // GETTRACKKERNTABLE
    case 512: // EXTTEXTOUT
    case 768: // ENABLERELATIVEWIDTHS
    case 769: // ENABLEPAIRKERNING
    case 770: // SETKERNTRACK
    case 772: // SETCHARSET
        return 0;
    case 3073: // QUERYDIBSUPPORT
        return queryDibSupport(buffers);
    case 4096: // BEGIN_PATH
        return pathsAllowed() && vectors ? beginPath() : 0;
    case 4097: // CLIP_TO_PATH: the clip mode word; the escape carries no fill mode
        return clipToPathAllowed() && vectors && inputWord
                   ? clipToPath(0, static_cast<std::int16_t>(kitDecodeU16(buffers.input)))
                   : 0;
    case 4098: // END_PATH: the path hooks take the render mode, the first word of the input
        return pathsAllowed() && vectors
                   ? endPath(inputWord ? static_cast<std::int16_t>(kitDecodeU16(buffers.input)) : 0)
                   : 0;
    case 4099: // EXT_DEVICE_CAPS
        return vectors ? extDeviceCaps(buffers) : 0;
    case 4102: // SET_ARC_DIRECTION
        return vectors ? setArcDirection(buffers) : 0;
    case 4104: // SET_POLY_MODE
        return vectors ? setPolyMode(buffers) : 0;
    case 19025:
        return rawPclXl(buffers);
    case 20000:
        return refreshQueryConfiguration(buffers);
    default:
        return escapeModuleExecute(number, buffers);
    }
}

std::int16_t GWin16PrintDriver::getFaceName(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::downloadFace(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::setAllJustValues(const GEscapeBuffers&) {
    return 0;
}
