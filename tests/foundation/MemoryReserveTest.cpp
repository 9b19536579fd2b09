/*
 * Checks the fatal error report and the new-handler that keeps a block of memory in reserve, with
 * hooks in place of the process end, the driver registry and the lock. The hooks write into one
 * event list, so a test can check the order of the steps as well as their number, while the
 * recorder collects the message texts. Hooks and new-handler are process-wide state, so the
 * fixture sets them for each test and undoes them afterwards.
 */
#include "foundation/MemoryReserve.h"

#include "foundation/DriverRegistryHooks.h"
#include "foundation/FatalErrorReport.h"
#include "platform/win16/ProcessExit.h"
#include "tests/support/DiagnosticRecorder.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace {

const char* const kCritical = "There has been a critical error and the printer driver cannot "
                              "continue.  Save your work, and exit the current application.  "
                              "(Error id = 101)";

void otherHandler() {}

// The process end, the registry and the services factory's semaphore, all recorded in order.
class FatalPaths : public ::testing::Test {
protected:
    FatalPaths() {
        platform::setEndProcessHook(
            [this](UINT code) { events.push_back("end " + std::to_string(code)); });
        // The first function stands for the registry's attempt to free memory. It notes the
        // reserve's size at that moment, which shows whether the block was given back before the
        // registry was asked.
        setDriverRegistryHooks({[this] {
                                    events.push_back("free, reserve " +
                                                     std::to_string(memoryReserveHeld()));
                                    return registryFrees;
                                },
                                [this] { events.push_back("failed"); }});
        setReserveLockSource([this] { return std::make_unique<Lock>(events); });
        previous = std::set_new_handler(otherHandler);
    }
    ~FatalPaths() override {
        // This must come before the earlier handler is restored: removal puts back the handler
        // that the install found, which is otherHandler, and would otherwise overwrite it.
        removeMemoryReserve();
        std::set_new_handler(previous);
        setReserveLockSource({});
        setDriverRegistryHooks({});
        platform::setEndProcessHook({});
    }

    // Silent while acquire and release match, so the expected event lists need no lock entries. A
    // release that does not bring the depth back to 0 adds an event and makes those comparisons
    // fail.
    struct Lock : MReserveLock {
        explicit Lock(std::vector<std::string>& events) : events(events) {}
        void acquire() override { ++depth; }
        void release() override {
            if (--depth != 0) {
                events.push_back("unbalanced lock");
            }
        }
        std::vector<std::string>& events;
        int depth = 0;
    };

    std::vector<std::string> events;
    bool registryFrees = true;
    std::new_handler previous = nullptr;
    DiagnosticRecorder diagnostics;
};

TEST_F(FatalPaths, ReportTextsAndWhatEachKindDoes) {
    reportFatalError(2, 101, "newhndlr", 0, "");
    EXPECT_EQ(diagnostics.texts, std::vector<std::string>{kCritical});
    EXPECT_EQ(events, (std::vector<std::string>{"failed", "end 3"}));

    struct Case {
        uint16_t kind, id;
        const char* text;
        std::vector<std::string> events;
    };
    // Kinds 0 and 9 only show the text. Kind 1 also ends the process, but without the "failed"
    // event that kind 2 causes above.
    const Case cases[] = {
        {0, 65535, "Error id = 65535  (No error string table, yet...)", {}},
        {0, 402, "Error id = 402  (No error string table, yet...)", {}},
        {1, 501, "Error id = 501  (No error string table, yet...)", {"end 3"}},
        {9, 7, "Error id = 7  (No error string table, yet...)", {}},
    };
    for (const Case& c : cases) {
        events.clear();
        diagnostics.texts.clear();
        reportFatalError(c.kind, c.id, "drvrsrvr", 12, "text");
        EXPECT_EQ(diagnostics.texts, std::vector<std::string>{c.text}) << c.kind;
        EXPECT_EQ(events, c.events) << c.kind;
    }
}

TEST_F(FatalPaths, WithoutAServicesFactoryInstallingDoesNothing) {
    // Without a lock source the install stops early: it sets no block aside and leaves the handler
    // as it was.
    setReserveLockSource({});
    installMemoryReserve(1024);
    EXPECT_EQ(memoryReserveHeld(), 0);
    EXPECT_EQ(std::get_new_handler(), otherHandler);
}

TEST_F(FatalPaths, InstallingKeepsTheSizeAndTheHandlerOnce) {
    installMemoryReserve(1024);
    EXPECT_EQ(memoryReserveHeld(), 1024);
    EXPECT_EQ(std::get_new_handler(), memoryHandler);
    // A size of 0 changes nothing, while another size, such as 300, replaces the block.
    installMemoryReserve(0);
    EXPECT_EQ(memoryReserveHeld(), 1024);
    installMemoryReserve(300);
    EXPECT_EQ(memoryReserveHeld(), 300);
    installMemoryReserve(1024);
    // One removal undoes four installs. The earlier handler may be saved only by the first of
    // them; a later one would save memoryHandler as its own predecessor.
    removeMemoryReserve();
    EXPECT_EQ(std::get_new_handler(), otherHandler);
    EXPECT_EQ(memoryReserveHeld(), 0);
    EXPECT_TRUE(events.empty());
}

TEST_F(FatalPaths, HandlerGivesTheBlockBackAndSetsANewOneAside) {
    installMemoryReserve(1024);
    // The block is released first, then the registry is asked, and its success lets the handler
    // set 1024 bytes aside again.
    memoryHandler();
    EXPECT_EQ(events, std::vector<std::string>{"free, reserve 0"});
    EXPECT_EQ(memoryReserveHeld(), 1024);
    EXPECT_TRUE(diagnostics.texts.empty());
}

TEST_F(FatalPaths, HandlerEndsTheProcessWhenNothingCanBeFreed) {
    installMemoryReserve(1024);
    registryFrees = false;
    // The hook records the process end and returns, so the handler goes on and throws. Of the two
    // "failed" events the second belongs to the report, which gives "failed" and "end 3" by
    // itself.
    EXPECT_THROW(memoryHandler(), std::bad_alloc);
    EXPECT_EQ(events, (std::vector<std::string>{"free, reserve 0", "failed", "failed", "end 3"}));
    EXPECT_EQ(diagnostics.texts, std::vector<std::string>{kCritical});

    // No reserve is left now: the next call reports at once.
    events.clear();
    EXPECT_THROW(memoryHandler(), std::bad_alloc);
    EXPECT_EQ(events, (std::vector<std::string>{"failed", "end 3"}));
}

} // namespace
