/*
 * Compares the PostScript that frames a print job, byte for byte, with the expected text: header,
 * procedure sets, page brackets, device requests, halftone block, page transform and trailer.
 * Setters mostly record a value in the context and mark it pending; a later writer sends it and
 * clears the mark, so what appears depends on the calls made since the last write. The header
 * opens the dictionaries that the trailer closes, which is why page and trailer tests write a
 * header first when they expect the closing lines. The last test runs a whole job through a
 * separate structure checker and then damages it to show that the checker notices.
 */
#include <gtest/gtest.h>

#include <string>

#include "postscript/PSLibProcSets.h"
#include "postscript/PSLibStructure.h"
#include "tests/postscript/PSLibFixture.h"
#include "tests/support/DscChecker.h"

namespace {

// Builds the expected resource text from the table entry itself, so a changed version or body
// needs no edit in the tests. Nothing is inserted between the body and %%EndResource, so a body
// has to bring its own final line end.
std::string procSetResource(std::uint16_t index) {
    const ProcSetEntry& e = psLibProcSetEntry(index);
    return "%%BeginResource: procset " + std::string(e.name) + " " + std::string(e.version) + " " +
           std::string(e.revision) + "\r\n/" + std::string(e.name) + " " + std::string(e.body) +
           "%%EndResource\r\n";
}

} // namespace

class PSLibStructureTest : public PSLibFixture {
protected:
    // Forgets what was written so far.
    void discard() {
        // Called for its effect: bytes still in the context's buffer have to reach the client
        // before the clear, or they would turn up in the next comparison.
        output();
        client.clear();
    }
};

TEST_F(PSLibStructureTest, TheHeaderRunsFromTheVersionLineToTheEndOfTheSetup) {
    psLibSetTitle(&context, "Report");
    ASSERT_EQ(psLibWriteJobHeader(&context, false), kPSLibOk);
    const std::string expected =
        "%!PS-Adobe-3.0\r\n" + std::string(kPSLibCreatorLines) +
        "%%Title: Report\r\n%%BoundingBox: (atend)\r\n%%Pages: (atend)\r\n"
        "%%PageOrder: Special\r\n%%DocumentNeededResources: (atend)\r\n"
        "%%DocumentSuppliedResources: (atend)\r\n%%DocumentData: Clean8Bit\r\n"
        "%%LanguageLevel: 2\r\n%%EndComments\r\n\r\n%%BeginProlog\r\n" +
        procSetResource(0) + procSetResource(1) +
        "%%EndProlog\r\n\r\n%%BeginSetup\r\n"
        "<</ProcessColorModel /DeviceGray>> setpagedevice\r\n"
        "QX_Standard_Proc begin\r\nMS_Win35_Proc begin\r\n"
        "/pagegstatesave gstate def\r\n%%EndSetup\r\n";
    EXPECT_EQ(output(), expected);
    // Both fields are bit masks with one bit per procedure set: sets 0 and 1 give 1 | 2 = 3.
    EXPECT_EQ(context.procSetsSent, 3u);
    EXPECT_EQ(context.procSetsOpen, 3u);
}

TEST_F(PSLibStructureTest, TheCreatorLinesAreThreeShortAsciiComments) {
    std::string_view lines = kPSLibCreatorLines;
    int count = 0;
    for (std::size_t end; (end = lines.find("\r\n")) != std::string_view::npos; ++count) {
        const std::string_view line = lines.substr(0, end);
        EXPECT_TRUE(line.starts_with(count < 2 ? "%%Copyright: " : "%%Creator: ")) << line;
        EXPECT_LE(line.size(), 80u);
        for (const char c : line) {
            EXPECT_TRUE(c >= 0x20 && c < 0x7F);
        }
        lines.remove_prefix(end + 2);
    }
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(lines.empty());
}

