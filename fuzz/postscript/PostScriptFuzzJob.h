// What the PostScript text and font fuzz targets share: a writer with a document and a Letter
// page begun on a memory channel, the job it leaves, and the checks every such job must pass.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GState.h"
#include "foundation/GConfiguration.h"
#include "foundation/GTransformAttribute.h"
#include "foundation/SettingIds.h"
#include "media/GMedia.h"
#include "postscript/GPostScript.h"
#include "tests/support/ChannelDriverLayer.h"
#include "tests/support/DscChecker.h"
#include "tests/support/MemoryPrintChannel.h"
#include "tests/support/PostScriptScanner.h"

namespace fuzz {

[[noreturn]] inline void fail(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "%s %s\n", what, detail.c_str());
    std::abort();
}

class PostScriptFuzzJob {
public:
    explicit PostScriptFuzzJob(GState* documentSettings = new GState(kDocumentSetId))
        : writer("PS", nullptr, new GConfiguration(kConfigurationId), 101, kAddOnSettingId,
                 GPeripheral::kAddOnKind, GPeripheral::kNoAddOns) {
        channel.open("fuzz");
        auto* start = new GDocumentStart("fuzz", "job", "LPT1:", nullptr, documentSettings, 0);
        start->setOutputChannel(&channel);
        writer.processCommand(GCommandPtr(start));
        auto* page = new GState(kPageSetId);
        page->insert(new GMedia("Letter", {5100, 6600}, {4800, 6400}, {150, 100}, 0, 1, 600, 600,
                                kDefaultMediaId, 0, nullptr, nullptr));
        page->insert(new GTransformAttribute(0, GPoint{150, 100}, GScalePair{1.0f, 1.0f}));
        writer.processCommand(GCommandPtr(new GPageStart(page, 0)));
    }

    // Ends the page and the document; the bytes the channel received.
    std::string finish() {
        writer.processCommand(GCommandPtr(new GPageEnd()));
        writer.processCommand(GCommandPtr(new GDocumentEnd()));
        return channel.bytes;
    }

    ChannelDriverLayer layer;
    MemoryPrintChannel channel;
    GPostScript writer;
};

// The job keeps the structuring conventions and scans as tokens with every string closed.
inline std::vector<PostScriptToken> conformingTokens(const std::string& job) {
    for (const std::string& problem : dsc::problems(job)) {
        fail("DSC:", problem);
    }
    auto tokens = scanPostScript(job);
    if (!tokens) {
        fail("a string is not closed");
    }
    return *tokens;
}

} // namespace fuzz
