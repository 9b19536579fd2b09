// The sample job on letterhead printed two-sided, as a person sees it: every page is turned by
// half a turn against the same job on plain paper and the pages come last first.
#include "tests/support/SamplePages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kDpi = 100;

TEST(LetterheadSampleTest, LetterheadPagesAreTurnedByHalfATurn) {
#ifndef PD_PDLRENDER
    GTEST_SKIP() << "the independent interpreter is not there to render the job";
#endif
    // The driver takes the document's media type from its own document settings (0x16C/261).
    const std::string duplex = "--config 308=1 --set 253=1 --set 710=0";
    for (const bool letterhead : {false, true}) {
        SCOPED_TRACE(letterhead);
        const std::string file =
            printSample(letterhead ? "letterhead" : "letterhead-plain",
                        duplex + (letterhead ? " --text 0x16C/261=Letterhead" : ""));
        const std::string job = fileContents(file);
        // Last page first on two sides: a blank back makes the sheets whole.
        const std::vector<int> expected =
            letterhead ? std::vector<int>{0, 3, 2, 1} : std::vector<int>{1, 2, 3};
        expectWellFormedJob(job, "letterhead-sample.prn");
        expectInterpreterAccepts(job, "letterhead-sample.prn", static_cast<int>(expected.size()));
        const auto pages = renderJob(file, kDpi);
        ASSERT_TRUE(pages);
        ASSERT_EQ(pages->size(), expected.size());
        for (std::size_t k = 0; k < pages->size(); ++k) {
            SCOPED_TRACE(k);
            const SeenSamplePage page = seenSamplePage((*pages)[k], kDpi);
            EXPECT_EQ(page.number, expected[k]);
            EXPECT_EQ(page.blank, expected[k] == 0);
            EXPECT_EQ(page.turned, letterhead && expected[k] != 0);
        }
        std::remove(file.c_str());
    }
}

} // namespace
