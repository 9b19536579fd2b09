// The seeds of the ps_writer fuzz target played through the writer: Ghostscript interprets
// every job without an error, and the checks of the fuzz target hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "tests/support/DscChecker.h"
#include "tests/support/Ghostscript.h"
#include "tests/support/PostScriptScanner.h"
#include "tests/support/PostScriptWriterScript.h"

namespace {

TEST(PostScriptWriterScript, SeedsRenderWithoutErrors) {
    GHOSTSCRIPT_OR_SKIP();
    const std::filesystem::path corpus = std::filesystem::path(PD_FUZZ_CORPUS) / "ps_writer";
    // Counts the seeds played, because an empty corpus directory would otherwise pass without
    // checking anything.
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> script((std::istreambuf_iterator<char>(in)), {});
        // Each seed file is a script of bytes that the player turns into a whole job.
        const std::string job = ps_script::play(script.data(), script.size());
        const std::span bytes(reinterpret_cast<const std::uint8_t*>(job.data()), job.size());
        const auto document = ghostscript::interpretable(bytes);
        ASSERT_TRUE(document);
        // This is a view into the decoded document, not a copy, so the document has to outlive it.
        const std::string_view text(reinterpret_cast<const char*>(document->data()),
                                    document->size());
        EXPECT_EQ(dsc::problems(text), std::vector<std::string>{});
        EXPECT_TRUE(scanPostScript(text));
        ghostscript::Run run;
        // The job is rendered from its original bytes, while the structure and token checks above
        // read the decoded document. Status, error list and page count are checked separately, so
        // a run that ends normally but draws no page still fails.
        const std::vector<ghostscript::Page> pages = ghostscript::render(bytes, &run, 50);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.errors, std::vector<std::string>{});
        EXPECT_FALSE(pages.empty());
        ++seeds;
    }
    EXPECT_GT(seeds, 0);
}

} // namespace
