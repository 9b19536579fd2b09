/*
 * Checks how the PostScript writer mixes an application's own PostScript with its driver's
 * drawings. Tests start a writer with job attributes, send page, pass-through and header commands,
 * and compare the channel's bytes. Data and drawings switch the writer between two output modes,
 * and a switch may write brackets, coordinate changes or procedure sets. A page must be started
 * before data is sent, and written() is called in between to leave earlier output out of the next
 * comparison.
 */
#include "postscript/GPostScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/GDownloadHeaderCommand.h"
#include "command/GPassThroughCommand.h"
#include "postscript/PSEncodingVectors.h"
#include "postscript/PSType3ProcSet.h"
#include "postscript/PSType42ProcSet.h"
#include "tests/postscript/PostScriptWriterFixture.h"
#include "tests/support/DscChecker.h"

namespace {

// The font procedure sets inside the standard one's dictionary, as before the first
// application data; for a header the application asks for, with the six encoding vectors.
std::string fontProcSets(bool encodingVectors = false) {
    std::string vectors;
    // The flag is part of the loop condition, so without it no vector is added; otherwise entries
    // 0 to 5 follow in order.
    for (std::uint16_t entry = 0; encodingVectors && entry < 6; ++entry) {
        vectors += psEncodingVector(entry);
    }
    return "QX_Standard_Proc begin\r\n" + std::string(psType3ProcSet()) +
           std::string(psType42ProcSet()) + vectors + "\r\n end\r\n";
}

class ApplicationPostScriptTest : public PostScriptWriterTest {
protected:
    // Sends the bytes as one pass-through command and returns the writer's status. The length is
    // cast to 16 bits, so 65535 bytes is the most one call can carry. The default tag marks the
    // data as meant for this writer.
    std::int16_t passThrough(const std::string& data, std::int16_t tag = GPostScript::kClassId) {
        auto* command = new GPassThroughCommand(reinterpret_cast<const std::uint8_t*>(data.data()),
                                                static_cast<std::uint16_t>(data.size()), tag, 0);
        command->copyData();
        return send(GCommandPtr(command));
    }
    std::int16_t downloadHeader(std::int16_t kind) {
        return send(GCommandPtr(new GDownloadHeaderCommand(kind, 0)));
    }
    // What every drawing visit asks for first.
    void drawing() { writer->switchOutputMode(GPostScript::kDriverGraphics); }
};

TEST_F(ApplicationPostScriptTest, ApplicationJobIsTheApplicationsBytesAlone) {
    startWriter({new GValueAttribute(1, kApplicationPostScriptId),
                 new GValueAttribute(0, kAsciiOnlyId), new GValueAttribute(1, kLeadingCtrlDId),
                 new GValueAttribute(1, kTrailingCtrlDId)});
    EXPECT_FALSE(writer->library()->binaryMode);
    ASSERT_EQ(send(pageStart()), 0);
    EXPECT_EQ(writer->outputMode(), GPostScript::kApplicationData);
    const std::string data = std::string("%!PS\r\n(\x01\x04\\) show\nshowpage\r\n");
    // The cut after ten bytes falls between the backslash and the parenthesis it escapes, so
    // nothing may be put between the two pieces. The bytes 1 and 4 must come out unquoted, and the
    // Ctrl-D attributes must add nothing.
    ASSERT_EQ(passThrough(data.substr(0, 10)), 0);
    ASSERT_EQ(passThrough(data.substr(10)), 0);
    // Data for the other writers.
    ASSERT_EQ(passThrough("767", 767), 0);
    ASSERT_EQ(passThrough("788", 788), 0);
    ASSERT_EQ(sendPageEnd(), 0);
    ASSERT_EQ(sendEnd(), 0);
    EXPECT_EQ(text(), data);
}

TEST_F(ApplicationPostScriptTest, RawDataOfAnyLengthGoesOutWhole) {
    startWriter({new GValueAttribute(1, kApplicationPostScriptId)});
    ASSERT_EQ(send(pageStart()), 0);
    // The largest length a command can hold. Since 7 is odd, i * 7 runs through all 256 byte
    // values, zero and control bytes included.
    std::string data(65535, '\0');
    for (std::size_t i = 0; i < data.size(); ++i) {
        data[i] = static_cast<char>(i * 7);
    }
    ASSERT_EQ(passThrough(data), 0);
    ASSERT_EQ(passThrough(""), 0);
    EXPECT_EQ(text(), data);
    // The long block went out in one piece, and the empty command caused no write of its own.
    EXPECT_EQ(channel.rawWrites, 1u);
}

TEST_F(ApplicationPostScriptTest, AfterAFailedRawWriteNothingReachesTheChannel) {
    channel.failingRawWrite = 1;
    channel.rawWriteStatus = 77;
    startWriter({new GValueAttribute(1, kApplicationPostScriptId)});
    ASSERT_EQ(send(pageStart()), 0);
    EXPECT_EQ(passThrough("first"), 77);
    // Only the failing write reports 77. Later commands answer 0, yet they reach neither the raw
    // write nor the page break.
    EXPECT_EQ(passThrough("second"), 0);
    ASSERT_EQ(sendPageEnd(), 0);
    ASSERT_EQ(sendEnd(), 0);
    EXPECT_EQ(channel.rawWrites, 1u);
    EXPECT_EQ(std::count(channel.calls.begin(), channel.calls.end(), "pageBreak"), 0);
    EXPECT_TRUE(channel.bytes.empty());
}

TEST_F(ApplicationPostScriptTest, DrawingsBetweenApplicationDataSwitchTheMode) {
    struct Case {
        const char* name;
        std::uint32_t flags;
        const char* toData;
        const char* toDrawing;
    };
    const Case cases[] = {
        {"bracketed", 1, "gsave\r\nY\r\n", "grestore\r\n"},
        {"not bracketed", 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core.setFlags(c.flags);
        newChannel();
        startWriter();
        ASSERT_EQ(send(pageStart()), 0);
        written();
        // Two pieces in a row share one bracket, because only the first changes the mode. After
        // the drawing, "C" has to open a new one. The font procedure sets go out once, before the
        // first data.
        ASSERT_EQ(passThrough("A\r\n"), 0);
        ASSERT_EQ(passThrough("B\r\n"), 0);
        drawing();
        ASSERT_EQ(passThrough("C\r\n"), 0);
        drawing();
        EXPECT_EQ(written(), fontProcSets() + c.toData + "A\r\nB\r\n" + c.toDrawing + c.toData +
                                 "C\r\n" + c.toDrawing);
        ASSERT_EQ(sendPageEnd(), 0);
        ASSERT_EQ(sendEnd(), 0);
        EXPECT_EQ(dsc::problems(text()), std::vector<std::string>{});
    }
}

TEST_F(ApplicationPostScriptTest, DefaultCoordinatesForApplicationData) {
    startWriter();
    ASSERT_EQ(send(pageStart()), 0);
    GValueAttribute encapsulated(1, kEncapsulatedPostScriptId);
    ASSERT_EQ(writer->visitValueAttribute(encapsulated), 0);
    EXPECT_EQ(writer->defaultCoordinates(), 1);
    written();
    ASSERT_EQ(passThrough("A\r\n"), 0);
    drawing();
    // Letter at 600 dpi with the imageable area at (150, 100): 6600 - 100 dots up.
    EXPECT_EQ(written(), fontProcSets() +
                             "-150 6500 AE\r\n8.3333 -8.3333 AC\r\nA\r\n.1199 -.1199 AC\r\n150 "
                             "-6500 AE\r\n");
    GValueAttribute other(0, kEncapsulatedPostScriptId);
    writer->visitValueAttribute(other);
    EXPECT_EQ(writer->defaultCoordinates(), 0);
    // With the attribute off again, "B" needs no coordinate change, and the font procedure sets
    // already went out with "A".
    ASSERT_EQ(passThrough("B\r\n"), 0);
    drawing();
    EXPECT_EQ(written(), "B\r\n");
}

TEST_F(ApplicationPostScriptTest, BinaryJobQuotesApplicationData) {
    startWriter({new GValueAttribute(0, kAsciiOnlyId)});
    ASSERT_EQ(send(pageStart()), 0);
    written();
    ASSERT_EQ(passThrough(std::string("a\x04z", 3)), 0);
    // Byte 4 is quoted as byte 1 followed by 4 + 0x40 = 0x44; the letters around it pass
    // unchanged.
    EXPECT_EQ(written(), fontProcSets() + "a\x01\x44z");
}

TEST_F(ApplicationPostScriptTest, ApplicationModeOpensTheProcSetForDrawings) {
    startWriter({new GValueAttribute(1, kApplicationPostScriptId)});
    ASSERT_EQ(send(pageStart()), 0);
    ASSERT_EQ(passThrough("A\r\n"), 0);
    drawing();
    const std::string opened = written();
    // Searching backwards from position 0 can only match at the start, so 0 means that the output
    // begins with this text. The application's data comes first, and the procedure set waits for
    // the first drawing.
    EXPECT_EQ(opened.rfind("A\r\n%%BeginResource: procset QX_Standard_Proc 1.0 0\r\n", 0), 0u);
    EXPECT_TRUE(opened.ends_with("%%EndResource\r\nQX_Standard_Proc begin\r\n"));
    ASSERT_EQ(passThrough("B\r\n"), 0);
    // The drawing left the procedure set's dictionary open, so it is closed before the
    // application's next bytes.
    EXPECT_EQ(written(), "end\r\nB\r\n");
}

TEST_F(ApplicationPostScriptTest, DownloadHeaderSendsTheStandardProcSet) {
    startWriter({new GValueAttribute(1, kApplicationPostScriptId)});
    ASSERT_EQ(send(pageStart()), 0);
    ASSERT_EQ(downloadHeader(1), 0);
    const std::string first = written();
    EXPECT_EQ(first.rfind("%%BeginResource: procset QX_Standard_Proc 1.0 0\r\n", 0), 0u);
    // Kind 1 adds the font procedure sets with the encoding vectors after the standard set.
    EXPECT_TRUE(first.ends_with("%%EndResource\r\n" + fontProcSets(true)));
    // Sent once; 19 sends it again, alone.
    ASSERT_EQ(downloadHeader(1), 0);
    EXPECT_EQ(written(), "");
    ASSERT_EQ(downloadHeader(19), 0);
    const std::string again = written();
    EXPECT_EQ(again.rfind("%%BeginResource: procset QX_Standard_Proc 1.0 0\r\n", 0), 0u);
    EXPECT_TRUE(again.ends_with("%%EndResource\r\n"));
    std::string name;
    EXPECT_TRUE(writer->procSetName(name));
    EXPECT_EQ(name, "QX_Standard_Proc");
}

} // namespace
