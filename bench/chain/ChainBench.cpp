// Pages of the sample job through the driver library, as the graphics interface calls it, into
// a spool whose files are removed after each job: the whole chain from the entry points to the
// bytes, per page and per entry-point call.
#include "host/DriverLibrary.h"
#include "host/SampleJob.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// A data directory whose job files are removed after each job, so that long runs keep the
// disk flat. The spooler writes them as any job's (each write flushed), into the page cache.
class DiscardingSpool {
public:
    DiscardingSpool() {
        std::string pattern = (fs::temp_directory_path() / "bench-chain-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~DiscardingSpool() {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    DiscardingSpool(const DiscardingSpool&) = delete;
    DiscardingSpool& operator=(const DiscardingSpool&) = delete;

    const fs::path& path() const { return path_; }

    // Removes the job files that the jobs left: false when there was none.
    bool discardJobs() const {
        bool found = false;
        std::error_code error;
        for (fs::directory_iterator it(path_ / "spool", error), end; !error && it != end;
             it.increment(error)) {
            std::error_code removal;
            found = fs::remove(it->path(), removal) || found;
        }
        return found;
    }

private:
    fs::path path_;
};

// The driver library of this build, or the one PRINTHOST_DRIVER names (as for printhost), so
// that builds can be compared with the same benchmark.
struct Setup {
    Setup() {
        const char* named = std::getenv("PRINTHOST_DRIVER");
        loaded = driver.load(named != nullptr && *named != '\0' ? named : PD_DRIVER_LIBRARY);
    }
    DriverLibrary driver;
    DiscardingSpool spool;
    bool loaded = false;
};

Setup& setup() {
    static Setup shared;
    return shared;
}

SampleJobOptions optionsFor(const char* sample) {
    SampleJobOptions options;
    options.sample = sample;
    options.state = setup().spool.path();
    return options;
}

// Seconds per call from a count of calls made in each iteration.
benchmark::Counter perCall(int calls) {
    return benchmark::Counter(calls, benchmark::Counter::kIsIterationInvariantRate |
                                         benchmark::Counter::kInvert);
}

// One page per iteration, in one long job begun before the timing starts.
void BM_ChainPage(benchmark::State& state, const char* sample) {
    if (!setup().loaded) {
        state.SkipWithError("the driver library cannot be loaded");
        return;
    }
    const SampleJobOptions options = optionsFor(sample);
    SampleJob job(setup().driver, options);
    if (job.begin() != kSamplePrinted) {
        state.SkipWithError("the job does not begin");
        return;
    }
    for (auto _ : state) {
        if (!job.printPage()) {
            state.SkipWithError("a page failed");
            return;
        }
    }
    // After the timed loop: the job's end is not counted.
    if (job.finish() != kSamplePrinted || !setup().spool.discardJobs()) {
        state.SkipWithError("the job did not end in the spool");
    }
    state.counters["calls"] = job.callsPerPage();
    state.counters["per_call"] = perCall(job.callsPerPage());
}
BENCHMARK_CAPTURE(BM_ChainPage, shapes, "shapes");
BENCHMARK_CAPTURE(BM_ChainPage, cad, "cad");
BENCHMARK_CAPTURE(BM_ChainPage, blank, "blank");

// A whole one-page job per iteration: the library started, the device enabled, the document
// begun, one page, everything ended.
void BM_ChainJob(benchmark::State& state, const char* sample) {
    if (!setup().loaded) {
        state.SkipWithError("the driver library cannot be loaded");
        return;
    }
    const SampleJobOptions options = optionsFor(sample);
    for (auto _ : state) {
        SampleJob job(setup().driver, options);
        if (job.begin() != kSamplePrinted || !job.printPage() || job.finish() != kSamplePrinted) {
            state.SkipWithError("the job failed");
            return;
        }
        state.PauseTiming();
        const bool spooled = setup().spool.discardJobs();
        state.ResumeTiming();
        if (!spooled) {
            state.SkipWithError("a job did not end in the spool");
            return;
        }
    }
}
BENCHMARK_CAPTURE(BM_ChainJob, shapes, "shapes");

} // namespace
