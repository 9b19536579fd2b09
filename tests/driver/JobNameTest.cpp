/*
 * Checks how a document name becomes a job name, first through the free functions in jobname, then
 * through a StandInPrintDriver. The driver tests hang job options in the settings, set the
 * document name and then call updateJobName or buildJobName, so the options must be in place
 * before that call. updateJobName leaves its result in the job name, in the system form and in
 * attribute 0x407. A name that is refused gives way to the date stamp, which is empty here for
 * want of a clock.
 */
#include "driver/JobName.h"

#include "foundation/GAttributeComposite.h"
#include "foundation/GConfiguration.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "tests/support/FontServicesDouble.h"
#include "tests/support/RecordingDeviceTree.h"
#include "tests/support/StandInPrintDriver.h"

#include <gtest/gtest.h>

namespace {

// Widens each char to one unit without decoding. Callers pass ASCII; higher units are written as
// numbers, since a signed char above 0x7F would widen with its sign.
jobname::Units units(const std::string& text) {
    return jobname::Units(text.begin(), text.end());
}

TEST(JobNameTest, DateStampHasFourteenDigits) {
    EXPECT_EQ(jobname::dateStamp(2026, 2, 9, 7, 5, 3), "20260209070503");
}

TEST(JobNameTest, AsciiCheckCapitalisesAndRejects) {
    struct Case {
        const char* name;
        bool passes;
        const char* after;
    };
    const Case cases[] = {
        {"report.doc", true, "REPORT.DOC"},
        {"REPORT.TXT", true, "REPORT.TXT"}, // nothing to capitalise still passes
        {"2024-budget", true, "2024-BUDGET"},
        {"say \"hi\"", false, nullptr},
        {"tab\there", false, nullptr},
        {"", false, nullptr},
    };
    for (const Case& c : cases) {
        // checkAscii capitalises in place, so it needs a copy it can change. A null after means
        // the content of a refused name is not pinned down.
        jobname::Units name = units(c.name);
        EXPECT_EQ(jobname::checkAscii(name), c.passes) << c.name;
        if (c.after != nullptr) {
            EXPECT_EQ(name, units(c.after));
        }
    }
    jobname::Units high{u'a', 0xE9};
    EXPECT_FALSE(jobname::checkAscii(high));
}

TEST(JobNameTest, TableCheckUsesTheSegmentsAndItsLength) {
    // Two segments: 0x20-0x7E and 0x400-0x4FF; then the pad word and the start codes.
    const std::uint8_t table[] = {0,    0, 4,    0,    4, 0, 1,    0, 0,    0,
                                  0x7E, 0, 0xFF, 0x04, 0, 0, 0x20, 0, 0x00, 0x04};
    // Words in the table are stored low byte first, so 0xFF, 0x04 is the end code 0x4FF. Each unit
    // must fall inside a segment: 0x41 does, but 0x100 lies in the gap between 0x7E and 0x400 and
    // fails the whole name.
    EXPECT_TRUE(jobname::checkTable(units("Name"), table, sizeof table));
    EXPECT_TRUE(jobname::checkTable({0x41F, 0x440}, table, sizeof table));
    EXPECT_FALSE(jobname::checkTable({0x41, 0x100}, table, sizeof table));
    EXPECT_FALSE(jobname::checkTable(units("Name"), table, sizeof table - 1)); // short table
    EXPECT_FALSE(jobname::checkTable(units("A"), nullptr, 0));
    // An empty name passes even without a table, whereas checkAscii refuses one.
    EXPECT_TRUE(jobname::checkTable({}, nullptr, 0));
}

TEST(JobNameTest, Utf8OfTheUnits) {
    // The zero unit ends the text, so B is dropped. 0x41F splits into 10000 and 011111, which
    // gives the bytes D0 9F.
    EXPECT_EQ(jobname::utf8({u'A', 0xE9, 0x41F, 0x20AC, 0, u'B'}), "A\xC3\xA9\xD0\x9F\xE2\x82\xAC");
}

TEST(JobNameTest, PrefixAndPathAreCut) {
    EXPECT_EQ(jobname::stripApplicationPrefix("Microsoft Word - Report.doc"), "Report.doc");
    // Nothing stands between the two spaces where the application's word belongs, so the text is
    // kept whole.
    EXPECT_EQ(jobname::stripApplicationPrefix("Microsoft  - x"), "Microsoft  - x");
    EXPECT_EQ(jobname::cutPath(units("C:\\Docs\\letter.txt")), units("letter.txt"));
    EXPECT_EQ(jobname::cutPath(units("/a/b\\c/d.ps")), units("d.ps"));
}

// A driver whose job options are the given composite (adopted).
void giveJobOptions(StandInPrintDriver& driver, GAttributeComposite* jobOptions) {
    auto* root = new GAttributeComposite(0);
    root->insert(jobOptions);
    driver.setSettings(root);
}

struct BuiltName {
    const char* document;
    const char* jobName;
};

TEST(JobNameTest, BuilderGivesTheDocumentsJobName) {
    const BuiltName cases[] = {
        {"Microsoft Word - Report.doc", "REPORT.DOC"},
        {"C:\\Docs\\letter.txt", "LETTER.TXT"},
        {"/a/b/c.ps", "C.PS"},
        {"\\memo.txt", "MEMO.TXT"},
        {"abcdefghijklmnopqrst", "ABCDEFGHIJKLMNOP"},
        {"REPORT.TXT", "REPORT.TXT"},
        {"bad\"name", ""}, // the date stamp, empty without a clock
        {"ctl\x01name", ""},
    };
    FontServicesDouble fonts;
    for (const BuiltName& c : cases) {
        StandInPrintDriver driver;
        auto* jobOptions = new GAttributeComposite(kJobOptionsId);
        // Starts empty and must exist, because updateJobName does nothing without it. The driver
        // adopts the options, so the raw pointer can be read back while the driver lives.
        jobOptions->insert(new GStringAttribute("", 0x407));
        giveJobOptions(driver, jobOptions);
        driver.setDocumentName(c.document);
        driver.updateJobName();
        EXPECT_EQ(driver.jobName(), c.jobName) << c.document;
        EXPECT_EQ(driver.systemFormJobName(), c.jobName);
        EXPECT_EQ(static_cast<GStringAttribute*>(jobOptions->findById(0x407))->value(), c.jobName);
    }
}

TEST(JobNameTest, BuilderSurvivesLongAndOddNames) {
    FontServicesDouble fonts;
    StandInPrintDriver driver;
    auto* jobOptions = new GAttributeComposite(kJobOptionsId);
    jobOptions->insert(new GStringAttribute("fallback", 0x408));
    giveJobOptions(driver, jobOptions);
    std::string odd(5000, 'x');
    // 7 shares no factor with 256 and the loop takes 715 steps, so every byte value turns up
    // somewhere in the name, zero and control codes included.
    for (int i = 0; i < 5000; i += 7) {
        odd[i] = static_cast<char>(i & 0xFF);
    }
    driver.setDocumentName(odd);
    EXPECT_LE(driver.buildJobName().size(), 16u);
    driver.setDocumentName("");
    // Attribute 0x408 replaces an empty document name and is capitalised like one. It does not
    // step in when the path cut empties the name, as the next case shows.
    EXPECT_EQ(driver.buildJobName(), "FALLBACK");
    driver.setDocumentName("/");
    EXPECT_EQ(driver.buildJobName(), ""); // nothing left after the cut: the stamp
    // Without 0x407 the builder does not run.
    driver.setDocumentName("kept.txt");
    driver.updateJobName();
    EXPECT_EQ(driver.systemFormJobName(), "");
}

} // namespace

