/*
 * Writes the frame of a PostScript job: header with prolog and setup, page headers and trailers,
 * job trailer, and the page device and halftone blocks inside them. The setters write nothing;
 * they store values and pending flags in the context, and the writers later turn these into
 * PostScript. The order is setters, psLibWriteJobHeader, a header and trailer for each page, then
 * psLibWriteJobTrailer. The context also records which procsets were sent and which are open.
 * Writers stop at the first non-zero status, and what went out before it stays written.
 */
#include "postscript/PSLibStructure.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "postscript/PSLibEmitters.h"
#include "postscript/PSLibOutput.h"
#include "postscript/PSLibProcSets.h"
#include "postscript/PSLibTokens.h"

namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::size_t kMaxCommentLine = 255;

// AS and AF hold the interpreter's own showpage and initmatrix. The standard set loads AF before
// it redefines initmatrix, so the quarter turn that the redefinition adds for wide pages does not
// reach psLibSetPageTransform.
constexpr OperatorName kShowPage = psLibOperatorName("AS");
constexpr OperatorName kInitMatrix = psLibOperatorName("AF");

// Writes the line and CR LF.
std::uint16_t writeLine(PSLibContext* context, std::string_view line) {
    if (const std::uint16_t status = psLibWriteString(context, line)) {
        return status;
    }
    return psLibWriteString(context, kCrLf);
}

std::string decimal(long value) {
    return std::to_string(value);
}

const char* truth(bool value) {
    return value ? "true" : "false";
}

// "%%Title: " and the title with every control byte but TAB shown as "~" (a line end would end
// the comment and let the rest run as PostScript), cut to the longest comment line.
std::string titleLine(const std::string& title) {
    std::string line = "%%Title: ";
    line += title.empty() ? std::string("Untitled Document") : title;
    // The nine bytes of the prefix leave 246 for the title; the cut is made in bytes.
    line.resize(std::min(line.size(), kMaxCommentLine));
    for (char& c : line) {
        // Without the cast, a platform with signed char would see bytes from 0x80 up as negative
        // and turn them into "~" as well.
        const auto b = static_cast<unsigned char>(c);
        if ((b < 0x20 && b != '\t') || b == 0x7F) {
            c = '~';
        }
    }
    return line;
}

bool landscape(const PSLibContext* context) {
    return context->orientation == 1 || context->orientation == 3;
}

// Returns key and value pairs for the dictionary that psLibWriteSetPageDevice is building. Some
// landscape cases return a conditional, which the printer runs between << and >> so that the
// branch taken leaves its pairs there. Mode 1 upright tumbles unless tumbleInverted is set, mode 2
// upright does not, and a value other than 1 or 2 switches duplex off.
std::string duplexLine(const PSLibContext* context) {
    const std::uint16_t duplex = context->requests.duplex;
    if (duplex == 1) {
        if (landscape(context)) {
            return "userdict /FieryXJdict known {/Duplex true /Tumble false}"
                   "{/Duplex true /Tumble true} ifelse";
        }
        return std::string("/Duplex true /Tumble ") + truth(!context->tumbleInverted);
    }
    if (duplex == 2) {
        if (landscape(context) && !context->tumbleInverted) {
            return "userdict /FieryXJdict known {/Duplex true /Tumble true}"
                   "{/Duplex true /Tumble false} ifelse";
        }
        return "/Duplex true /Tumble false";
    }
    return "/Duplex false";
}

// Appends the request's line and clears its flag when it is pending.
void addRequest(std::string& block, bool& pending, const std::string& line) {
    if (pending) {
        pending = false;
        block += line;
        block += kCrLf;
    }
}

// requestsPending is the gate that the job and page headers test; a flag raised without it would
// wait until something else opens the gate.
void markRequest(PSLibContext* context, bool& flag) {
    flag = true;
    context->requestsPending = true;
}

void setRequest(PSLibContext* context, bool& flag, std::uint16_t& field, std::uint16_t value) {
    field = value;
    markRequest(context, flag);
}

} // namespace

