// The extension hook filters: job extensions (loaded and asked by the driver's extension host)
// add raw bytes right after a page start or right before a page end. GAAFilter1 stands near the
// driver: it starts the extensions at the document start and asks for the first pair of page
// requests. GAAFilter2 stands after every filter that holds pages: it asks for the second pair,
// also inside held page stores, and has the host collect the document-end data and release the
// extensions at the document end. Every command passes unchanged but for what the host adds.
//
// Both keep the driver of the current document and its extension host, not owned; a document
// start without a driver forgets both, so that a host of a driver that is gone is never asked.
// Nothing is stored, not even the peripheral part: a filter reads back as a new one.
#pragma once

#include <cstdint>

#include "command/GPeripheral.h"

class GExtensionHost;
class MJobServices;

class GAAFilter : public GPeripheral {
public:
    std::uint32_t binaryStoreSize() const override { return 0; }
    bool restoreGuts(KitBinaryFile&) override { return true; }
    bool restoreGuts(KitVIStream&) override { return true; }
    void saveGuts(KitBinaryFile&) const override {}
    void saveGuts(KitVOStream&) const override {}
    // Peripheral equality of two filters of one class.
    bool isEqualTo(const MPersistent& other) const override;

    // The filters keep no graphics state.
    void applyAttributeSet(GState*) override {}
    std::uint32_t pipelineTraits() const override { return 0; }

    MJobServices* documentDriver() const { return documentDriver_; }
    GExtensionHost* extensionHost() const { return extensionHost_; }

protected:
    GAAFilter() = default;
    GAAFilter(const GAAFilter&) = default;

    // Takes the document's driver and its host (both null without a driver).
    void takeDriver(const GCommand& documentStart);
    // The page start or page end with the host's data; the command itself when nothing was
    // added or no host is known.
    GCommandPtr withPageData(const GCommandPtr& command, bool secondFilter) const;

private:
    MJobServices* documentDriver_ = nullptr;
    GExtensionHost* extensionHost_ = nullptr;
};

class GAAFilter1 : public GAAFilter {
public:
    static constexpr std::uint16_t kClassId = 1115;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GAAFilter1";

    GAAFilter1() = default;
    GAAFilter1(const GAAFilter1&) = default;

    GAAFilter1* newSpecies() const override;
    GAAFilter1* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    bool isKindOf(std::uint16_t kindId) const override;

    // Document start: the driver taken and the extensions started; page start and end: the
    // first pair of requests.
    GCommandPtr filterCommand(GCommandPtr command) override;
};

class GAAFilter2 : public GAAFilter {
public:
    static constexpr std::uint16_t kClassId = 1116;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GAAFilter2";

    GAAFilter2() = default;
    GAAFilter2(const GAAFilter2&) = default;

    GAAFilter2* newSpecies() const override;
    GAAFilter2* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    bool isKindOf(std::uint16_t kindId) const override;

    // In-memory composites are walked member by member; a page store has every page start,
    // page end and document end it holds filtered in place (written back, the store marked
    // changed, then closed unless it failed); document and page commands are filtered; anything
    // else passes untouched, no state set merged or emitted.
    GCommandPtr processCommand(GCommandPtr command) override;
    // Document start: the driver taken (the host is not called); document end: the host
    // collects the extensions' data and releases them; page start and end: the second pair of
    // requests.
    GCommandPtr filterCommand(GCommandPtr command) override;

private:
    GCommandPtr filterStore(GCommandPtr store);
};
