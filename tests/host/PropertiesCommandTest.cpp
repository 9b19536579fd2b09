// printhost properties as a user runs it: on the sample printer, whose model names no UI module,
// the sheet has no page to show and the run fails; over a driver library whose seam shows two pages
// of the driver's templates (tests/host/sheet) the script's options act on them through the
// library's exports, the device mode comes back and the pictures are written.
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/gdi/DevMode.h"
#include "tests/support/PrinthostProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct PropertiesRun {
    int status = -1;
    std::string output;
    std::string errors;
};

class PropertiesCommand : public PrinthostFolderTest {
protected:
    // printhost properties with the arguments on the test's own data directory, over the
    // driver library of the two pages unless told otherwise.
    PropertiesRun properties(std::vector<std::string> arguments, bool twoPages = true) {
        arguments.insert(arguments.begin(), {"properties", "--state", (root_ / "state").string()});
        if (twoPages) {
            arguments.insert(arguments.end(), {"--driver", PD_TWO_PAGE_DRIVER});
        }
        PrinthostProcess process(std::move(arguments), root_ / "errors.txt", {},
                                 root_ / "output.txt");
        PropertiesRun run;
        run.status = process.wait();
        run.errors = process.errors();
        run.output = contents(root_ / "output.txt");
        return run;
    }
    // The 16-bit field of the device mode written to the file.
    static int field(const fs::path& file, std::size_t offset) {
        const std::string bytes = contents(file);
        return bytes.size() == 1100
                   ? kitDecodeU16(reinterpret_cast<const std::uint8_t*>(bytes.data() + offset))
                   : -1;
    }
    // The picture's width and height from its PNG header.
    static std::pair<int, int> pictureSize(const fs::path& file) {
        const std::string bytes = contents(file);
        if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) {
            return {0, 0};
        }
        const auto* at = reinterpret_cast<const unsigned char*>(bytes.data());
        return {(at[18] << 8) | at[19], (at[22] << 8) | at[23]};
    }
};

TEST_F(PropertiesCommand, WithoutPagesTheSheetFails) {
    const PropertiesRun run = properties({"--set", "1021=2"}, false);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "answer -1\n");
    EXPECT_EQ(run.errors, "printhost: the property sheet failed (EXTDEVICEMODE answered -1)\n");
}

TEST_F(PropertiesCommand, TheScriptEditsThePagesAndTheConfirmedSettingsComeBack) {
    const fs::path devmode = root_ / "devmode.bin";
    const fs::path pictures = root_ / "pictures";
    const PropertiesRun run = properties(
        {"--set", "1021=3",  "--set",    "1032=1",          "--click", "1050",          "--click",
         "1",     "--click", "1013@4,4", "--answer",        "CANCEL",  "--page",        "Papier",
         "--set", "2015=#1", "--render", pictures.string(), "-o",      devmode.string()});
    ASSERT_EQ(run.status, 0) << run.errors << run.output;
    EXPECT_EQ(run.output, "answer 1\n"
                          "message box 4 \"Kopie\" \"Czy pokazać pomoc?\" style 0x0001 answer 2\n"
                          "picture dialog11520-1.png\n"
                          "picture page1.png\n"
                          "picture page2.png\n");
    EXPECT_EQ(field(devmode, gdi::devmode::kDmCopies), 3);
    EXPECT_EQ(field(devmode, gdi::devmode::kDmOrientation), gdi::devmode::kLandscape);
    // The pages' 252 x 276 and 252 x 354 dialog units, the dialog's 260 x 232, at 6 x 13.
    EXPECT_EQ(pictureSize(pictures / "page1.png"), std::pair(378, 449));
    EXPECT_EQ(pictureSize(pictures / "page2.png"), std::pair(378, 575));
    EXPECT_EQ(pictureSize(pictures / "dialog11520-1.png"), std::pair(390, 377));

    // Cancelled, the sheet leaves the printer's device mode as it was.
    const PropertiesRun cancelled =
        properties({"--set", "1021=5", "--click", "2", "-o", devmode.string()});
    EXPECT_EQ(cancelled.status, 0) << cancelled.errors;
    EXPECT_EQ(cancelled.output.substr(0, 9), "answer 2\n") << "the call says cancelled";
    EXPECT_EQ(field(devmode, gdi::devmode::kDmCopies), 1);
}

TEST_F(PropertiesCommand, AScriptErrorIsPrintedAndFailsTheRun) {
    const PropertiesRun run =
        properties({"--set", "9999=1", "--page", "Efekty", "--language", "pcl5e"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "answer 1\n"
                          "script error: set 9999 1: no such control\n"
                          "script error: page Efekty: the sheet has no page \"Efekty\"\n");
    EXPECT_EQ(run.errors, "printhost: 2 error(s) in the script's run\n");
}

} // namespace