namespace {
// A Central European document name keeps its letters through the Unicode mapper: UTF-16 for
// the checks and the Unicode job name, code page 1250 for the system form.
TEST(JobNameTest, ACentralEuropeanNameGoesThroughTheSystemCodePage) {
    FontServicesDouble fonts;
    StandInPrintDriver driver;
    auto* jobOptions = new GAttributeComposite(kJobOptionsId);
    jobOptions->insert(new GStringAttribute("", 0x407));
    jobOptions->insert(new GValueAttribute(1, kUtf8Id));
    giveJobOptions(driver, jobOptions);
    // Segments 0x20-0x7E and 0x80-0x17F.
    const char table[] = {
        0, 0, 4, 0, 4, 0, 1, 0, 0, 0, 0x7E, 0, 0x7F, 0x01, 0, 0, 0x20, 0, static_cast<char>(0x80),
        0};
    auto* own = new GConfiguration(kConfigurationId);
    // The length is passed explicitly because the table begins with a zero byte, which would end a
    // C string at once.
    own->insert(new GStringAttribute(std::string(table, sizeof table), 0x402));
    const RecordingDeviceTree device(new RecordingWriter(767), own);
    driver.setDeviceTree(device.tree);
    // The literal is split because d is a hex digit and would otherwise be read as part of the
    // escape before it.
    driver.setDocumentName("\xA3\xF3"
                           "d\x9F"); // "Łódź" in code page 1250
    driver.updateJobName();
    // The letters are 0x141, 0xF3, 0x64 and 0x17A, all inside the two segments. The d stays small:
    // a name accepted this way is not capitalised.
    EXPECT_EQ(driver.jobName(), "\xC5\x81\xC3\xB3"
                                "d\xC5\xBA");
    EXPECT_EQ(driver.systemFormJobName(), "\xA3\xF3"
                                          "d\x9F");
}
} // namespace
