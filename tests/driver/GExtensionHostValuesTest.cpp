/*
 * Tests the questions a module can put to the host: values for numeric codes and the data stored
 * for an extension. The first test asks about settings passed in directly, using a table of cases.
 * The others ask through the module's query table while a job is running, mostly from within a
 * request, because the host answers from the command it is handling at that moment. Document
 * start, page end and document end draw on different sources, so the fixture puts different values
 * into the state and into the document settings.
 */
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GPageEnd.h"
#include "command/GState.h"
#include "media/GMedia.h"
#include "tests/driver/ExtensionHostFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using extension::DWORD;
using extension::WORD;

// The settings are given as a function so that each case builds its own tree, which the loop then
// owns and frees. A status of 0 means that the answer is valid; the failing cases expect it to
// remain 0.
struct SettingsCase {
    const char* what;
    WORD code;
    std::function<MPersistent*()> settings;
    WORD status;
    WORD answer;
};

// Letter, 2550 x 3300 dots, imageable 2400 x 3100 from (50, 100), landscape, "Glossy".
GMedia* letter() {
    // The caller takes over the object, here by inserting it into a settings tree or a state.
    return new GMedia("Letter", {2550, 3300}, {2400, 3100}, {50, 100}, 90, 1, 600, 600,
                      kDefaultMediaId, 0, nullptr, "Glossy");
}

class ExtensionValues : public ExtensionHostTest {};

TEST_F(ExtensionValues, SettingsQuestionsMapTheirSettings) {
    // Values without a mapping are not treated alike: paper 99 gives the general code 59, while
    // orientation 45 and tray 7 come back as they are. The failing statuses are 1 for a missing
    // setting, 3 for an unlisted code and 4 for a geometry question.
    const std::vector<SettingsCase> cases = {
        {"paper", 30, [] { return node(0, {value(260, 1)}); }, 0, 31},
        {"unmapped paper", 30, [] { return node(0, {value(260, 99)}); }, 0, 59},
        {"orientation", 70, [] { return node(0, {value(265, 90)}); }, 0, 72},
        {"odd orientation", 70, [] { return node(0, {value(265, 45)}); }, 0, 45},
        {"media type", 80, [] { return node(0, {text(261, "Gloss")}); }, 0, 97},
        {"other media type", 82, [] { return node(0, {text(973, "plain")}); }, 0, 83},
        {"tray", 110, [] { return node(0, {value(258, 19)}); }, 0, 113},
        {"tray range", 111, [] { return node(0, {value(263, 22)}); }, 0, 121},
        {"unmapped tray", 112, [] { return node(0, {value(921, 7)}); }, 0, 7},
        {"bin", 130, [] { return node(0, {value(248, 4)}); }, 0, 149},
        {"bin range", 130, [] { return node(0, {value(248, 20)}); }, 0, 141},
        {"inside 329", 170,
         [] {
             // Setting 266 stands both beside and inside 329 with different values, so that the
             // answer tells which one is read.
             return node(0, {value(266, 2), node(329, {value(266, 9)})});
         },
         0, 175},
        {"191 with 278", 191,
         [] {
             // It is enough that 278 is present, even with the value 0; without it the next case
             // fails although 289 is there.
             return node(0, {value(278, 0), value(289, 3)});
         },
         0, 195},
        {"191 without 278", 191, [] { return node(0, {value(289, 3)}); }, 1, 0},
        {"1200 dpi", 200,
         [] {
             // The answer depends on all three values. For 600 by 600 the third one decides: 3
             // gives plain 600 and 2 gives 204.
             return node(0, {node(249, {value(323, 1200), value(324, 1200), value(325, 5)})});
         },
         0, 203},
        {"600 dpi, third 3", 200,
         [] {
             return node(0, {node(249, {value(323, 600), value(324, 600), value(325, 3)})});
         },
         0, 600},
        {"600 dpi, third 2", 200,
         [] {
             return node(0, {node(249, {value(323, 600), value(324, 600), value(325, 2)})});
         },
         0, 204},
        {"resolution incomplete", 200,
         [] {
             // Without 325 the two kinds of 600 dpi cannot be told apart, so the question fails.
             return node(0, {node(249, {value(323, 600), value(324, 600)})});
         },
         1, 0},
        {"444 missing", 210, [] { return node(0, {value(442, 5)}); }, 0, 211},
        {"442 read", 210,
         [] {
             // Setting 442 counts only when 444 is found in node 365; otherwise the answer is 211,
             // as in the case before.
             return node(0, {node(365, {value(444, 1)}), value(442, 5)});
         },
         0, 5},
        {"442 is -1", 210,
         [] {
             // A stored -1 stands for no value and gives 211 as well.
             return node(0, {node(365, {value(444, 1)}), value(442, -1)});
         },
         0, 211},
        {"flag", 220, [] { return node(0, {value(270, 2)}); }, 0, 0},
        {"245 settings", 245, [] { return node(0, {value(292, 1)}); }, 0, 1},
        {"245 missing", 245, [] { return node(0); }, 0, 0},
        {"installed option", 262, [] { return node(0, {node(365, {value(925, 7)})}); }, 0, 7},
        {"geometry", 61, [] { return node(0, {letter()}); }, 4, 0},
        {"missing", 110, [] { return node(0); }, 1, 0},
        {"unlisted", 999, [] { return node(0); }, 3, 0},
    };
    for (const SettingsCase& c : cases) {
        std::unique_ptr<MPersistent> settings(c.settings());
        WORD answer = 0;
        EXPECT_EQ(host().answerForSettings(c.code, &answer, settings.get()), c.status) << c.what;
        EXPECT_EQ(answer, c.answer) << c.what;
    }
    const std::unique_ptr<MPersistent> empty(node(0));
    EXPECT_EQ(host().answerForSettings(30, nullptr, empty.get()), 1) << "null answer";
}

