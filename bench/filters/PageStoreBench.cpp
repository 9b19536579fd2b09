// Hold and replay: pages of 100 filled rectangles held by a store-and-forward filter, one page
// file per page on local disk, then read back store by store into a counting peripheral, as
// the printer downstream reads them. Reports pages per second, the page files' bytes per page
// and the peak resident size, which stays flat in the page count (one store open at a time).
#include <benchmark/benchmark.h>

#include "command/CommandClasses.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "foundation/FoundationClasses.h"
#include "platform/kit/KitClassRegistry.h"
#include "platform/win16/PlatformEnvironment.h"
#include "platform/win16/PlatformReset.h"
#include "raster/image/ImageClasses.h"
#include "tests/support/FilterChain.h"
#include "tests/support/HoldingTestFilter.h"
#include "tests/support/TestServicesFactory.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kRectangles = 100;

class PageDirectoryServices : public TestServicesFactory {
public:
    std::string tempDirectory(GDriver&) override { return "C:\\PAGES"; }
};

// What the printer would do with the replayed pages: count the drawings it receives.
class CountingPeripheral : public GPeripheral {
public:
    CountingPeripheral* newSpecies() const override { return new CountingPeripheral; }
    CountingPeripheral* copy() const override { return new CountingPeripheral(*this); }
    std::uint32_t pipelineTraits() const override { return 0; }
    GCommandPtr filterCommand(GCommandPtr command) override {
        ++commands;
        return command;
    }
    std::int64_t commands = 0;
};

std::int64_t directoryBytes(const std::filesystem::path& directory) {
    std::int64_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        bytes += static_cast<std::int64_t>(entry.file_size());
    }
    return bytes;
}

long peakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void HoldAndReplay(benchmark::State& state) {
    std::string home = (std::filesystem::temp_directory_path() / "pd-bench-XXXXXX").string();
    if (mkdtemp(home.data()) == nullptr) {
        state.SkipWithError("no temporary directory");
        return;
    }
    setenv(platform::kDataDirectoryVariable, home.c_str(), 1);
    platform::resetPlatform();
    const std::filesystem::path pages = std::filesystem::path(home) / "c" / "PAGES";
    std::filesystem::create_directories(pages);
    KitClassRegistry registry;
    registry.addRows(foundationClassRows());
    registry.addRows(imageClassRows());
    registry.addRows(commandClassRows());
    KitClassRegistry::Scope scope(registry);
    new PageDirectoryServices;
    StandInPrintDriver driver;
    const int pageCount = static_cast<int>(state.range(0));
    std::int64_t fileBytes = 0;
    std::int64_t replayed = 0;
    for (auto _ : state) {
        HoldingTestFilter holder;
        holder.processCommand(GCommandPtr(
            new GDocumentStart("Job", "job", "", &driver, new GState(kDocumentSetId), 0)));
        for (int page = 1; page <= pageCount; ++page) {
            holder.processCommand(GCommandPtr(new GPageStart(new GState(kPageSetId), 0)));
            for (int k = 0; k < kRectangles; ++k) {
                holder.processCommand(GCommandPtr(newPageMarker(1 + k % 40)));
            }
            holder.processCommand(GCommandPtr(new GPageEnd(new GState(kPageSetId), 0)));
        }
        fileBytes = directoryBytes(pages);
        GCommandPtr output = holder.processCommand(GCommandPtr(new GDocumentEnd(0)));
        CountingPeripheral printer;
        printer.processCommand(output);
        replayed = printer.commands;
        output.reset();
        driver.jobFontStore()->clear();
    }
    if (replayed < static_cast<std::int64_t>(pageCount) * kRectangles) {
        state.SkipWithError("pages were lost in the replay");
    }
    state.SetItemsProcessed(state.iterations() * pageCount);
    state.counters["file_bytes_per_page"] =
        static_cast<double>(fileBytes) / static_cast<double>(pageCount);
    state.counters["peak_rss_kb"] = static_cast<double>(peakResidentKilobytes());
    servicesFactoryHolderDestroy();
    platform::resetPlatform();
    std::filesystem::remove_all(home);
}
BENCHMARK(HoldAndReplay)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace
