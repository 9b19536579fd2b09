// Application PostScript: the switch between the writer's graphics and the application's data,
// the pass-through data itself and the procedure-set header the application asks for.
#include "command/GDownloadHeaderCommand.h"
#include "command/GPassThroughCommand.h"
#include "command/GState.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "media/GMedia.h"
#include "postscript/GPostScript.h"
#include "postscript/PSLibData.h"
#include "postscript/PSLibEmitters.h"
#include "postscript/PSLibOutput.h"
#include "postscript/PSLibProcSets.h"
#include "postscript/PSLibStructure.h"

namespace {
// The header kind that asks for the standard procedure set again.
constexpr std::int16_t kResendHeader = 19;
// The application mode whose data keeps the writer's coordinates.
constexpr std::int16_t kOwnCoordinates = 2;
} // namespace

// Writes only what the change of mode needs. From kNoOutput nothing is written: going to
// application data just turns default coordinates on, after coordinates was computed, so the flag
// first counts at the next switch.
void GPostScript::switchOutputMode(std::int16_t mode) {
    if (mode == outputMode_) {
        return;
    }
    PSLibContext* c = library_;
    const GMedia* media = currentMedia();
    const bool coordinates =
        applicationMode_ != kOwnCoordinates && defaultCoordinates_ != 0 && media != nullptr;
    if (mode == kDriverGraphics && outputMode_ == kApplicationData) {
        // The procedure set is reopened before the coordinate steps, mirroring the way in, where
        // it is closed after them.
        if (applicationMode_ != 0) {
            psLibBeginProcSet(c, kPSLibStandardProcSet);
        }
        // The grestore brings back the whole graphics state saved on the way in, coordinates
        // included, so undoing the transform as well would apply it twice.
        if (wrapApplicationPostScript_ != 0) {
            psLibGRestore(c);
        } else if (coordinates) {
            // Inverse of the way in, in reverse order: scale, then translate. At 600 dpi the
            // factors are 0.12 and -0.12, which cancel 8.33 and -8.33.
            psLibScale(c, 72.0f / xResolution_, -72.0f / yResolution_);
            psLibTranslate(
                c, media->imageableOrigin().x,
                static_cast<std::int16_t>(media->imageableOrigin().y - media->paperSize().y));
        }
    } else if (mode == kApplicationData && outputMode_ == kNoOutput) {
        defaultCoordinates_ = 1;
    } else if (mode == kApplicationData && outputMode_ == kDriverGraphics) {
        if (wrapApplicationPostScript_ != 0) {
            psLibGSave(c);
            psLibInitClip(c);
        }
        // Moves the origin to the paper's lower left corner and turns y upwards, in units of 1/72
        // inch. With an imageable origin of (100, 100) and a paper height of 6600, the translation
        // is (-100, 6500); at 600 dpi, 72 units then span 600 dots.
        if (coordinates) {
            psLibTranslate(
                c, static_cast<std::int16_t>(-media->imageableOrigin().x),
                static_cast<std::int16_t>(media->paperSize().y - media->imageableOrigin().y));
            psLibScale(c, xResolution_ / 72.0f, yResolution_ / -72.0f);
        }
        if (applicationMode_ != 0) {
            psLibEndProcSet(c, kPSLibStandardProcSet);
        }
    }
    outputMode_ = mode;
}

// The sets are sent between "begin" and "end" of the standard procedure set, so their definitions
// land in its dictionary. That dictionary must already be on the printer.
void GPostScript::writeFontProcSets(bool encodingVectors) {
    std::string name;
    psLibProcSetName(library_, kPSLibStandardProcSet, name);
    psLibWriteStringObject(library_, name + " begin\r\n");
    sendType3ProcSet();
    sendType42ProcSet();
    if (encodingVectors) {
        sendAllEncodingVectors();
    }
    psLibWriteString(library_, "\r\n end\r\n");
    fontDefinitions_.markProcSetSent(GPSFontDefinitions::ProcSet::kType3);
    fontDefinitions_.markProcSetSent(GPSFontDefinitions::ProcSet::kType42);
}

std::uint16_t GPostScript::visitPassThroughCommand(GPassThroughCommand& command) {
    // The command's flags must hold this writer's class id, 768; data marked otherwise is skipped
    // and only the status is answered.
    if (command.flags() != static_cast<std::int16_t>(kClassId)) {
        return takeStatus();
    }
    // One missing set is enough to send both. This happens before the switch, while the output is
    // not yet in application mode's data; in application mode the sets go out with the header
    // command instead.
    if (applicationMode_ == 0 &&
        (!fontDefinitions_.procSetSent(GPSFontDefinitions::ProcSet::kType3) ||
         !fontDefinitions_.procSetSent(GPSFontDefinitions::ProcSet::kType42))) {
        writeFontProcSets(false);
    }
    switchOutputMode(kApplicationData);
    // Buffered library output must leave first, because the direct send below does not pass
    // through the library and would overtake it.
    psLibFlush(library_);
    if (applicationMode_ != 0) {
        sendToChannel(command.data(), command.length());
        // The application may have changed anything: every attribute is sent again.
        findStateSet(kGraphicSetId)->clear();
    } else {
        psLibWritePassThrough(library_, command.data(), command.length());
    }
    return takeStatus();
}

std::uint16_t GPostScript::visitDownloadHeaderCommand(GDownloadHeaderCommand& command) {
    if (command.headerKind() == kResendHeader) {
        psLibDownloadProcSet(library_, kPSLibResendStandardProcSet);
        return takeStatus();
    }
    // Every kind other than the resend one comes here. The standard set goes first, since
    // writeFontProcSets opens it by name.
    psLibDownloadProcSet(library_, kPSLibStandardProcSet);
    if (applicationMode_ != 0 &&
        (!fontDefinitions_.procSetSent(GPSFontDefinitions::ProcSet::kType3) ||
         !fontDefinitions_.procSetSent(GPSFontDefinitions::ProcSet::kType42))) {
        writeFontProcSets(true);
    }
    return takeStatus();
}

// Nothing is written at once: the flag takes effect at the next switchOutputMode. Any nonzero
// value becomes 1, and the changed flag is cleared even for attributes that are otherwise ignored.
std::uint16_t GPostScript::visitValueAttribute(GValueAttribute& attribute) {
    if (attribute.objectId() == kEncapsulatedPostScriptId) {
        defaultCoordinates_ = attribute.value() != 0 ? 1 : 0;
    }
    attribute.setChangedFlag(0);
    return takeStatus();
}