TEST_F(PSLibStructureTest, TheLeadingBytesAndTheOptionalSetupPieces) {
    psLibSetBinaryMode(&context, true);
    psLibSetErrorHandler(&context, true);
    psLibSetJobTimeout(&context, 30);
    psLibSetWaitTimeout(&context, 5);
    psLibSetJobSetupString1(&context, "s1");
    psLibSetJobSetupString2(&context, "s2");
    psLibSetCmykModel(&context, true);
    ASSERT_EQ(psLibWriteJobHeader(&context, true), kPSLibOk);
    const std::string text = output();
    // The true argument and binary mode add these bytes ahead of the version line; the plain
    // header in the first test starts with %! directly.
    EXPECT_TRUE(text.starts_with("\x04\x01M%!PS-Adobe-3.0\r\n"));
    // The error handler must come before the first procedure set, so that it is already in place
    // while the sets are loaded.
    EXPECT_NE(text.find("%%BeginProlog\r\n%%BeginResource: file QX_PS_ErrorHandler 1.0 0\r\n" +
                        std::string(psLibErrorHandlerBody()) + "%%EndResource\r\n" +
                        procSetResource(0)),
              std::string::npos);
    // The order is fixed: timeouts, the two setup strings, colour model, level test, device
    // requests, and only then the dictionaries. The form [{ ... } stopped cleartomark catches a
    // PostScript error inside the braces and clears the operands down to the mark, so a printer
    // that rejects an optional piece still goes on with the job.
    EXPECT_NE(text.find("%%BeginSetup\r\n"
                        "[{<</JobTimeout 30>> setuserparams\r\n} stopped cleartomark"
                        "[{<</WaitTimeout 5>> setuserparams\r\n} stopped cleartomark"
                        "s1\r\ns2\r\n<</ProcessColorModel /DeviceCMYK>> setpagedevice\r\n"
                        "[{\r\n/languagelevel where{pop languagelevel}{1}ifelse 1 eq"
                        "{(Error: This job will only work on a level 2 PostScript compatible "
                        "printer) show}if\r\n} stopped cleartomark"
                        "[{\r\n<<>> setpagedevice\r\n} stopped cleartomark\r\n"
                        "QX_Standard_Proc begin\r\n"),
              std::string::npos);
    // Sending clears the marks; if one stayed set, a later writer could send the same piece again.
    EXPECT_FALSE(context.jobTimeoutPending || context.waitTimeoutPending ||
                 context.level2TestPending || context.requestsPending);
}

TEST_F(PSLibStructureTest, TheTitleLineCarriesNoControlBytesAndEndsAt255Bytes) {
    struct Case {
        std::string title;
        std::string line;
    };
    // Control bytes, including zero and 0x7F, become one tilde each, while tab and bytes above
    // 0x7F pass. Without this the line break in the second case would end the comment and leave
    // "quit" to run as PostScript. The limit counts the whole line: "%%Title: " takes 9 bytes, so
    // 246 of the 300 title bytes remain, 255 in all.
    const Case cases[] = {
        {"", "%%Title: Untitled Document"},
        {"A\r\nquit", "%%Title: A~~quit"},
        {std::string("a\0b\tc\x7F\xE9", 7), "%%Title: a~b\tc~\xE9"},
        {std::string(300, 'x'), "%%Title: " + std::string(246, 'x')},
    };
    for (const Case& c : cases) {
        discard();
        // Starts a new job for each case; otherwise the header would find its procedure sets
        // already sent. The discard comes first because it still needs the old buffer.
        psLibCreate(&context, &client);
        psLibSetTitle(&context, c.title);
        ASSERT_EQ(psLibWriteJobHeader(&context, false), kPSLibOk);
        const std::string text = output();
        EXPECT_NE(text.find("\r\n" + c.line + "\r\n%%BoundingBox"), std::string::npos) << c.line;
    }
}

TEST_F(PSLibStructureTest, ProcSetsAreSentOncePerJobAndIndexTwoResendsTheStandardSet) {
    ASSERT_EQ(psLibDownloadProcSet(&context, 1), kPSLibOk);
    ASSERT_EQ(psLibDownloadProcSet(&context, 1), kPSLibOk);
    EXPECT_EQ(output(), procSetResource(1));
    discard();
    // Index 0 sends the standard set, index 2 sends it again although it is marked as sent, and
    // index 7 writes nothing.
    psLibDownloadProcSet(&context, 0);
    psLibDownloadProcSet(&context, 2);
    psLibDownloadProcSet(&context, 7);
    EXPECT_EQ(output(), procSetResource(0) + procSetResource(0));

    // The old text makes it visible that a failed lookup empties the name. Index 2 is accepted for
    // a download but has no name of its own.
    std::string name = "old";
    EXPECT_EQ(psLibProcSetName(&context, 1, name), kPSLibOk);
    EXPECT_EQ(name, "MS_Win35_Proc");
    EXPECT_EQ(psLibProcSetName(&context, 2, name), kPSLibBadProcSet);
    EXPECT_EQ(name, "");
}

