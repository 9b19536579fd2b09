// Hold and replay: pages of 100 filled rectangles held by a store-and-forward filter, one page
// file per page on local disk, then read back store by store into a counting peripheral, as
// the printer downstream reads them. Reports pages per second, the page files' bytes per page
// and the peak resident size, which stays flat in the page count (one store open at a time).
//
// Booklet: 64 pages of 500 rectangles held by the booklet filter, imposed two-up and replayed
// into the counting peripheral; commands per second, with the time of holding and of imposing
// and replaying apart.
#include <benchmark/benchmark.h>

#include <chrono>

#include "command/CommandClasses.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "filters/GBookletFilter.h"
#include "foundation/FoundationClasses.h"
#include "image/ImageClasses.h"
#include "media/MediaClasses.h"
#include "platform/kit/KitClassRegistry.h"
#include "platform/win16/PlatformEnvironment.h"
#include "platform/win16/PlatformReset.h"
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

// The directory named here must be the one BenchPlatform creates as c/PAGES under its data
// directory, because directoryBytes looks for the page files there.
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
    // Counts each command that arrives, whatever its kind, and hands it back unchanged.
    GCommandPtr filterCommand(GCommandPtr command) override {
        ++commands;
        return command;
    }
    std::int64_t commands = 0;
};

// Adds up the file lengths of one directory level, without descending. The calls used throw on
// failure, so an unreadable directory does not pass as zero bytes.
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
    // Linux gives this value in kilobytes. It is the high-water mark of the whole process and does
    // not fall between benchmarks, so a later run also shows the peak of earlier ones.
    return usage.ru_maxrss;
}

// A data directory of its own with the page directory, the classes and the services; all go
// at the end.
class BenchPlatform {
public:
    BenchPlatform() {
        home_ = (std::filesystem::temp_directory_path() / "pd-bench-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so home_ then holds the real name. On
        // failure home_ is emptied, which ready() reports and which makes the destructor skip its
        // teardown.
        if (mkdtemp(home_.data()) == nullptr) {
            home_.clear();
            return;
        }
        // The variable is set before the reset, so that the platform starts over with the new data
        // directory.
        setenv(platform::kDataDirectoryVariable, home_.c_str(), 1);
        platform::resetPlatform();
        pages = std::filesystem::path(home_) / "c" / "PAGES";
        std::filesystem::create_directories(pages);
        registry_.addRows(foundationClassRows());
        registry_.addRows(imageClassRows());
        registry_.addRows(commandClassRows());
        registry_.addRows(mediaClassRows());
        // The rows are in the registry before the scope is opened on it. The scope refers to
        // registry_, which is declared ahead of it and so is destroyed after it.
        scope_ = std::make_unique<KitClassRegistry::Scope>(registry_);
        // The pointer is not kept: the services factory holder owns the object, and
        // servicesFactoryHolderDestroy ends it.
        new PageDirectoryServices;
    }
    BenchPlatform(const BenchPlatform&) = delete;
    BenchPlatform& operator=(const BenchPlatform&) = delete;
    ~BenchPlatform() {
        if (home_.empty()) {
            return;
        }
        // Undone in reverse order: services, class scope, platform. The directory goes last, when
        // the platform has been reset.
        servicesFactoryHolderDestroy();
        scope_.reset();
        platform::resetPlatform();
        std::filesystem::remove_all(home_);
    }
    bool ready() const { return !home_.empty(); }

    std::filesystem::path pages;

private:
    std::string home_;
    KitClassRegistry registry_;
    std::unique_ptr<KitClassRegistry::Scope> scope_;
};

void HoldAndReplay(benchmark::State& state) {
    // Declared before the driver and the filters, so it is destroyed after them and they end while
    // the platform still stands.
    BenchPlatform bench;
    if (!bench.ready()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const std::filesystem::path& pages = bench.pages;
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
                // The marker numbers run from 1 to 40 and start over: k = 39 gives 40 and k = 40
                // gives 1 again.
                holder.processCommand(GCommandPtr(newPageMarker(1 + k % 40)));
            }
            holder.processCommand(GCommandPtr(new GPageEnd(new GState(kPageSetId), 0)));
        }
        // Measured before the document end, while the pages are still held in their files.
        fileBytes = directoryBytes(pages);
        // The answer to the document end stands for the held pages; the printer draws them out of
        // it in processCommand below.
        GCommandPtr output = holder.processCommand(GCommandPtr(new GDocumentEnd(0)));
        CountingPeripheral printer;
        printer.processCommand(output);
        replayed = printer.commands;
        // The output is released before the driver's font store is emptied. Clearing the store
        // lets the next iteration begin without the fonts of this one.
        output.reset();
        driver.jobFontStore()->clear();
    }
    // A lower bound, not an equality, because the printer does not tell rectangles from other
    // commands. For 100 pages at least 100 x 100 = 10000 must arrive.
    if (replayed < static_cast<std::int64_t>(pageCount) * kRectangles) {
        state.SkipWithError("pages were lost in the replay");
    }
    state.SetItemsProcessed(state.iterations() * pageCount);
    state.counters["file_bytes_per_page"] =
        static_cast<double>(fileBytes) / static_cast<double>(pageCount);
    state.counters["peak_rss_kb"] = static_cast<double>(peakResidentKilobytes());
}
BENCHMARK(HoldAndReplay)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

