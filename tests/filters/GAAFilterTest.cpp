// The extension hook filters on their own: what each asks of the extension host and when, what
// passes on, a page store's pages filtered in place, and their stored form (none).
#include "filters/GAAFilter.h"
#include "command/CommandClasses.h"
#include "command/GCommandComposite.h"
#include "command/GCommandCompositeOnDisk.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GErrorCommand.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GPassThroughCommand.h"
#include "filters/FiltersClasses.h"
#include "image/ImageClasses.h"
#include "tests/support/FilterChain.h"
#include "tests/support/PersistentRoundTrip.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/RecordingExtensionHost.h"
#include "tests/support/StandInPrintDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Request = std::uint32_t;

// A command as the tests read it: "start", "end", "doc-start", "doc-end", the bytes of a
// pass-through command in quotes, a composite's members in brackets, any other class by id.
std::string describe(const MPersistent& command) {
    switch (command.isA()) {
    case GPageStart::kClassId:
        return "start";
    case GPageEnd::kClassId:
        return "end";
    case GDocumentStart::kClassId:
        return "doc-start";
    case GDocumentEnd::kClassId:
        return "doc-end";
    case GPassThroughCommand::kClassId: {
        const auto& data = static_cast<const GPassThroughCommand&>(command);
        return "'" + std::string(reinterpret_cast<const char*>(data.data()), data.length()) + "'";
    }
    default:
        break;
    }
    if (!command.isComposite()) {
        return std::to_string(command.isA());
    }
    std::string text = "[";
    std::unique_ptr<MPersistentIterator> members = command.createIterator();
    while (members->advance()) {
        text += (text.size() > 1 ? " " : "") + describe(*members->currentShared());
    }
    return text + "]";
}

// An extension that answers its name and the request for every request it has the bit of.
RecordingExtensionHost::Extension named(const std::string& name, std::uint32_t capabilities) {
    return {capabilities, [name](Request request, const GCommand&) {
                return std::optional<std::string>(name + std::to_string(request));
            }};
}

class ExtensionHookTest : public PlatformTest {
protected:
    ExtensionHookTest() {
        registry.addRows(foundationClassRows());
        registry.addRows(commandClassRows());
        registry.addRows(imageClassRows());
        registry.addRows(filtersClassRows());
    }
    // The driver's host plays the extensions.
    RecordingExtensionHost& host(std::vector<RecordingExtensionHost::Extension> extensions) {
        auto made = std::make_unique<RecordingExtensionHost>(driver, std::move(extensions));
        RecordingExtensionHost& result = *made;
        driver.setExtensionHost(std::move(made));
        return result;
    }
    GCommandPtr documentStart(GPrintDriver* by) {
        return GCommandPtr(new GDocumentStart("Job", "", by, 0));
    }
    GCommandPtr pageStart() { return GCommandPtr(new GPageStart(new GState(kPageSetId), 0)); }
    GCommandPtr pageEnd() { return GCommandPtr(new GPageEnd(0)); }

    // A page store on the test's own file holding the commands.
    GCountedSmrtPtr<GCommandCompositeOnDisk> store(const std::string& name,
                                                   std::vector<GCommand*> commands) {
        GCountedSmrtPtr<GCommandCompositeOnDisk> page(
            new GCommandCompositeOnDisk((home() / name).string(), 1, 0));
        for (GCommand* command : commands) {
            page->insertShared(GCountedSmrtPtr<MPersistent>(command));
        }
        return page;
    }

    KitClassRegistry registry;
    KitClassRegistry::Scope scope{registry};
    StandInPrintDriver driver;
};

// Three extensions, the second without the page-end bit: the page end leaves the first filter
// with the first's and the third's data before it; each request asks only its own bit.
TEST_F(ExtensionHookTest, TheFirstFilterStartsTheExtensionsAndAsksTheFirstPair) {
    RecordingExtensionHost& extensions =
        host({named("a", 512 | 1024), named("b", 512 | 2048), named("c", 1024 | 4096)});
    GAAFilter1 filter;
    GCommandPtr start = documentStart(&driver);
    EXPECT_EQ(filter.processCommand(start), start);
    EXPECT_EQ(filter.documentDriver(), &driver);
    EXPECT_EQ(filter.extensionHost(), &extensions);
    EXPECT_EQ(describe(*filter.processCommand(pageStart())), "[start 'a512' 'b512']");
    EXPECT_EQ(describe(*filter.processCommand(pageEnd())), "['a1024' 'c1024' end]");
    GCommandPtr end(new GDocumentEnd(0));
    EXPECT_EQ(filter.processCommand(end), end);
    EXPECT_EQ(extensions.calls, (std::vector<std::string>{"start", "512", "1024"}));
}

