// A job through the holding filters (booklet, manual duplex, then copy page): the input gives the
// job's duplex, copies, bin and temperature settings, the booklet and its cover, the printer's
// manual-duplex values, each page's orientation, tray and copies, and how the pages arrive: command
// by command, whole in a composite, split over two members, or packed with the document start and a
// first half. Every page start that leaves the filters must have its page end, and nothing may be
// left held.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "command/CommandClasses.h"
#include "command/GCommandComposite.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GErrorCommand.h"
#include "command/GJobAbort.h"
#include "command/GManualDuplexFirstHalf.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GPeripheralComposite.h"
#include "command/GRectangleGraphic.h"
#include "filters/FiltersClasses.h"
#include "filters/GBookletFilter.h"
#include "filters/GCopyPageFilter.h"
#include "filters/GManualDuplexFilter.h"
#include "foundation/FoundationClasses.h"
#include "foundation/GSelectionString.h"
#include "foundation/GStringAttribute.h"
#include "foundation/MAssociationList.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzSetup.h"
#include "image/ImageClasses.h"
#include "media/GMedia.h"
#include "media/MediaClasses.h"
#include "platform/win16/FileSystem.h"
#include "tests/support/ChannelDriverLayer.h"
#include "tests/support/PaperPathConfiguration.h"
#include "tests/support/StandInPrintDriver.h"
#include "tests/support/TestServicesFactory.h"

