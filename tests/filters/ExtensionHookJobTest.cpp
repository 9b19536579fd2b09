// The extension hook filters of the sample chain in whole jobs through the Windows print
// driver, with extensions played by the driver's host: where each page's data land when the
// reverse filter holds the pages between the two filters, and the document-end data in the PJL
// trailer.
#include "filters/GAAFilter.h"
#include "foundation/SettingLookup.h"
#include "pclxl/XLProtocol.h"
#include "tests/support/JobReader.h"
#include "tests/support/JobRunner.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/RecordingExtensionHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// A page value of the test's own: the page's number, for the extensions to name.
constexpr std::int32_t kPageNumberId = 0x7E01;

class ExtensionHookJobTest : public PlatformTest {};

// Three pages last first (710 = 1): the first filter's data go into the held pages, the second
// filter's into the page stores as they leave. Every page carries both page-start answers right
// after BeginPage and both page-end answers right before EndPage, once each, naming that page.
TEST_F(ExtensionHookJobTest, HeldPagesCarryTheDataOfBothFilters) {
    JobRunner runner(home());
    ASSERT_TRUE(runner.enabled);
    runner.set(kJobOptionsId, kOutputOrderId, 1);
    runner.pageSettings = [](int page) {
        return JobRunner::PageSettings{{}, {}, {{kPageNumberId, static_cast<std::int16_t>(page)}}};
    };
    // The page end of a request pair names the page its page start named.
    std::map<std::uint32_t, int> pageOf;
    auto extension = std::make_unique<RecordingExtensionHost>(
        *runner.driver,
        std::vector<RecordingExtensionHost::Extension>{
            {RecordingExtensionHost::kAllRequests,
             [&pageOf](std::uint32_t request, const GCommand& command) {
                 const bool start = request == 512 || request == 2048;
                 const std::uint32_t pair = start ? request : request / 2;
                 if (start) {
                     pageOf[pair] = plainSettingValue(command.state(), kPageNumberId).value_or(0);
                 }
                 return std::optional<std::string>("<" + std::to_string(request) + " p" +
                                                   std::to_string(pageOf[pair]) + ">");
             }}});
    extension->documentEndLines = {"@PJL COMMENT EXTENSIONS DONE"};
    RecordingExtensionHost& host = *extension;
    runner.driver->setExtensionHost(std::move(extension));

    const JobRunner::Run run = runner.run(3);
    EXPECT_EQ(run.ended, 1);
    expectWellFormedJob(run.bytes, "extension-hook-job.prn");
    EXPECT_EQ(run.pages, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(host.calls.front(), "start");
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "start"), 1);
    EXPECT_EQ(host.calls.back(), "end");
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "end"), 1);
    // Without the extensions the same job prints the same operations, but for the data.
    runner.driver->setExtensionHost(std::make_unique<GExtensionHost>(*runner.driver));
    const std::vector<XLListedPage> plain = xlListing(runner.run(3).bytes);
    const std::vector<XLListedPage> listed = xlListing(run.bytes);
    ASSERT_EQ(listed.size(), 3u);
    ASSERT_EQ(plain.size(), 3u);
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const std::string page = "p" + std::to_string(3 - i);
        SCOPED_TRACE(page);
        std::vector<std::uint8_t> codes;
        std::vector<std::string> data;
        std::size_t firstData = 0;
        std::size_t drawing = 0;
        for (const XLOperation& op : listed[i].operations) {
            if (op.code == kXLOpPassThrough) {
                firstData = data.empty() ? codes.size() : firstData;
                data.push_back(op.data);
                continue;
            }
            drawing = drawing == 0 && op.code == kXLOpRectanglePath ? codes.size() : drawing;
            codes.push_back(op.code);
        }
        std::vector<std::uint8_t> plainCodes;
        for (const XLOperation& op : plain[i].operations) {
            plainCodes.push_back(op.code);
        }
        EXPECT_EQ(codes, plainCodes);
        EXPECT_EQ(data, (std::vector<std::string>{"<2048 " + page + ">", "<512 " + page + ">",
                                                  "<1024 " + page + ">", "<4096 " + page + ">"}));
        // The page-start data stand together before the drawing, the page-end data last.
        const std::vector<XLOperation>& operations = listed[i].operations;
        ASSERT_GE(operations.size(), 3u);
        EXPECT_EQ(operations[firstData + 1].code, kXLOpPassThrough);
        EXPECT_LE(firstData, drawing);
        EXPECT_EQ(operations.back().code, xlpages::kEndPage);
        EXPECT_EQ(operations.end()[-2].code, kXLOpPassThrough);
        EXPECT_EQ(operations.end()[-3].code, kXLOpPassThrough);
    }
    const auto extra = std::find(run.pjl.begin(), run.pjl.end(), "COMMENT EXTENSIONS DONE");
    ASSERT_NE(extra, run.pjl.end());
    ASSERT_NE(extra + 1, run.pjl.end());
    EXPECT_EQ(extra[1].rfind("EOJ", 0), 0u) << "the extensions' lines close the trailer";
    EXPECT_TRUE(runner.temporaryFiles().empty());
}

} // namespace