std::uint16_t psLibWriteJobHeader(PSLibContext* context, bool leadingCtrlD) {
    context->pageCount = 0;
    context->boundingWidth = 0;
    context->boundingHeight = 0;
    if (leadingCtrlD) {
        // Ctrl-D ends a job on a serial or parallel channel, so one in front closes whatever came
        // before.
        if (const std::uint16_t status = psLibWriteString(context, "\x04")) {
            return status;
        }
    }
    // Quoted data means nothing to an interpreter that was not told: binary mode always starts
    // the tagged binary communications, with or without the Ctrl-D.
    if (context->binaryMode) {
        if (const std::uint16_t status = psLibWriteString(context, "\x01M")) {
            return status;
        }
    }
    std::string text = "%!PS-Adobe-3.0\r\n";
    text += kPSLibCreatorLines;
    text += titleLine(context->title);
    text += "\r\n%%BoundingBox: (atend)\r\n%%Pages: (atend)\r\n%%PageOrder: Special\r\n"
            "%%DocumentNeededResources: (atend)\r\n%%DocumentSuppliedResources: (atend)\r\n"
            "%%DocumentData: Clean8Bit\r\n%%LanguageLevel: 2\r\n%%EndComments\r\n\r\n"
            "%%BeginProlog\r\n";
    if (const std::uint16_t status = psLibWriteStringObject(context, std::move(text))) {
        return status;
    }
    // The handler goes ahead of the procsets, so it is already installed should their definitions
    // raise an error.
    if (context->errorHandler) {
        const std::string begin =
            std::string("%%BeginResource: ") + std::string(kPSLibErrorHandlerResource) + "\r\n";
        if (const std::uint16_t status = psLibWriteString(context, begin)) {
            return status;
        }
        const std::string_view body = psLibErrorHandlerBody();
        if (const std::uint16_t status =
                psLibWriteBytes(context, reinterpret_cast<const std::uint8_t*>(body.data()),
                                static_cast<std::uint32_t>(body.size()))) {
            return status;
        }
        if (const std::uint16_t status = writeLine(context, "%%EndResource")) {
            return status;
        }
    }
    for (std::uint16_t index = 0; index < kPSLibProcSetCount; ++index) {
        if (const std::uint16_t status = psLibDownloadProcSet(context, index)) {
            return status;
        }
    }
    if (const std::uint16_t status =
            psLibWriteString(context, "%%EndProlog\r\n\r\n%%BeginSetup\r\n")) {
        return status;
    }
    // Each request runs inside "[{", "} stopped cleartomark": an interpreter that rejects it
    // leaves only that procedure, and cleartomark removes the result of stopped with whatever else
    // lies above the mark. The other blocks with this bracket work the same way.
    if (context->jobTimeoutPending || context->waitTimeoutPending) {
        std::string requests;
        if (context->jobTimeoutPending) {
            context->jobTimeoutPending = false;
            requests += "[{<</JobTimeout " + decimal(context->jobTimeout) +
                        ">> setuserparams\r\n} stopped cleartomark";
        }
        if (context->waitTimeoutPending) {
            context->waitTimeoutPending = false;
            requests += "[{<</WaitTimeout " + decimal(context->waitTimeout) +
                        ">> setuserparams\r\n} stopped cleartomark";
        }
        if (const std::uint16_t status = psLibWriteStringObject(context, std::move(requests))) {
            return status;
        }
    }
    if (const std::uint16_t status = psLibWriteJobSetupString1(context)) {
        return status;
    }
    if (const std::uint16_t status = psLibWriteJobSetupString2(context)) {
        return status;
    }
    if (const std::uint16_t status = psLibWriteProcessColorModel(context)) {
        return status;
    }
    if (context->level2TestPending) {
        context->level2TestPending = false;
        if (const std::uint16_t status = psLibWriteString(
                context, "[{\r\n/languagelevel where{pop languagelevel}{1}ifelse 1 eq"
                         "{(Error: This job will only work on a level 2 PostScript compatible "
                         "printer) show}if\r\n} stopped cleartomark")) {
            return status;
        }
    }
    if (context->requestsPending) {
        if (const std::uint16_t status = psLibWriteSetPageDevice(context)) {
            return status;
        }
    }
    // Comes after the page device block, so its PostRenderingEnhance false overrides a true
    // requested there.
    if (const std::uint16_t status = psLibWriteHalftoneInstall(context)) {
        return status;
    }
    // Opened in index order, so the set with the higher index lies on top of the dictionary stack:
    // a name in both sets is found there first, and later defs go into it.
    for (std::uint16_t index = 0; index < kPSLibProcSetCount; ++index) {
        if (const std::uint16_t status = psLibBeginProcSet(context, index)) {
            return status;
        }
    }
    return psLibWriteString(context, "/pagegstatesave gstate def\r\n%%EndSetup\r\n");
}

