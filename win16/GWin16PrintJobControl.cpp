// The job-control escapes of the Windows print driver: document and page brackets, bands,
// pass-through data, the device reset, the escape result mapping and the platform hooks of the
// print driver.
#include "win16/GWin16PrintDriver.h"

std::int16_t GWin16PrintDriver::startDocument(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::newFrame(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::endDocument(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::setAbortDC(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::abortDocument(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::nextBand(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::bandInfo(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::passThrough(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::rawPclXl(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::resetDevice(GWin16PrintDriver&) {
    return 0;
}

std::int16_t GWin16PrintDriver::escapeResult(std::uint16_t) {
    return 0;
}

std::int16_t GWin16PrintDriver::startUntitledDocument() {
    return 0;
}

std::int16_t GWin16PrintDriver::systemCharSet() {
    return 0;
}

std::uint16_t GWin16PrintDriver::checkDeviceContext() {
    return 0;
}

void GWin16PrintDriver::drawFinishedPath(GPathGraphic&, std::int16_t) {}

bool GWin16PrintDriver::closeNestedPath(std::int16_t) {
    return false;
}