namespace {

// Counts the page starts and ends that leave the filters; it ends the chain.
class PageCounter : public GPeripheral {
public:
    PageCounter()
        : GPeripheral("Printer", nullptr, new GConfiguration(kConfigurationId),
                      kPrinterPeripheralId, 0, 0, 0) {}
    PageCounter* newSpecies() const override { return new PageCounter; }
    PageCounter* copy() const override { return new PageCounter(*this); }
    std::uint32_t pipelineTraits() const override { return 0; }
    std::uint16_t visitPageStart(GPageStart& start) override {
        ++starts;
        return GPeripheral::visitPageStart(start);
    }
    std::uint16_t visitPageEnd(GPageEnd& end) override {
        ++ends;
        return GPeripheral::visitPageEnd(end);
    }
    int starts = 0;
    int ends = 0;
};

GMedia* letter() {
    return new GMedia("Letter", {5100, 6600}, {4860, 6360}, {120, 120}, 0, 1, 600, 600,
                      kDefaultMediaId, 0, nullptr, "Plain");
}

void putValue(MPersistent& set, std::int32_t id, std::int16_t value) {
    delete set.removeById(id);
    set.insert(new GValueAttribute(value, id));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), imageClassRows(), commandClassRows(), mediaClassRows(),
                 filtersClassRows()});
    fuzz::useScratchDataDirectory();
    // The page files go to the Windows directory of the scratch data directory.
    if (const auto directory = platform::hostPath(platform::GetWindowsDirectory())) {
        std::filesystem::create_directories(*directory);
    }
    new TestServicesFactory(); // the current factory from now on; the holder owns it
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInput input(data, size);
    ChannelDriverLayer layer;
    StandInPrintDriver driver;
    layer.driverCores[&driver] = &driver;
    auto* tree = new GPeripheralComposite(kDeviceTreeId);
    tree->insert(new GBookletFilter);
    tree->insert(new GManualDuplexFilter(static_cast<std::int16_t>(input.byte() % 4)));
    tree->insert(new GCopyPageFilter);
    auto* counter = new PageCounter;
    tree->insert(counter);
    driver.setDeviceTree(tree);
    tree->resetState();
    GConfiguration& configuration = *driver.printerConfiguration();
    manualduplex::configure(configuration,
                            {{kManualDuplexEnabledId, static_cast<std::int16_t>(input.byte() % 5)},
                             {kDuplexUnitId, static_cast<std::int16_t>(input.byte() % 3)},
                             {kTrayKindId, static_cast<std::int16_t>(input.byte() % 3)},
                             {kManualDuplexPermissionId, 1}},
                            (input.byte() & 1) != 0);
    auto* texts = new MAssociationList(kMediaTypeTextsId);
    texts->insertAssociation(
        new MPersistentAssociation(new GValueAttribute(3, 0), new GSelectionString("LOW", 3)));
    configuration.insert(texts);

    auto* job = new GState(kDocumentSetId);
    job->insert(letter());
    job->insert(new GStringAttribute("Cardstock", kFrontCoverMediaTypeId));
    for (const std::int32_t id : {kDuplexId, kCopiesId, kBinId, kMediaTypeId, kCopyCountId,
                                  kLastPageSourceId, kStraightPaperPathId, kBookletId,
                                  kBookletSheetOrderId, kFrontCoverOnId, kFrontCoverSourceId}) {
        if ((input.byte() & 3) != 0) {
            putValue(*job, id, static_cast<std::int16_t>(input.byte() % 6));
        }
    }
    GCommandPtr start(new GDocumentStart("Job", "job", "", &driver, job, 0));
    const std::uint8_t arrival = input.byte();
    const int pages = input.byte() % 7;
    const bool firstHalf = (input.byte() & 1) != 0;
    // Packed: the document start, the pages and the first half in one composite, as a holder
    // in front sends them.
    GCountedSmrtPtr<GCommandComposite> packed(new GCommandComposite(0));
    // An error answer aborts the job, as the driver does.
    bool aborted = false;
    const auto process = [&](const GCommandPtr& command) {
        if (!aborted && tree->processCommand(command)->isA() == GErrorCommand::kClassId) {
            aborted = true;
            tree->processCommand(GCommandPtr(new GJobAbort(0)));
        }
    };
    const auto send = [&](const GCommandPtr& command) {
        if ((arrival & 1) != 0 && command->isA() != GDocumentEnd::kClassId) {
            packed->insert(command.get());
            return;
        }
        process(command);
    };
    send(start);
    for (int page = 1; page <= pages; ++page) {
        auto* set = new GState(kPageSetId);
        set->insert(letter());
        for (const std::int32_t id : {kOrientationId, kPaperSourceId, kPageCopiesId}) {
            putValue(*set, id, input.signedWord() % 400);
        }
        GCommandPtr pageStart(new GPageStart(set, 0));
        GCommandPtr marker(new GRectangleGraphic({0, 0, 50, 50}, nullptr, 0));
        auto* endSet = new GState(kPageSetId);
        if ((input.byte() & 1) != 0) {
            putValue(*endSet, kPageCopiesId, static_cast<std::int16_t>(input.byte() % 4));
        }
        GCommandPtr pageEnd(new GPageEnd(endSet, 0));
        switch (input.byte() % 3) {
        case 0:
            send(pageStart);
            send(marker);
            send(pageEnd);
            break;
        case 1: {
            GCommandPtr whole(new GCommandComposite(0));
            whole->insert(pageStart.get());
            whole->insert(marker.get());
            whole->insert(pageEnd.get());
            send(whole);
            break;
        }
        default: {
            GCommandPtr front(new GCommandComposite(0));
            front->insert(pageStart.get());
            front->insert(marker.get());
            GCommandPtr back(new GCommandComposite(0));
            back->insert(pageEnd.get());
            GCommandPtr split(new GCommandComposite(0));
            split->insert(front.get());
            split->insert(back.get());
            send(split);
            break;
        }
        }
    }
    if (firstHalf) {
        send(GCommandPtr(new GManualDuplexFirstHalf(0)));
    }
    if ((arrival & 1) != 0) {
        process(GCommandPtr(packed.get()));
    }
    process(GCommandPtr((arrival & 2) != 0 ? static_cast<GCommand*>(new GJobAbort(0))
                                           : static_cast<GCommand*>(new GDocumentEnd(0))));
    if (!aborted && counter->starts != counter->ends) {
        std::abort();
    }
    driver.setDeviceTree(nullptr);
    return 0;
}