// One bit for each index tells what has been sent: after the standard set alone procSetsSent is 1,
// and index 1 tests the bit of value 2 and is still sent. Index 2 sends the standard set again
// whatever its bit says. A higher index answers kPSLibOk and writes nothing.
std::uint16_t psLibDownloadProcSet(PSLibContext* context, std::uint16_t index) {
    if (index == kPSLibResendStandardProcSet) {
        index = kPSLibStandardProcSet;
    } else if (index >= kPSLibProcSetCount || (context->procSetsSent & (1u << index))) {
        return kPSLibOk;
    }
    const ProcSetEntry& entry = psLibProcSetEntry(index);
    // The head ends in the middle of a definition: after "/MS_Win35_Proc " the body goes on with
    // "94 dict def", which takes that name from the stack. Nothing may be written between the two.
    std::string head = "%%BeginResource: procset ";
    head.append(entry.name).append(" ").append(entry.version).append(" ").append(entry.revision);
    head.append("\r\n/").append(entry.name).append(" ");
    if (const std::uint16_t status = psLibWriteStringObject(context, std::move(head))) {
        return status;
    }
    if (const std::uint16_t status =
            psLibWriteBytes(context, reinterpret_cast<const std::uint8_t*>(entry.body.data()),
                            static_cast<std::uint32_t>(entry.body.size()))) {
        return status;
    }
    // Set only once the body is out, so after a failed write a new call sends the set again. The
    // job trailer lists the sets by this bit.
    context->procSetsSent |= 1u << index;
    return writeLine(context, "%%EndResource");
}

std::uint16_t psLibProcSetName(PSLibContext*, std::uint16_t index, std::string& name) {
    if (index >= kPSLibProcSetCount) {
        name.clear();
        return kPSLibBadProcSet;
    }
    name = psLibProcSetEntry(index).name;
    return kPSLibOk;
}

// Makes the set current, downloading it first if needed. A set already open is not begun again, so
// one end is enough to close it. A full openStack also answers kPSLibOk, with no begin written and
// no bit set, and psLibEndProcSet then ignores the set too.
std::uint16_t psLibBeginProcSet(PSLibContext* context, std::uint16_t index) {
    if (index >= kPSLibProcSetCount) {
        return kPSLibBadProcSet;
    }
    if (const std::uint16_t status = psLibDownloadProcSet(context, index)) {
        return status;
    }
    if ((context->procSetsOpen & (1u << index)) ||
        context->openDepth >= context->openStack.size()) {
        return kPSLibOk;
    }
    if (const std::uint16_t status =
            writeLine(context, std::string(psLibProcSetEntry(index).name) + " begin")) {
        return status;
    }
    context->procSetsOpen |= 1u << index;
    context->openStack[context->openDepth++] = index;
    return kPSLibOk;
}

std::uint16_t psLibEndProcSet(PSLibContext* context, std::uint16_t index) {
    // The operator end closes whichever dictionary is on top, so only the set opened last may be
    // closed. With 0 and then 1 open, ending 0 does nothing until 1 has been ended.
    if (index >= kPSLibProcSetCount || !(context->procSetsOpen & (1u << index)) ||
        context->openDepth == 0 || context->openStack[context->openDepth - 1] != index) {
        return kPSLibOk;
    }
    if (const std::uint16_t status = writeLine(context, "end")) {
        return status;
    }
    context->procSetsOpen &= ~(1u << index);
    --context->openDepth;
    return kPSLibOk;
}

std::uint16_t psLibWritePageHeader(PSLibContext* context) {
    ++context->pageCount;
    const std::string page = decimal(context->pageCount);
    if (const std::uint16_t status = psLibWriteStringObject(
            context, "%%Page: " + page + " " + page + "\r\n%%BeginPageSetup\r\n")) {
        return status;
    }
    // Device changes come before the gsave: the page device belongs to the graphics state, so the
    // grestore at the page's end would otherwise bring the former one back.
    if (context->requestsPending) {
        if (const std::uint16_t status = psLibWriteSetPageDevice(context)) {
            return status;
        }
    }
    if (const std::uint16_t status = writeLine(context, "gsave")) {
        return status;
    }
    if (const std::uint16_t status = psLibWritePageSnippets(context)) {
        return status;
    }
    if (context->negative) {
        // A gray of 0.2 prints as 0.8. erasepage paints white through the new transfer function,
        // so the bare page turns dark; the gsave above limits the effect to this page.
        if (const std::uint16_t status = writeLine(context, "{1 exch sub} settransfer erasepage")) {
            return status;
        }
    }
    return psLibWriteString(context, "/MOVE 1 def\r\n%%EndPageSetup\r\n");
}