// The second filter takes the driver without calling the host, asks the second pair and lets
// the host collect at the document end; a page start no extension answers leaves as itself.
TEST_F(ExtensionHookTest, TheSecondFilterAsksTheSecondPairAndEndsTheJob) {
    RecordingExtensionHost& extensions = host({named("a", 512 | 4096), named("b", 1024)});
    GAAFilter2 filter;
    filter.processCommand(documentStart(&driver));
    EXPECT_EQ(filter.extensionHost(), &extensions);
    EXPECT_TRUE(extensions.calls.empty());
    GCommandPtr start = pageStart();
    EXPECT_EQ(filter.processCommand(start), start);
    EXPECT_EQ(describe(*filter.processCommand(pageEnd())), "['a4096' end]");
    filter.processCommand(GCommandPtr(new GDocumentEnd(0)));
    EXPECT_EQ(extensions.calls, (std::vector<std::string>{"2048", "4096", "end"}));
}

// Answers without bytes add nothing; in-memory composites are walked member by member.
TEST_F(ExtensionHookTest, TheSecondFilterWalksCompositesAndSkipsEmptyAnswers) {
    host({named("a", 2048),
          {2048, [](Request, const GCommand&) { return std::optional<std::string>(""); }},
          {4096, [](Request, const GCommand&) { return std::optional<std::string>(); }}});
    GAAFilter2 filter;
    filter.processCommand(documentStart(&driver));
    GCountedSmrtPtr<GCommandComposite> page(new GCommandComposite());
    page->insert(pageStart().get());
    page->insert(newPageMarker(1));
    GCommandPtr end = pageEnd();
    page->insert(end.get());
    GCommandPtr result = filter.processCommand(page);
    EXPECT_EQ(result.get(), page.get());
    EXPECT_EQ(describe(*result), "[[start 'a2048'] 659 end]");
    EXPECT_EQ(page->changed(), 1);
}

// A document start without a driver after a job with one forgets the earlier driver's host:
// nothing is asked and every command passes as it came.
TEST_F(ExtensionHookTest, ADocumentWithoutADriverAsksNoHost) {
    RecordingExtensionHost& extensions = host({named("a", RecordingExtensionHost::kAllRequests)});
    GAAFilter1 first;
    GAAFilter2 second;
    for (GPeripheral* filter : std::initializer_list<GPeripheral*>{&first, &second}) {
        filter->processCommand(documentStart(&driver));
        filter->processCommand(GCommandPtr(new GDocumentEnd(0)));
        filter->processCommand(documentStart(nullptr));
    }
    EXPECT_EQ(first.extensionHost(), nullptr);
    EXPECT_EQ(second.documentDriver(), nullptr);
    extensions.calls.clear();
    GCountedSmrtPtr<GCommandCompositeOnDisk> held = store("held.rec", {new GPageStart(0)});
    for (GPeripheral* filter : std::initializer_list<GPeripheral*>{&first, &second}) {
        for (GCommandPtr command :
             {pageStart(), pageEnd(), GCommandPtr(new GDocumentEnd(0)), GCommandPtr(held)}) {
            EXPECT_EQ(filter->processCommand(command), command);
        }
    }
    EXPECT_TRUE(extensions.calls.empty());
    EXPECT_EQ(describe(*held), "[start]");
}

// A held page: its page start and page end records are replaced in the file by composites with
// the data, the store is marked changed and closed.
TEST_F(ExtensionHookTest, APageStoreHasItsPageFilteredInPlace) {
    host({named("x", 2048 | 4096)});
    GAAFilter2 filter;
    filter.processCommand(documentStart(&driver));
    GCountedSmrtPtr<GCommandCompositeOnDisk> page =
        store("page.rec", {new GPageStart(0), newPageMarker(1), new GPageEnd(0)});
    GCommandPtr result = filter.processCommand(GCommandPtr(page));
    EXPECT_EQ(result.get(), page.get());
    EXPECT_EQ(page->changed(), 1);
    EXPECT_EQ(page->store().state(), MPersistentCompositeOnDisk::kClosed);
    EXPECT_EQ(describe(*page), "[[start 'x2048'] 659 ['x4096' end]]");
}

