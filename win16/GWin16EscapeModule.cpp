// The escape module of the Windows print driver: the escapes of the PostScript writer, the
// header download and the forms stored on the printer's disk.
#include "win16/GWin16PrintDriver.h"

// Answers 0 for whatever escape number comes and touches neither buffer, so an output area of the
// caller keeps its content.
std::int16_t GWin16PrintDriver::escapeModuleExecute(std::int16_t, const GEscapeBuffers&) {
    return 0;
}

// Gives 0 for whichever number is asked, the value that escapeModuleExecute returns for it.
std::int16_t GWin16PrintDriver::escapeModuleQuery(std::int16_t) {
    return 0;
}

// Opening leaves no state behind, so openChannel and closeChannel do not depend on each other's
// order or number.
std::int16_t GWin16PrintDriver::openChannel(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::closeChannel(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::postScriptIgnore(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::encapsulatedPostScript(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::escape36(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::deviceUnits(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::escape4114(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::epsPrinting(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::setBounds(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::setClipBox(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::setScreenAngle(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::escape4113(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::postScriptData(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::downloadHeader(const GEscapeBuffers&) {
    return 0;
}

// The form calls share no state: beginForm records nothing that endForm, executeForm or deleteForm
// would look up.
std::int16_t GWin16PrintDriver::beginForm(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::endForm(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::executeForm(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::deleteForm(const GEscapeBuffers&) {
    return 0;
}

std::int16_t GWin16PrintDriver::formFlags(const GEscapeBuffers&) {
    return 0;
}

// The answer is 32 bits wide, unlike the 16-bit results of the other methods here; no bit of it is
// set.
std::uint32_t GWin16PrintDriver::formSupport() {
    return 0;
}

// The bytes of the name stay as they are, and a null pointer is not followed.
std::int16_t GWin16PrintDriver::normalizeFormName(std::uint8_t*) {
    return 0;
}