// Closes what psLibWritePageHeader opened: grestore matches its gsave, after the page has been
// shown. The = operator sends the page message to the interpreter's standard output, not onto the
// paper.
std::uint16_t psLibWritePageTrailer(PSLibContext* context) {
    if (const std::uint16_t status = psLibWriteOperator(context, kShowPage)) {
        return status;
    }
    return psLibWriteStringObject(context, "grestore\r\n(%%[Page: " + decimal(context->pageCount) +
                                               "]%%) =\r\n%%PageTrailer\r\n");
}

std::uint16_t psLibWriteJobTrailer(PSLibContext* context, bool trailingCtrlD) {
    // The largest PageSize sent answers the header's "(atend)" in a form readers can parse.
    std::string text = "%%Trailer\r\n%%BoundingBox: 0 0 " + decimal(context->boundingWidth) + " " +
                       decimal(context->boundingHeight) +
                       "\r\n%%DocumentNeededResources:\r\n%%DocumentSuppliedResources:\r\n";
    if (context->errorHandler) {
        text += "%%+ " + std::string(kPSLibErrorHandlerResource) + "\r\n";
    }
    for (std::uint16_t index = 0; index < kPSLibProcSetCount; ++index) {
        if (context->procSetsSent & (1u << index)) {
            const ProcSetEntry& entry = psLibProcSetEntry(index);
            text.append("%%+ procset ").append(entry.name).append(" ").append(entry.version);
            text.append(" ").append(entry.revision).append(kCrLf);
        }
    }
    if (const std::uint16_t status = psLibWriteStringObject(context, std::move(text))) {
        return status;
    }
    // Passing the topmost index makes psLibEndProcSet accept it, so each round lowers openDepth or
    // returns an error. Another index would answer kPSLibOk with nothing changed, and the loop
    // would not finish.
    while (context->openDepth > 0) {
        if (const std::uint16_t status =
                psLibEndProcSet(context, context->openStack[context->openDepth - 1])) {
            return status;
        }
    }
    std::string end =
        "%%Pages: " + decimal(context->pageCount) + "\r\n(%%[LastPage]%%) =\r\n%%EOF\r\n";
    if (trailingCtrlD) {
        end += '\x04';
    }
    return psLibWriteStringObject(context, std::move(end));
}

// Gathers the pending requests into one dictionary for one setpagedevice call. The block is
// written even when no key is pending, as when only psLibSetErrorHandler opened the gate; the
// dictionary is then empty.
std::uint16_t psLibWriteSetPageDevice(PSLibContext* context, std::uint16_t) {
    context->requestsPending = false;
    PSLibPageDeviceRequests& r = context->requests;
    std::string block = "[{\r\n<<";
    addRequest(block, r.deferredMediaSelectionSet,
               std::string("/DeferredMediaSelection ") + truth(r.deferredMediaSelection != 0));
    addRequest(block, r.resolutionSet,
               "/HWResolution [" + decimal(r.resolutionX) + " " + decimal(r.resolutionY) + "]");
    addRequest(block, r.preRenderingEnhanceSet,
               std::string("/PreRenderingEnhance ") + truth(r.preRenderingEnhance > 1));
    // Has to run before addRequest clears the flag. Each side keeps its own maximum: pages of 612
    // x 792 and 792 x 612 give a bounding box of 792 x 792.
    if (r.pageSizeSet) {
        context->boundingWidth = std::max(context->boundingWidth, r.pageWidth);
        context->boundingHeight = std::max(context->boundingHeight, r.pageHeight);
    }
    addRequest(block, r.pageSizeSet,
               "/PageSize [" + decimal(r.pageWidth) + " " + decimal(r.pageHeight) +
                   "] /ImagingBBox null");
    if (r.mediaTypeSet) {
        r.mediaTypeSet = false;
        block += "/MediaType ";
        if (r.mediaType.empty()) {
            block += "null\r\n";
        } else {
            // Any bytes of the name stay inside the string literal.
            if (const std::uint16_t status = psLibWriteStringObject(context, std::move(block))) {
                return status;
            }
            // The literal goes straight to the output, so the block gathered so far had to be
            // written first to keep the order.
            if (const std::uint16_t status = psLibWriteStringLiteral(context, r.mediaType)) {
                return status;
            }
            block = "\r\n";
        }
    }
    addRequest(block, r.manualFeedSet, std::string("/ManualFeed ") + truth(r.manualFeed == 1));
    addRequest(block, r.mediaPositionSet, "/MediaPosition " + decimal(r.mediaPosition));
    r.outputBinSet = false;
    addRequest(block, r.numCopiesSet, "/NumCopies " + decimal(r.numCopies));
    addRequest(block, r.collateSet, std::string("/Collate ") + truth(r.collate == 1));
    // duplexLine reads the orientation and tumbleInverted here, so what counts is their value when
    // the block is written, not when duplex was requested.
    if (r.duplexSet) {
        addRequest(block, r.duplexSet, duplexLine(context));
    }
    addRequest(block, r.postRenderingEnhanceSet,
               std::string("/PostRenderingEnhance ") + truth(r.postRenderingEnhance != 0));
    addRequest(block, r.econoModeSet, std::string("/EconoMode ") + truth(r.econoMode == 1));
    addRequest(block, r.extendedPrintAreaSet,
               std::string("/ExtendedPrintArea ") + truth(r.extendedPrintArea == 1));
    block += ">> setpagedevice\r\n} stopped cleartomark\r\n";
    return psLibWriteStringObject(context, std::move(block));
}

