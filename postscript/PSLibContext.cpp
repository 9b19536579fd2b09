/*
 * Starts, resets and ends the record that the output operations share. Create comes first, as it
 * allocates the buffer; reset then separates jobs on that same buffer, and destroy ends the use.
 * Writers take their room from bufferSize less bufferUsed, so both at 0 means a write is refused
 * instead of stored through a null buffer.
 */
#include "postscript/PSLibContext.h"

#include <new>

PSLibContext* psLibCreate(PSLibContext* context, MPSLibClient* client) {
    std::unique_ptr<PSLibContext> owned;
    if (context == nullptr) {
        owned.reset(new (std::nothrow) PSLibContext);
        if (!owned) {
            return nullptr;
        }
        context = owned.get();
    } else {
        *context = PSLibContext{};
    }
    context->buffer.reset(new (std::nothrow) std::uint8_t[kPSLibBufferSize]);
    if (!context->buffer) {
        // Left without room, so that every write fails instead of storing.
        context->bufferSize = 0;
        // A new context is freed here by owned; a caller's own stays with the caller, its client
        // still null.
        return nullptr;
    }
    context->client = client;
    // Hands a new context to the caller; does nothing for a caller's own, as owned is then empty.
    owned.release();
    return context;
}

void psLibDestroy(PSLibContext* context, std::uint16_t flags) {
    if (context == nullptr) {
        return;
    }
    if (flags & 1) {
        delete context;
        return;
    }
    context->buffer.reset();
    context->bufferSize = 0;
    context->bufferUsed = 0;
    for (std::string& snippet : context->pageSnippets) {
        snippet.clear();
    }
    context->setupString1.clear();
    context->setupString2.clear();
    context->title.clear();
    context->requests.mediaType.clear();
}

void psLibReset(PSLibContext* context) {
    PSLibContext& c = *context;
    // Bytes not yet flushed are dropped, not sent.
    c.bufferUsed = 0;
    c.procSetsSent = 0;
    c.procSetsOpen = 0;
    c.openDepth = 0;
    PSLibPageDeviceRequests& r = c.requests;
    r.deferredMediaSelectionSet = false;
    r.resolutionSet = false;
    r.preRenderingEnhanceSet = false;
    r.pageSizeSet = false;
    r.pageWidth = 0;
    r.pageHeight = 0;
    r.mediaTypeSet = false;
    r.manualFeedSet = false;
    r.mediaPositionSet = false;
    r.outputBinSet = false;
    r.numCopiesSet = false;
    r.collateSet = false;
    r.duplexSet = false;
    r.postRenderingEnhanceSet = false;
    r.econoModeSet = false;
    r.extendedPrintAreaSet = false;
    c.requestsPending = false;
    c.tumbleInverted = false;
    c.level2TestPending = false;
    c.jobTimeoutPending = false;
    c.waitTimeoutPending = false;
    c.boundingWidth = 0;
    c.boundingHeight = 0;
    c.mirror = false;
    c.negative = false;
    c.binaryMode = false;
    c.ascii85 = false;
    c.halftonePending = false;
    c.halftoneValue = 0;
    // Only the flag is cleared; the six strings keep their text.
    c.pageSnippetsSet = false;
    c.cmykModel = false;
    c.orientation = 0;
    c.hexColumn = 0;
    // Bytes left by an unfinished block would otherwise lead the next job's first group: with 2
    // waiting, its first two bytes would complete that group of 4.
    c.a85Count = 0;
    c.a85Group = 0;
    c.screenFrequency = kPSLibDefaultScreenFrequency;
    c.screenAngle = kPSLibDefaultScreenAngle;
    c.title.clear();
}
