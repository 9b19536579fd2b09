#include "command/GCommandComposite.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GPassThroughCommand.h"
#include "command/GState.h"
#include "foundation/GStringAttribute.h"
#include "foundation/SettingIds.h"
#include "tests/driver/ExtensionHostFixture.h"

#include <gtest/gtest.h>

namespace {

using Strings = std::vector<std::string>;
using extension::DWORD;

// The strings of composite `id` in the command's state.
Strings statedStrings(const GCommand& command, std::int32_t id) {
    Strings texts;
    const auto* list = dynamic_cast<const GAttributeComposite*>(findSetting(command.state(), id));
    // A missing setting and one that is not a composite both leave the list null, and the result
    // is then empty.
    for (std::uint16_t i = 0; list != nullptr && i < list->entries(); ++i) {
        // Casting to a reference throws on a member of another type, so an unexpected member fails
        // the test instead of being passed over.
        texts.push_back(dynamic_cast<const GStringAttribute&>(*list->members().at(i)).value());
    }
    return texts;
}

// What a page operation answered: "page" for the page command, the bytes of each pass-through.
Strings members(const GCommandPtr& answer, const GCommand* page) {
    Strings found;
    auto* composite = dynamic_cast<GCommandComposite*>(answer.get());
    // Without added data the host hands back the page command itself, so comparing the pointers
    // tells an unchanged page from some other command.
    if (composite == nullptr) {
        return {answer.get() == page ? "page" : "other"};
    }
    for (std::uint16_t i = 0; i < composite->entries(); ++i) {
        const MPersistent* member = composite->asComposite()->members().at(i);
        if (member == page) {
            found.push_back("page");
        } else if (const auto* bytes = dynamic_cast<const GPassThroughCommand*>(member)) {
            // The bytes are read after the module's request is over, so the command has to own
            // them.
            EXPECT_TRUE(bytes->ownsData());
            found.push_back(
                std::string(reinterpret_cast<const char*>(bytes->data()), bytes->length()));
        }
    }
    return found;
}

class ExtensionJob : public ExtensionHostTest {
protected:
    // Two registered extensions taking part in jobs through "a.job" and "b.job".
    void SetUp() override {
        ExtensionHostTest::SetUp();
        first = std::make_unique<ExtensionModuleStandIn>("a.dll", "A", "a.job");
        second = std::make_unique<ExtensionModuleStandIn>("b.dll", "B", "b.job");
        ASSERT_EQ(host().registerExtension("a.dll"), 0);
        ASSERT_EQ(host().registerExtension("b.dll"), 0);
        // Registering also queries the modules; clearing the log leaves just the calls of the job
        // to compare.
        ExtensionModuleStandIn::log().clear();
    }
    void TearDown() override {
        driver.reset();
        first.reset();
        second.reset();
        ExtensionHostTest::TearDown();
    }