std::uint16_t psLibWriteHalftoneInstall(PSLibContext* context) {
    if (!context->halftonePending || context->halftoneValue == 0) {
        return kPSLibOk;
    }
    context->halftonePending = false;
    const unsigned f = context->screenFrequency;
    const unsigned a = context->screenAngle;
    char screen[48];
    // Both settings are in tenths: 606 and 450 print as "60.6 45.0 ". Integer arithmetic keeps the
    // decimal point independent of the locale.
    std::snprintf(screen, sizeof screen, "%u.%u %u.%u ", f / 10, f % 10, a / 10, a % 10);
    // The Install procedure becomes part of the page device and runs again on later setpagedevice
    // calls. After the block, currentscreen pushes frequency, angle and spot function above the
    // two new numbers; each exch pop drops one old number, so setscreen changes both and keeps the
    // spot function.
    return psLibWriteStringObject(
        context, std::string("[{\r\n<</PostRenderingEnhance false\r\n/Install\r\n{\r\n"
                             "/DefaultColorRendering600 /ColorRendering findresource "
                             "setcolorrendering\r\n"
                             "/DefaultHalftone600 /Halftone findresource sethalftone\r\n"
                             "{} settransfer false setstrokeadjust\r\n}\r\n"
                             ">> setpagedevice\r\n} stopped cleartomark\r\n") +
                     screen + "currentscreen exch pop exch pop setscreen\r\n");
}

std::uint16_t psLibWriteProcessColorModel(PSLibContext* context) {
    return writeLine(context, context->cmykModel
                                  ? "<</ProcessColorModel /DeviceCMYK>> setpagedevice"
                                  : "<</ProcessColorModel /DeviceGray>> setpagedevice");
}

std::uint16_t psLibWritePageSnippets(PSLibContext* context) {
    if (!context->pageSnippetsSet) {
        return kPSLibOk;
    }
    // Written inside the page's gsave, so changes to the graphics state end with the page. An
    // empty snippet still gives a blank line.
    for (const std::string& snippet : context->pageSnippets) {
        if (const std::uint16_t status = writeLine(context, snippet)) {
            return status;
        }
    }
    return kPSLibOk;
}

std::uint16_t psLibWriteJobSetupString1(PSLibContext* context) {
    // The flag decides, not the text: an empty string that was set gives a blank line. The flag
    // stays up, so each job header repeats the string.
    return context->setupString1Set ? writeLine(context, context->setupString1) : kPSLibOk;
}

std::uint16_t psLibWriteJobSetupString2(PSLibContext* context) {
    return context->setupString2Set ? writeLine(context, context->setupString2) : kPSLibOk;
}