// The mask ROPs with the Decode arrays that mark the bits each paints in 1-bit data whose 0 is
// black: under 0x88 (source and destination) the source's black, the 0 bits.
TEST(PSLibProcSetsTest, TheStandardSetNamesTheMaskRopsWithTheirDecodeArrays) {
    const std::string_view body = psLibProcSetEntry(kPSLibStandardProcSet).body;
    // The keys are the ROP codes in decimal. 34 is 0x22, destination and not source: a source bit
    // of 1 turns the result black, so the 1 bits are painted and the array is [1 0]. 136 is 0x88,
    // where the 0 bits are painted, hence [0 1].
    EXPECT_NE(
        body.find("\r\n/roplist << 34 [1 0] 136 [0 1] 184 [0 1] 186 [1 0] 226 [1 0] >> def\r\n"),
        std::string_view::npos);
}

TEST_F(PSLibStructureTest, DictionariesCloseOnlyLastOpenedFirst) {
    psLibBeginProcSet(&context, 0);
    psLibBeginProcSet(&context, 1);
    discard();
    psLibBeginProcSet(&context, 1); // already open
    // PostScript's "end" pops whichever dictionary is on top, so writing it here would close set 1
    // while the context recorded set 0 as closed.
    psLibEndProcSet(&context, 0);   // not the last opened
    EXPECT_EQ(output(), "");
    psLibEndProcSet(&context, 1);
    psLibEndProcSet(&context, 0);
    EXPECT_EQ(output(), "end\r\nend\r\n");
    // Or-ing the two checks in one step that no set is marked open and that the depth is back at
    // zero.
    EXPECT_EQ(context.procSetsOpen | context.openDepth, 0u);
    EXPECT_EQ(psLibBeginProcSet(&context, 3), kPSLibBadProcSet);
}

TEST_F(PSLibStructureTest, PagesAndTrailer) {
    psLibSetErrorHandler(&context, true);
    // The header sends this request, so page 1 below has no setpagedevice block. The size itself
    // stays recorded and supplies the trailer's bounding box.
    psLibSetPageSize(&context, 612, 792);
    ASSERT_EQ(psLibWriteJobHeader(&context, false), kPSLibOk);
    discard();
    psLibSetNegative(&context, true);
    psLibSetPageSnippets(&context, {"1", "2", "3", "4", "5", "6"});
    psLibWritePageHeader(&context);
    psLibWritePageTrailer(&context);
    psLibSetNegative(&context, false);
    context.pageSnippetsSet = false;
    // Becomes pending between the pages, so only page 2 carries a setpagedevice block. The block
    // stands before gsave, outside the state that the page's grestore brings back.
    psLibSetNumCopies(&context, 2);
    psLibWritePageHeader(&context);
    psLibWritePageTrailer(&context);
    psLibWriteJobTrailer(&context, true);
    // For a negative page the transfer function turns 1 into 1 - 1 = 0, so erasepage then fills
    // the page with black. The trailer lists the resources actually sent, writes one "end" for
    // each dictionary the header opened, and takes the page count from the pages written.
    EXPECT_EQ(output(),
              "%%Page: 1 1\r\n%%BeginPageSetup\r\ngsave\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n"
              "{1 exch sub} settransfer erasepage\r\n/MOVE 1 def\r\n%%EndPageSetup\r\n"
              "AS\r\ngrestore\r\n(%%[Page: 1]%%) =\r\n%%PageTrailer\r\n"
              "%%Page: 2 2\r\n%%BeginPageSetup\r\n[{\r\n<</NumCopies 2\r\n>> setpagedevice\r\n"
              "} stopped cleartomark\r\ngsave\r\n/MOVE 1 def\r\n%%EndPageSetup\r\n"
              "AS\r\ngrestore\r\n(%%[Page: 2]%%) =\r\n%%PageTrailer\r\n"
              "%%Trailer\r\n%%BoundingBox: 0 0 612 792\r\n%%DocumentNeededResources:\r\n"
              "%%DocumentSuppliedResources:\r\n%%+ file QX_PS_ErrorHandler 1.0 0\r\n"
              "%%+ procset QX_Standard_Proc 1.0 0\r\n%%+ procset MS_Win35_Proc 3 1\r\n"
              "end\r\nend\r\n%%Pages: 2\r\n(%%[LastPage]%%) =\r\n%%EOF\r\n\x04");
}