void BookletHoldImposeReplay(benchmark::State& state) {
    constexpr int kPages = 64;
    constexpr int kBookletRectangles = 500;
    BenchPlatform bench;
    if (!bench.ready()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    StandInPrintDriver driver;
    using Clock = std::chrono::steady_clock;
    // Both sums grow over the iterations and are divided by their number at the end.
    Clock::duration holding{};
    Clock::duration replaying{};
    std::int64_t replayed = 0;
    for (auto _ : state) {
        GBookletFilter booklet;
        auto* settings = new GState(kDocumentSetId);
        settings->insert(new GValueAttribute(1, kBookletId));
        settings->insert(newLetterMedia());
        settings->insert(new GValueAttribute(0, kOrientationId));
        // Taken after the document settings are built, so that work is in the benchmark's total
        // time but not in hold_ms.
        const Clock::time_point start = Clock::now();
        booklet.processCommand(
            GCommandPtr(new GDocumentStart("Job", "job", "", &driver, settings, 0)));
        for (int page = 1; page <= kPages; ++page) {
            auto* pageSettings = new GState(kPageSetId);
            pageSettings->insert(newLetterMedia());
            booklet.processCommand(GCommandPtr(new GPageStart(pageSettings, 0)));
            for (int k = 0; k < kBookletRectangles; ++k) {
                booklet.processCommand(GCommandPtr(newPageMarker(1 + k % 40)));
            }
            booklet.processCommand(GCommandPtr(new GPageEnd(new GState(kPageSetId), 0)));
        }
        // One reading ends the holding and begins the replay, so no time is lost between the two
        // spans.
        const Clock::time_point held = Clock::now();
        GCommandPtr output = booklet.processCommand(GCommandPtr(new GDocumentEnd(0)));
        CountingPeripheral printer;
        printer.processCommand(output);
        // Released inside the replay span, so freeing the imposed output counts as part of
        // replaying.
        output.reset();
        replaying += Clock::now() - held;
        holding += held - start;
        replayed = printer.commands;
        driver.jobFontStore()->clear();
    }
    if (replayed < static_cast<std::int64_t>(kPages) * kBookletRectangles) {
        state.SkipWithError("pages were lost in the replay");
    }
    const auto perIteration = [&state](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() /
               static_cast<double>(state.iterations());
    };
    // Each page counts its 500 rectangles plus its start and end: 64 x 502 = 32128 commands per
    // iteration. The document's own start and end are left out.
    state.SetItemsProcessed(state.iterations() * kPages * (kBookletRectangles + 2));
    state.counters["hold_ms"] = perIteration(holding);
    state.counters["impose_and_replay_ms"] = perIteration(replaying);
}
BENCHMARK(BookletHoldImposeReplay)->Unit(benchmark::kMillisecond);

} // namespace