// Makes one unit a device dot, with the origin at the top left of the logical page and y running
// down. The transform written last acts on a point first: scale, turn, shift, then mirror. For an
// upright 612 x 792 page at 600 dots per inch it shifts by 0, 792 and scales by 0.12, -0.12, so
// the point 600, 600 lands on 72, 720.
std::uint16_t psLibSetPageTransform(PSLibContext* context) {
    const std::int16_t w = static_cast<std::int16_t>(context->requests.pageWidth);
    const std::int16_t h = static_cast<std::int16_t>(context->requests.pageHeight);
    if (const std::uint16_t status = psLibWriteOperator(context, kInitMatrix)) {
        return status;
    }
    if (context->mirror) {
        // Maps x to w - x, so the mirrored page stays on the sheet.
        if (const std::uint16_t status =
                writeLine(context, "[-1 0 0 1 " + decimal(w) + " 0] concat")) {
            return status;
        }
    }
    std::int16_t tx = 0;
    std::int16_t ty = h;
    float angle = 0;
    // The defaults above put the origin at the top edge. They also serve orientation 1 when the
    // page size itself is wide, as no turn is needed then.
    switch (context->orientation) {
    case 1:
        // On an upright sheet the quarter turn is enough: with y already flipped, a point x, y in
        // points lands on y, x, which stays inside 612 x 792 for x up to 792 and y up to 612.
        if (context->portraitPageSize) {
            ty = 0;
            angle = 90;
        }
        break;
    case 2:
        tx = w;
        ty = 0;
        angle = 180;
        break;
    case 3:
        if (context->portraitPageSize) {
            // Rotating alone would leave the page off the sheet: the far corner comes first.
            tx = w;
            angle = 270;
        } else {
            tx = w;
            ty = 0;
            angle = 180;
        }
        break;
    default:
        break;
    }
    if (tx != 0 || ty != 0) {
        if (const std::uint16_t status = psLibTranslate(context, tx, ty)) {
            return status;
        }
    }
    if (angle != 0) {
        if (const std::uint16_t status = psLibRotate(context, angle)) {
            return status;
        }
    }
    const float x = context->requests.resolutionX;
    const float y = context->requests.resolutionY;
    // 72 over the resolution turns dots into points. A resolution of 0 falls back to one point per
    // unit, and y keeps its minus sign.
    return psLibScale(context, x != 0 ? 72.0f / x : 1.0f, y != 0 ? -72.0f / y : -1.0f);
}

void psLibSetTitle(PSLibContext* context, std::string title) {
    context->title = std::move(title);
}

void psLibSetDeferredMediaSelection(PSLibContext* context, std::uint16_t value) {
    setRequest(context, context->requests.deferredMediaSelectionSet,
               context->requests.deferredMediaSelection, value);
}

void psLibSetResolution(PSLibContext* context, std::uint16_t x, std::uint16_t y) {
    context->requests.resolutionX = x;
    context->requests.resolutionY = y;
    markRequest(context, context->requests.resolutionSet);
}

void psLibSetPreRenderingEnhance(PSLibContext* context, std::uint16_t value) {
    setRequest(context, context->requests.preRenderingEnhanceSet,
               context->requests.preRenderingEnhance, value);
}

// A change queues the page size again but does not recompute it: width and height follow the new
// orientation only at the next psLibSetPageSize, so the orientation has to be set first.
void psLibSetOrientation(PSLibContext* context, std::uint8_t orientation) {
    if (orientation != context->orientation) {
        context->orientation = orientation;
        markRequest(context, context->requests.pageSizeSet);
    }
}

void psLibSetPageSize(PSLibContext* context, std::uint16_t a, std::uint16_t b) {
    // The order of a and b does not matter. Orientation 1 with portraitPageSize off turns 612 and
    // 792 into 792 wide and 612 high; with the flag on, or upright, the short side is the width.
    const bool longFirst = landscape(context) && !context->portraitPageSize;
    const std::uint16_t shortSide = std::min(a, b);
    const std::uint16_t longSide = std::max(a, b);
    const std::uint16_t width = longFirst ? longSide : shortSide;
    const std::uint16_t height = longFirst ? shortSide : longSide;
    PSLibPageDeviceRequests& r = context->requests;
    // Repeating the same size queues nothing, so it costs no new setpagedevice.
    if (width != r.pageWidth || height != r.pageHeight) {
        r.pageWidth = width;
        r.pageHeight = height;
        markRequest(context, r.pageSizeSet);
    }
}

// psLibSetPageSize and psLibSetPageTransform both read the flag, so it must be set before the
// first and stay unchanged until the second.
void psLibSetPortraitPageSize(PSLibContext* context, bool flag) {
    context->portraitPageSize = flag;
}