TEST_F(PSLibStructureTest, ATrailerWithoutPageSizeGivesAnEmptyBox) {
    // No header was written, so there are no resources to list and no dictionaries to close; the
    // false argument leaves out the final \x04 byte.
    psLibWriteJobTrailer(&context, false);
    EXPECT_EQ(output(), "%%Trailer\r\n%%BoundingBox: 0 0 0 0\r\n%%DocumentNeededResources:\r\n"
                        "%%DocumentSuppliedResources:\r\n%%Pages: 0\r\n(%%[LastPage]%%) =\r\n"
                        "%%EOF\r\n");
}

TEST_F(PSLibStructureTest, TheSetPageDeviceBlockSendsTheRequestsInOrder) {
    // The setters run in the reverse of the expected output order, which proves that the writer
    // uses its own fixed order and not the order of the calls.
    psLibSetEconoMode(&context, 0);
    psLibSetPostRenderingEnhance(&context, 4);
    psLibSetDuplex(&context, 0);
    psLibSetCollate(&context, 0);
    psLibSetNumCopies(&context, 1);
    psLibSetPageSize(&context, 612, 792);
    psLibSetPreRenderingEnhance(&context, 1);
    psLibSetResolution(&context, 600, 600);
    psLibSetDeferredMediaSelection(&context, 1);
    psLibSetOutputBin(&context, 1, 2);
    ASSERT_EQ(psLibWriteSetPageDevice(&context), kPSLibOk);
    // The output bin request adds no line to the block, yet its mark is cleared with the others.
    // PreRenderingEnhance 1 is written as false here, and 2 as true in the next block.
    EXPECT_EQ(output(), "[{\r\n<</DeferredMediaSelection true\r\n/HWResolution [600 600]\r\n"
                        "/PreRenderingEnhance false\r\n/PageSize [612 792] /ImagingBBox null\r\n"
                        "/NumCopies 1\r\n/Collate false\r\n/Duplex false\r\n"
                        "/PostRenderingEnhance true\r\n/EconoMode false\r\n>> setpagedevice\r\n"
                        "} stopped cleartomark\r\n");
    EXPECT_FALSE(context.requestsPending || context.requests.outputBinSet ||
                 context.requests.pageSizeSet || context.requests.econoModeSet);
    discard();
    // Both parentheses must come out escaped; otherwise the first would end the PostScript string
    // and "quit" would run as an operator.
    psLibSetMediaType(&context, "Plain) quit (");
    psLibSetManualFeed(&context, 1);
    psLibSetMediaPosition(&context, 3);
    psLibSetExtendedPrintArea(&context, 1);
    psLibSetPreRenderingEnhance(&context, 2);
    psLibWriteSetPageDevice(&context);
    EXPECT_EQ(output(), "[{\r\n<</PreRenderingEnhance true\r\n/MediaType (Plain\\) quit \\()\r\n"
                        "/ManualFeed true\r\n/MediaPosition 3\r\n/ExtendedPrintArea true\r\n"
                        ">> setpagedevice\r\n} stopped cleartomark\r\n");
    discard();
    // An empty media type is still a request: it is written as null, not as an empty string or
    // left out.
    psLibSetMediaType(&context, "");
    psLibWriteSetPageDevice(&context);
    EXPECT_EQ(output(), "[{\r\n<</MediaType null\r\n>> setpagedevice\r\n} stopped cleartomark\r\n");
}

TEST_F(PSLibStructureTest, TheDuplexLineFollowsDuplexOrientationAndTumbleInversion) {
    const std::string fiery = "userdict /FieryXJdict known {/Duplex true /Tumble ";
    struct Case {
        std::uint16_t duplex;
        std::uint8_t orientation;
        bool inverted;
        std::string line;
    };
    // Duplex 1 in orientation 0 gives Tumble true, and the inversion turns that to false in
    // orientation 2. In orientations 1 and 3 the line may instead carry a userdict test that lets
    // the printer choose, with opposite Tumble values in its two branches. Orientation 1 with
    // duplex 2 and the inversion needs no such test, and duplex 3 means one-sided.
    const Case cases[] = {
        {1, 1, false, fiery + "false}{/Duplex true /Tumble true} ifelse"},
        {1, 3, true, fiery + "false}{/Duplex true /Tumble true} ifelse"},
        {1, 0, false, "/Duplex true /Tumble true"},
        {1, 2, true, "/Duplex true /Tumble false"},
        {2, 0, false, "/Duplex true /Tumble false"},
        {2, 1, true, "/Duplex true /Tumble false"},
        {2, 1, false, fiery + "true}{/Duplex true /Tumble false} ifelse"},
        {3, 1, false, "/Duplex false"},
    };
    for (const Case& c : cases) {
        discard();
        // The inversion setter has no argument to switch it off, so a case relies on this call to
        // start without it: {1, 0, false} follows an inverted case and still expects Tumble true.
        psLibCreate(&context, &client);
        psLibSetOrientation(&context, c.orientation);
        if (c.inverted) {
            psLibSetTumbleInverted(&context);
        }
        // Setting a new orientation also marks the page size, which would add a /PageSize entry to
        // the block.
        context.requests.pageSizeSet = false;
        psLibSetDuplex(&context, c.duplex);
        psLibWriteSetPageDevice(&context);
        EXPECT_EQ(output(),
                  "[{\r\n<<" + c.line + "\r\n>> setpagedevice\r\n} stopped cleartomark\r\n");
    }
}