    std::unique_ptr<ExtensionModuleStandIn> first;
    std::unique_ptr<ExtensionModuleStandIn> second;
    GDocumentStart start;
    GDocumentEnd end;
};

TEST_F(ExtensionJob, TheDocumentCompositesCollectTheStringsInSlotOrder) {
    // The header, language start, trailer and language end bits open the request codes 32, 128, 64
    // and 256.
    first->capability = extension::kJobHeader | extension::kLanguageStart | extension::kJobTrailer;
    // The explicit length of 3 keeps the zero byte; built from the pointer alone, the string would
    // stop after the escape character.
    first->answers = {{32, "@PJL SET A"}, {128, std::string("\x1b\0A", 3)}, {64, "@PJL A END"}};
    second->capability = extension::kJobHeader | extension::kLanguageEnd;
    second->answers = {{32, "@PJL SET B"}, {256, "B END"}};
    start.adoptState(new GState());
    host().startJob(start);
    // Setting 985 takes the header and trailer strings and 986 the language strings, in slot order
    // within each list.
    EXPECT_EQ(statedStrings(start, 985), (Strings{"@PJL SET A", "@PJL SET B"}));
    EXPECT_EQ(statedStrings(start, 986), Strings{std::string("\x1b\0A", 3)});
    EXPECT_TRUE(host().hasJobModule(0));
    EXPECT_TRUE(host().hasJobModule(1));

    host().endJob(end);
    EXPECT_EQ(statedStrings(end, 985), Strings{"@PJL A END"});
    EXPECT_EQ(statedStrings(end, 986), Strings{"B END"});
    // Each answer handed out is released once: three from the first module and two from the
    // second.
    EXPECT_EQ(first->released + second->released, 5);
    EXPECT_EQ(
        ExtensionModuleStandIn::log(),
        (Strings{"a.dll:query 2", "b.dll:query 2", "a.dll:initialize", "b.dll:initialize",
                 "a.dll:request 32", "b.dll:request 32", "a.dll:request 128", "a.dll:request 64",
                 "b.dll:request 256", "a.dll:terminate", "b.dll:terminate"}))
        << "requests only to the modules whose capability has the code's bit";
    EXPECT_FALSE(host().hasJobModule(0));
    // The loads made while registering in SetUp are counted here as well.
    EXPECT_EQ(platform::moduleCounters().loads, platform::moduleCounters().frees);
}

TEST_F(ExtensionJob, WithoutAnswersTheStatesAndThePagesStayAsTheyAre) {
    host().startJob(start);
    EXPECT_EQ(findSetting(start.state(), 985), nullptr);
    EXPECT_EQ(findSetting(start.state(), 986), nullptr);
    const GCommandPtr page(new GPageStart());
    EXPECT_EQ(host().appendExtensionData(page, false).get(), page.get());
    const GCommandPtr pageEnd(new GPageEnd());
    EXPECT_EQ(host().prependExtensionData(pageEnd, true).get(), pageEnd.get());
}

TEST_F(ExtensionJob, PageRequestsWrapThePageIntoACompositeWithPassThroughCommands) {
    first->capability = extension::kAfterPageStart | extension::kBeforePageEnd;
    first->answers = {{512, "a-after"}, {1024, "a-before"}};
    // The plain and the late bit are separate requests, 1024 and 4096, chosen by the second
    // argument of prependExtensionData.
    second->capability = extension::kAfterPageStart | extension::kBeforePageEndLate;
    second->answers = {{512, "b-after"}, {4096, "b-late"}};
    host().startJob(start);

    const GCommandPtr page(new GPageStart());
    // Data for a page start follows the page command, while data for a page end goes before it.
    EXPECT_EQ(members(host().appendExtensionData(page, false), page.get()),
              (Strings{"page", "a-after", "b-after"}));
    EXPECT_EQ(host().appendExtensionData(page, true).get(), page.get()) << "nobody asked for 2048";
    const GCommandPtr pageEnd(new GPageEnd());
    EXPECT_EQ(members(host().prependExtensionData(pageEnd, false), pageEnd.get()),
              (Strings{"a-before", "page"}));
    EXPECT_EQ(members(host().prependExtensionData(pageEnd, true), pageEnd.get()),
              (Strings{"b-late", "page"}));
    EXPECT_EQ(host().jobContext().currentCommand, nullptr) << "forgotten once handled";
}

TEST_F(ExtensionJob, AnUnfinishedJobIsEndedAtTheNextStartAndWithTheHost) {
    host().startJob(start);
    GDocumentStart again;
    host().startJob(again);
    EXPECT_EQ(ExtensionModuleStandIn::log(),
              (Strings{"a.dll:query 2", "b.dll:query 2", "a.dll:initialize", "b.dll:initialize",
                       "a.dll:terminate", "b.dll:terminate", "a.dll:query 2", "b.dll:query 2",
                       "a.dll:initialize", "b.dll:initialize"}));
    // The first job's modules were freed when the second job started, so just the two of the
    // running job remain loaded.
    EXPECT_EQ(platform::moduleCounters().loads - platform::moduleCounters().frees, 2);
    ExtensionModuleStandIn::log().clear();
    driver.reset();
    EXPECT_EQ(ExtensionModuleStandIn::log(), (Strings{"a.dll:terminate", "b.dll:terminate"}));
    EXPECT_EQ(platform::moduleCounters().loads, platform::moduleCounters().frees);
}

TEST_F(ExtensionJob, StoredSlotsOutsideTheRangeAndJobModulesThatAreNotPlainAreSkipped) {
    using namespace extension;
    const auto entry = [](const char* name, const char* module, std::int16_t index) {
        return node(0, {text(kExtensionNameId, name), value(kExtensionFlagsId, 8),
                        text(kExtensionJobModuleId, module), value(kExtensionIndexId, index)});
    };
    // These settings replace the registrations made in SetUp. Entry A has index -1 and gets no
    // slot, B names a path, C is valid, and D has a name of 31 characters.
    driver->setDocumentSettings(node(
        0, {node(kFurtherSettingsId,
                 {node(kExtensionRegistrationsId,
                       {entry("A", "a.job", -1), entry("B", "..\\b.job", 0), entry("C", "b.job", 1),
                        entry("D", std::string(31, 'd').c_str(), 2)})}),
            node(kExtensionDataId,
                 {node(kExtensionDataListId, {node(0, {text(kExtensionDataEntryId, "bytes"),
                                                       value(kExtensionIndexId, 1)}),
                                              node(0, {text(kExtensionDataEntryId, "lost"),
                                                       value(kExtensionIndexId, -3)})})})}));
    // Registering has already loaded modules, so the loads of this job are counted from here.
    const int loads = platform::moduleCounters().loads;
    host().startJob(start);
    // The count covers slots 0 to 2, although slot 1 alone gets a module; a refused name leaves
    // its slot empty and does not move the others.
    EXPECT_EQ(host().jobContext().count, 3);
    EXPECT_FALSE(host().hasJobModule(0)) << "a path is refused";
    EXPECT_TRUE(host().hasJobModule(1));
    EXPECT_FALSE(host().hasJobModule(2)) << "a name longer than its field is refused";
    // Data is matched to its slot by the stored index, so "bytes" lands in slot 1 while the entry
    // with index -3 is dropped.
    EXPECT_EQ(host().jobContext().data[1], "bytes");
    // The refused names are turned down before any attempt to load them, which leaves the load for
    // "b.job".
    EXPECT_EQ(platform::moduleCounters().loads - loads, 1);
    host().endJob(end);
}

} // namespace