// A store holding a glued cover and its page: both pages are asked, in order, each record
// replaced where it stands; the document end a store holds goes to the host.
TEST_F(ExtensionHookTest, EveryPageOfAStoreIsAsked) {
    int asked = 0;
    RecordingExtensionHost& extensions =
        host({{2048 | 4096, [&asked](Request request, const GCommand&) {
                   return std::optional<std::string>(std::to_string(request) + "#" +
                                                     std::to_string(++asked));
               }}});
    GAAFilter2 filter;
    filter.processCommand(documentStart(&driver));
    GCountedSmrtPtr<GCommandCompositeOnDisk> glued =
        store("glued.rec", {new GPageStart(0), newPageMarker(9), new GPageEnd(0), new GPageStart(0),
                            newPageMarker(1), new GPageEnd(0), new GDocumentEnd(0)});
    filter.processCommand(GCommandPtr(glued));
    EXPECT_EQ(describe(*glued), "[[start '2048#1'] 659 ['4096#2' end] [start '2048#3'] 659 "
                                "['4096#4' end] doc-end]");
    EXPECT_EQ(extensions.calls.back(), "end");
}

// A store whose records no longer read back whole answers status 2, as every walk over held
// pages does: the page must not print as if it were whole.
TEST_F(ExtensionHookTest, AStoreThatDoesNotReadBackAnswersTwo) {
    host({named("x", 2048)});
    GAAFilter2 filter;
    filter.processCommand(documentStart(&driver));
    GCountedSmrtPtr<GCommandCompositeOnDisk> page =
        store("short.rec", {new GPageStart(0), newPageMarker(1), new GPageEnd(0)});
    page->close();
    std::filesystem::resize_file(home() / "short.rec", 40);
    GCommandPtr result = filter.processCommand(GCommandPtr(page));
    ASSERT_EQ(result->isA(), GErrorCommand::kClassId);
    EXPECT_EQ(static_cast<GErrorCommand&>(*result).errorCode(), 2);
}

// Nothing is stored, not even the peripheral part: either filter reads back as a new one. A
// copy keeps the driver and host; the two classes are never equal.
TEST_F(ExtensionHookTest, TheFiltersStoreNothing) {
    host({});
    GAAFilter1 first;
    GAAFilter2 second;
    struct Case {
        GPeripheral* filter;
        std::vector<std::uint8_t> stored;
        std::uint16_t kind;
    };
    for (const Case& c : {Case{&first, {0x88, 0x88, 0x00, 0x00, 0x5B, 0x04}, 1115},
                          Case{&second, {0x88, 0x88, 0x00, 0x00, 0x5C, 0x04}, 1116}}) {
        SCOPED_TRACE(c.kind);
        c.filter->processCommand(documentStart(&driver));
        c.filter->setName("Renamed");
        for (std::uint16_t kind :
             {c.kind, std::uint16_t{760}, std::uint16_t{753}, std::uint16_t{751}}) {
            EXPECT_TRUE(c.filter->isKindOf(kind)) << kind;
        }
        EXPECT_EQ(c.filter->pipelineTraits(), 0u);
        EXPECT_EQ(storeOnFile(c.filter), c.stored);
        std::unique_ptr<MPersistent> read = restoreFromFile(c.stored);
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->isEqualTo(*std::unique_ptr<MPersistent>(c.filter->newSpecies())));
        auto* restored = static_cast<GAAFilter*>(read.get());
        EXPECT_EQ(restored->extensionHost(), nullptr);
        std::unique_ptr<GAAFilter> copy(static_cast<GAAFilter*>(c.filter->copy()));
        EXPECT_EQ(copy->extensionHost(), driver.extensionHost());
        EXPECT_EQ(copy->name(), "Renamed");
        EXPECT_TRUE(copy->isEqualTo(*c.filter));
    }
    EXPECT_FALSE(first.isEqualTo(second));
}

} // namespace