TEST_F(PSLibStructureTest, RecordingPageSizeOrientationPositionAndCopies) {
    // The sides are stored by orientation, not in the order given: 792 by 612 becomes 612 by 792
    // while the orientation is upright.
    psLibSetPageSize(&context, 792, 612);
    EXPECT_EQ(context.requests.pageWidth, 612);
    EXPECT_EQ(context.requests.pageHeight, 792);
    // Both marks are cleared by hand so that the next call can show that an unchanged size sets
    // neither.
    context.requests.pageSizeSet = context.requestsPending = false;
    psLibSetPageSize(&context, 612, 792); // unchanged
    EXPECT_FALSE(context.requests.pageSizeSet || context.requestsPending);

    psLibSetOrientation(&context, 1); // a new orientation marks PageSize
    EXPECT_TRUE(context.requests.pageSizeSet && context.requestsPending);
    psLibSetPageSize(&context, 612, 792);
    EXPECT_EQ(context.requests.pageWidth, 792);
    EXPECT_EQ(context.requests.pageHeight, 612);
    // With this flag the short side stays the width even in orientation 1, where the call before
    // stored 792 by 612.
    psLibSetPortraitPageSize(&context, true);
    psLibSetPageSize(&context, 792, 612);
    EXPECT_EQ(context.requests.pageWidth, 612);

    context.requestsPending = false;
    // Positions 254 and 255 and a copy count of 0 are ignored: they set neither their own mark nor
    // the general one.
    psLibSetMediaPosition(&context, 254);
    psLibSetMediaPosition(&context, 255);
    psLibSetNumCopies(&context, 0);
    EXPECT_FALSE(context.requests.mediaPositionSet || context.requests.numCopiesSet ||
                 context.requestsPending);
    psLibSetMediaPosition(&context, 3);
    EXPECT_TRUE(context.requests.mediaPositionSet && context.requestsPending);
    EXPECT_EQ(context.requests.mediaPosition, 3);
}

TEST_F(PSLibStructureTest, TheHalftoneBlock) {
    psLibSetHalftoneInstall(&context, 0);
    EXPECT_EQ(psLibWriteHalftoneInstall(&context), kPSLibOk);
    EXPECT_EQ(output(), "");
    psLibSetHalftoneInstall(&context, 1);
    psLibWriteHalftoneInstall(&context);
    psLibWriteHalftoneInstall(&context); // no longer pending
    // The text appears once although the writer ran twice. In its last line currentscreen pushes
    // the current frequency, angle and spot procedure; the two "exch pop" pairs drop the old angle
    // and frequency, so setscreen gets 106.0, 45.0 and the procedure already in use.
    EXPECT_EQ(output(),
              "[{\r\n<</PostRenderingEnhance false\r\n/Install\r\n{\r\n"
              "/DefaultColorRendering600 /ColorRendering findresource setcolorrendering\r\n"
              "/DefaultHalftone600 /Halftone findresource sethalftone\r\n"
              "{} settransfer false setstrokeadjust\r\n}\r\n>> setpagedevice\r\n"
              "} stopped cleartomark\r\n106.0 45.0 currentscreen exch pop exch pop setscreen\r\n");
    discard();
    // Frequency and angle are given in tenths: 853 is written as 85.3 and 7 as 0.7. The install
    // request is made again because the first write used it up.
    psLibSetScreenFrequency(&context, 853);
    psLibSetScreenAngle(&context, 7);
    psLibSetHalftoneInstall(&context, 1);
    psLibWriteHalftoneInstall(&context);
    EXPECT_TRUE(output().ends_with("\r\n85.3 0.7 currentscreen exch pop exch pop setscreen\r\n"));
}

