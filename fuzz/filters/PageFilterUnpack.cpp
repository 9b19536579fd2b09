// Held pages taken apart: the input is a script of commands (one byte each, modulo 11: document
// start with a byte of settings, page start, drawing, page end, null, pass-through, abort,
// first half, document end, a composite or a page store of the next count (a byte) of
// commands, nested at most four deep) sent to the test holder,
// the face-up filter and the reverse order filter, in that order, each of them active or not as
// the document set the input gives says, between the two extension hook filters, whose host
// answers every page request with data. No drawing may leave the chain twice, and once every
// holder has had an abort no page file is left.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "command/CommandClasses.h"
#include "command/GCommandComposite.h"
#include "command/GCommandCompositeOnDisk.h"
#include "command/GNullCommand.h"
#include "command/GPassThroughCommand.h"
#include "command/GPeripheralComposite.h"
#include "command/GRectangleGraphic.h"
#include "filters/FiltersClasses.h"
#include "filters/GAAFilter.h"
#include "filters/GFaceUpFilter.h"
#include "filters/GReverseFilter.h"
#include "fonts/GJobFontStore.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GValueAttribute.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "platform/win16/FileSystem.h"
#include "tests/support/HoldingTestFilter.h"
#include "tests/support/RecordingExtensionHost.h"
#include "tests/support/StandInPrintDriver.h"
#include "tests/support/TestServicesFactory.h"

namespace {

constexpr int kMaxDepth = 4;
constexpr int kMaxMembers = 8;

// Page files go to C:\PAGES, the input's own stores to C:\STORES.
class DirectoryServices : public TestServicesFactory {
public:
    std::string tempDirectory(GDriver&) override { return "C:\\PAGES"; }
};

// The drawings that leave the chain, by their left edge; one seen twice stops the run.
class DrawingCounter : public GPeripheral {
public:
    DrawingCounter* newSpecies() const override { return new DrawingCounter; }
    DrawingCounter* copy() const override { return new DrawingCounter(*this); }
    std::uint32_t pipelineTraits() const override { return 0; }
    std::uint16_t visitRectangleGraphic(GRectangleGraphic& drawing) override {
        if (!seen.insert(drawing.boundingBox().left).second) {
            std::abort();
        }
        return 0;
    }
    std::set<std::int16_t> seen;
};

struct Script {
    fuzz::FuzzInput& input;
    StandInPrintDriver& driver;
    std::filesystem::path stores;
    std::int16_t drawings = 0;
    int storeCount = 0;

    GState* documentSet() {
        auto* set = new GState(kDocumentSetId);
        const std::uint8_t bits = input.byte();
        set->insert(new GValueAttribute(bits & 1, kOutputOrderId));
        set->insert(new GValueAttribute(bits >> 1 & 1, kFaceUpOutputId));
        set->insert(new GValueAttribute(bits >> 2 & 3, kDuplexId));
        set->insert(new GValueAttribute(bits >> 4 & 1, kManualDuplexPassId));
        return set;
    }

    // The next command, or null at the input's end.
    GCommand* next(int depth) {
        if (input.done()) {
            return nullptr;
        }
        const std::uint8_t op = input.byte();
        switch (op % 11) {
        case 0:
            return new GDocumentStart("Job", "job", "", &driver, documentSet(), 0);
        case 1:
            return new GPageStart(new GState(kPageSetId), 0);
        case 2: {
            const auto left = static_cast<std::int16_t>(++drawings);
            return new GRectangleGraphic({left, 0, static_cast<std::int16_t>(left + 1), 1}, nullptr,
                                         0);
        }
        case 3:
            return new GPageEnd(new GState(kPageSetId), 0);
        case 4:
            return new GNullCommand(0);
        case 5: {
            // The command borrows its bytes.
            static const std::uint8_t kBytes[2] = {0x1B, 'E'};
            return new GPassThroughCommand(kBytes, 2, 0, 0);
        }
        case 6:
            return new GJobAbort(0);
        case 7:
            return new GManualDuplexFirstHalf(0);
        case 8:
            return new GDocumentEnd(0);
        default:
            return depth < kMaxDepth ? members(op % 11 == 10, depth + 1) : new GNullCommand(0);
        }
    }

    GCommand* members(bool onDisk, int depth) {
        const int count = input.byte() % (kMaxMembers + 1);
        if (onDisk) {
            const std::string file = (stores / std::to_string(++storeCount)).string();
            auto* store = new GCommandCompositeOnDisk(file, 1, 0);
            for (int i = 0; i < count; ++i) {
                if (GCommand* member = next(depth)) {
                    store->insertShared(GCountedSmrtPtr<MPersistent>(member));
                }
            }
            store->close();
            return store;
        }
        auto* composite = new GCommandComposite(0);
        for (int i = 0; i < count; ++i) {
            if (GCommand* member = next(depth)) {
                composite->insert(member);
            }
        }
        return composite;
    }
};

std::filesystem::path hostDirectory(const char* name) {
    const std::filesystem::path directory = *platform::hostPath(name);
    std::filesystem::create_directories(directory);
    return directory;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), commandClassRows(), filtersClassRows()});
    fuzz::useScratchDataDirectory();
    new DirectoryServices;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path pages = hostDirectory("C:\\PAGES");
    static const std::filesystem::path stores = hostDirectory("C:\\STORES");
    fuzz::FuzzInput input(data, size);
    StandInPrintDriver driver;
    driver.setExtensionHost(std::make_unique<RecordingExtensionHost>(
        driver, std::vector<RecordingExtensionHost::Extension>{
                    {RecordingExtensionHost::kAllRequests, [](std::uint32_t, const GCommand&) {
                         return std::optional<std::string>("data");
                     }}}));
    GPeripheralComposite chain(0);
    chain.insert(new GAAFilter1);
    GPeripheral* holders[] = {
        new HoldingTestFilter,
        new GFaceUpFilter(GFaceUpFilter::kClassName, nullptr, nullptr, GFaceUpFilter::kClassId),
        new GReverseFilter(GReverseFilter::kClassName, nullptr, nullptr, GReverseFilter::kClassId),
    };
    for (GPeripheral* holder : holders) {
        chain.insert(holder);
    }
    chain.insert(new GAAFilter2);
    chain.insert(new DrawingCounter);
    {
        Script script{input, driver, stores};
        while (GCommand* command = script.next(0)) {
            // The driver resets the chain before each job: a holder that stood aside or was
            // aborted takes the next document again.
            if (command->isA() == GDocumentStart::kClassId) {
                chain.resetState();
            }
            chain.processCommand(GCommandPtr(command));
        }
    }
    for (GPeripheral* holder : holders) {
        holder->processCommand(GCommandPtr(new GJobAbort(0)));
    }
    if (GJobFontStore* fonts = driver.jobFontStore()) {
        fonts->clear();
    }
    if (!std::filesystem::is_empty(pages)) {
        std::abort();
    }
    return 0;
}