class ExtensionJobValues : public ExtensionHostTest {
protected:
    void SetUp() override {
        ExtensionHostTest::SetUp();
        module = std::make_unique<ExtensionModuleStandIn>("ext.dll", "Ext", "ext.job");
        module->data = std::vector<std::uint8_t>{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
        module->capability =
            extension::kJobHeader | extension::kJobTrailer | extension::kBeforePageEnd;
        ASSERT_EQ(host().registerExtension("ext.dll"), 0);
        // Paper 6 would be answered with 32 and the state's Letter with 31, so the answer shows
        // which source was read.
        driver->documentSettings()->insert(node(0, {value(260, 6), value(247, 3)}));
        findSetting(driver->documentSettings(), 365)->insert(value(239, 1));
        auto* state = new GState();
        state->insert(letter());
        state->insert(value(248, 1));
        start.adoptState(state);
    }
    void TearDown() override {
        // Several tests leave their job running. Destroying the driver ends it through the module,
        // which must still exist.
        driver.reset();
        module.reset();
        ExtensionHostTest::TearDown();
    }
    // getValue as the module calls it: the answer, or minus the status found in both halves.
    int ask(WORD code) {
        WORD answer = 0;
        const DWORD result = module->query.getValue(code, &answer, module->context);
        if (result != 0) {
            // A failure carries its status in both 16-bit halves, so 0x00010001 becomes -1. Halves
            // that differ give -99, which matches no expected answer.
            return (result >> 16) == (result & 0xFFFF) ? -static_cast<int>(result & 0xFFFF) : -99;
        }
        return answer;
    }
    // The answers to the codes asked within the request of `code`.
    std::vector<int>& askWithin(DWORD code, std::vector<WORD> codes) {
        // The codes are captured by value because the function runs later, when the host makes the
        // request, and the parameters are gone by then.
        module->duringRequest = [this, code, codes](DWORD asked) {
            if (asked == code) {
                for (const WORD c : codes) {
                    answers.push_back(ask(c));
                }
            }
        };
        return answers;
    }

    std::unique_ptr<ExtensionModuleStandIn> module;
    GDocumentStart start;
    std::vector<int> answers;
};

TEST_F(ExtensionJobValues, AtTheDocumentStartQuestionsReadTheStateOrTheDocumentSettings) {
    // The media is 2550 wide with 2400 imageable from 50, which leaves 2550 - 2400 - 50 = 100 on
    // the right, and likewise 3300 - 3100 - 100 = 100 at the bottom. Codes 64 to 67 therefore give
    // 100, 100, 50 and 100.
    askWithin(extension::kJobHeader, {30, 60, 63, 64, 65, 66, 67, 70, 80, 130, 245, 110, 500, 10});
    host().startJob(start);
    EXPECT_EQ(answers,
              (std::vector<int>{31, 2550, 3100, 100, 100, 50, 100, 72, 97, 132, 1, -1, -3, -1}))
        << "media of the state; 245 from 247 of the document settings; 110 missing there; 500 "
           "unlisted; no printing language";
    WORD answer = 0;
    EXPECT_EQ(module->query.getValue(30, nullptr, module->context), 0x00010001u);
    EXPECT_EQ(module->query.getValue(30, &answer, &answer), 0x00010001u) << "not a host";
    // This code was answered with 31 during the request; the host forgets the command once the
    // operation is over.
    EXPECT_EQ(ask(30), -1) << "no command is handled between the operations";
}

TEST_F(ExtensionJobValues, APageEndReadsTheDocumentSettings) {
    host().startJob(start);
    // Set after the job has started, so that just the page end asks. This command has no state of
    // its own, and the paper comes from the document settings.
    askWithin(extension::kBeforePageEnd, {30, 130, 61});
    host().prependExtensionData(GCommandPtr(new GPageEnd()), false);
    EXPECT_EQ(answers, (std::vector<int>{32, -1, -1})) << "paper size 6; no 248, no media";
}

TEST_F(ExtensionJobValues, AtTheDocumentEndOnlyTheCodesForEveryCommandAnswer) {
    host().startJob(start);
    askWithin(extension::kJobTrailer, {30, 130, 260, 245, 210});
    GDocumentEnd end;
    host().endJob(end);
    // Paper is refused although the document settings hold it. Code 245 gives 0 here but 1 at the
    // document start, where setting 247 was read.
    EXPECT_EQ(answers, (std::vector<int>{-1, -1, 1, 0, 211}));
}

TEST_F(ExtensionJobValues, ExtensionDataIsCopiedWithoutTerminatorAndSizedByStatus) {
    host().startJob(start);
    const auto get = [this](WORD size, const char* name, std::string& bytes) {
        // The dashes show which bytes were left alone. The buffer holds 12, so no larger size may
        // be passed.
        bytes.assign(12, '-');
        return module->query.getExtensionData(reinterpret_cast<std::uint8_t*>(bytes.data()), size,
                                              name, module->context);
    };
    std::string bytes;
    EXPECT_EQ(get(10, "Ext", bytes), 0);
    EXPECT_EQ(bytes, "0123456789--");
    // All ten bytes are copied here too; the status only tells that the data did not fill the
    // buffer.
    EXPECT_EQ(get(12, "Ext", bytes), extension::kDataShorter);
    EXPECT_EQ(bytes, "0123456789--");
    // The copy stops at the given size of 4, and the status tells that there is more.
    EXPECT_EQ(get(4, "Ext", bytes), extension::kDataLonger);
    EXPECT_EQ(bytes, "0123--------");
    EXPECT_EQ(get(10, "Other", bytes), extension::kNoData);
    EXPECT_EQ(get(10, nullptr, bytes), extension::kMissing);
    EXPECT_EQ(module->query.unsupportedQuery(0, 0, 0, 0), 5);
    extension::DriverQueryTable table{};
    // A refused interface number leaves the table as it was, so its entries stay null.
    EXPECT_EQ(GExtensionHost::driverQueryInterface(51, &table), 5);
    EXPECT_EQ(table.getValue, nullptr);
}

} // namespace