void psLibSetMediaType(PSLibContext* context, std::string name) {
    context->requests.mediaType = std::move(name);
    markRequest(context, context->requests.mediaTypeSet);
}

void psLibSetManualFeed(PSLibContext* context, std::uint16_t value) {
    setRequest(context, context->requests.manualFeedSet, context->requests.manualFeed, value);
}

void psLibSetMediaPosition(PSLibContext* context, std::uint16_t value) {
    context->requests.mediaPosition = value;
    if (value != 254 && value != 255) {
        markRequest(context, context->requests.mediaPositionSet);
    }
}

void psLibSetOutputBin(PSLibContext* context, std::uint16_t first, std::uint16_t second) {
    context->requests.outputBin1 = first;
    context->requests.outputBin2 = second;
    markRequest(context, context->requests.outputBinSet);
}

void psLibSetNumCopies(PSLibContext* context, std::uint16_t count) {
    if (count > 0) {
        setRequest(context, context->requests.numCopiesSet, context->requests.numCopies, count);
    }
}

void psLibSetCollate(PSLibContext* context, std::uint16_t value) {
    setRequest(context, context->requests.collateSet, context->requests.collate, value);
}

void psLibSetDuplex(PSLibContext* context, std::uint16_t value) {
    setRequest(context, context->requests.duplexSet, context->requests.duplex, value);
}

void psLibSetTumbleInverted(PSLibContext* context) {
    // One way: no function here clears it. It queues nothing itself and takes effect when a duplex
    // request is written.
    context->tumbleInverted = true;
}

void psLibSetPostRenderingEnhance(PSLibContext* context, std::uint16_t value) {
    setRequest(context, context->requests.postRenderingEnhanceSet,
               context->requests.postRenderingEnhance, value);
}

void psLibSetEconoMode(PSLibContext* context, std::uint16_t value) {
    setRequest(context, context->requests.econoModeSet, context->requests.econoMode, value);
}

void psLibSetExtendedPrintArea(PSLibContext* context, std::uint16_t value) {
    setRequest(context, context->requests.extendedPrintAreaSet, context->requests.extendedPrintArea,
               value);
}

// Job header and job trailer both read the flag, so it must not change between them, or the
// trailer would list the wrong resources. The level 2 test and a page device block are queued even
// when the flag is false.
void psLibSetErrorHandler(PSLibContext* context, bool flag) {
    context->errorHandler = flag;
    context->level2TestPending = true;
    context->requestsPending = true;
}

void psLibSetJobTimeout(PSLibContext* context, std::uint16_t seconds) {
    context->jobTimeout = seconds;
    context->jobTimeoutPending = true;
}

void psLibSetWaitTimeout(PSLibContext* context, std::uint16_t seconds) {
    context->waitTimeout = seconds;
    context->waitTimeoutPending = true;
}

void psLibSetHalftoneInstall(PSLibContext* context, std::uint16_t value) {
    context->halftonePending = true;
    context->halftoneValue = value;
}

void psLibSetScreenFrequency(PSLibContext* context, std::uint16_t tenths) {
    context->screenFrequency = tenths;
}

void psLibSetScreenAngle(PSLibContext* context, std::uint16_t tenths) {
    context->screenAngle = tenths;
}

void psLibSetMirror(PSLibContext* context, bool flag) {
    context->mirror = flag;
}
void psLibSetNegative(PSLibContext* context, bool flag) {
    context->negative = flag;
}
void psLibSetBinaryMode(PSLibContext* context, bool flag) {
    // Has to be set before the job header, which announces the binary protocol.
    context->binaryMode = flag;
}
void psLibSetAscii85(PSLibContext* context, bool flag) {
    context->ascii85 = flag;
}
void psLibSetCmykModel(PSLibContext* context, bool flag) {
    context->cmykModel = flag;
}

void psLibSetJobSetupString1(PSLibContext* context, std::string text) {
    // The text goes out as it is, so it must be complete PostScript; writeLine adds the final CR
    // LF.
    context->setupString1 = std::move(text);
    context->setupString1Set = true;
}

void psLibSetJobSetupString2(PSLibContext* context, std::string text) {
    context->setupString2 = std::move(text);
    context->setupString2Set = true;
}

void psLibSetPageSnippets(PSLibContext* context, std::array<std::string, 6> snippets) {
    // From here on each page header writes all six, until another call replaces them.
    context->pageSnippets = std::move(snippets);
    context->pageSnippetsSet = true;
}