TEST_F(PSLibStructureTest, ThePageTransformByOrientation) {
    struct Case {
        std::uint8_t orientation;
        bool portraitPageSize;
        bool mirror;
        std::string text;
    };
    // The factor is 72 points per inch over 600 dots, 0.12, written as .1199 because the digits
    // are cut and not rounded. Without a portrait page size, orientation 1 gives the same text as
    // 0, and 3 the same as 2; with it they turn by 90 and 270. The mirror matrix maps x to 612 -
    // x, which keeps the page on the sheet. The unknown orientation 9 is treated like 0.
    const Case cases[] = {
        {0, false, false, "AF\r\n0 792 AE\r\n.1199 -.1199 AC\r\n"},
        {0, false, true, "AF\r\n[-1 0 0 1 612 0] concat\r\n0 792 AE\r\n.1199 -.1199 AC\r\n"},
        {1, false, false, "AF\r\n0 792 AE\r\n.1199 -.1199 AC\r\n"},
        {1, true, false, "AF\r\n90 AD\r\n.1199 -.1199 AC\r\n"},
        {2, false, false, "AF\r\n612 0 AE\r\n180 AD\r\n.1199 -.1199 AC\r\n"},
        {2, true, false, "AF\r\n612 0 AE\r\n180 AD\r\n.1199 -.1199 AC\r\n"},
        {3, false, false, "AF\r\n612 0 AE\r\n180 AD\r\n.1199 -.1199 AC\r\n"},
        {3, true, false, "AF\r\n612 792 AE\r\n270 AD\r\n.1199 -.1199 AC\r\n"},
        {9, false, false, "AF\r\n0 792 AE\r\n.1199 -.1199 AC\r\n"},
    };
    for (const Case& c : cases) {
        discard();
        psLibCreate(&context, &client);
        // Written directly because psLibSetPageSize would order the sides by orientation: for 1 it
        // could store 792 by 612, and the offsets in the table would no longer match.
        context.requests.pageWidth = 612;
        context.requests.pageHeight = 792;
        psLibSetResolution(&context, 600, 600);
        context.orientation = c.orientation;
        psLibSetPortraitPageSize(&context, c.portraitPageSize);
        psLibSetMirror(&context, c.mirror);
        ASSERT_EQ(psLibSetPageTransform(&context), kPSLibOk);
        // The conversion to int makes a failure print the orientation as a number, not as a
        // control character.
        EXPECT_EQ(output(), c.text) << int{c.orientation};
    }
}

TEST_F(PSLibStructureTest, AWholeJobPassesTheStructureCheck) {
    psLibSetTitle(&context, "Report");
    psLibSetErrorHandler(&context, true);
    psLibSetPageSize(&context, 612, 792);
    psLibWriteJobHeader(&context, true);
    for (int page = 0; page < 2; ++page) {
        psLibWritePageHeader(&context);
        psLibWritePageTrailer(&context);
    }
    psLibWriteJobTrailer(&context, true);
    const std::string job = output();
    EXPECT_EQ(dsc::problems(job), std::vector<std::string>{});

    // Replaces the first match in a copy, so each check starts from the intact job. The searched
    // text must occur in the job: if find returned npos, replace would throw.
    const auto damaged = [&](std::string_view from, std::string_view to) {
        std::string copy = job;
        copy.replace(copy.find(from), from.size(), to);
        return dsc::problems(copy);
    };
    EXPECT_FALSE(damaged("%%EOF\r\n", "").empty());
    // Matches the trailer's count, since the header only has "%%Pages: (atend)". The job holds two
    // pages, so 3 contradicts it.
    EXPECT_FALSE(damaged("%%Pages: 2", "%%Pages: 3").empty());
    EXPECT_FALSE(damaged("%%Page: 2 2", "%%Page: 2 3").empty());
    EXPECT_FALSE(damaged("%%EndProlog\r\n", "").empty());
    // Only the carriage return is dropped, so the checker must look at line ends as well as at the
    // comments.
    EXPECT_FALSE(damaged("%%Title: Report\r\n", "%%Title: Report\n").empty());
    EXPECT_FALSE(damaged("%%BoundingBox: 0 0 612 792", "%%BoundingBox: TBD").empty());
    // Splits a resource entry and puts a page trailer inside the job trailer, where no page is
    // open.
    EXPECT_FALSE(damaged("%%+ procset QX", "%%+ procset QX\r\n%%PageTrailer\r\n%%+ x").empty());
}
