// Forms stored on the printer's disk through the PostScript writer: the name rules, the
// PostScript of begin, end, execute and delete, and what ends or refuses a capture.
#include "tests/win16/EscapeFixture.h"

#include "foundation/SettingIds.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/gdi/Escapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

namespace {

namespace escape = gdi::escape;

// The members stand in the order of the record's four 16-bit corners and of the /BBox array, so
// the box can be copied through without reordering.
struct Box {
    std::int16_t left, bottom, right, top;
};

// A form record: size 76, the name (cut to the 32-byte field, terminated when shorter), the
// intent, the bounding box and the placement matrix.
std::vector<std::uint8_t> formRecord(const std::string& name, int intent = 1,
                                     Box box = {0, 0, 612, 792},
                                     std::array<float, 6> matrix = {1, 0, 0, 1, 0, 0}) {
    // The zero fill supplies the terminator of a name shorter than 32 bytes. A name of 32 bytes or
    // more fills bytes 4 to 35 and leaves none, which is how the tests make an unterminated name.
    std::vector<std::uint8_t> record(76, 0);
    kitEncodeU16(record.data(), 76);
    std::memcpy(record.data() + 4, name.data(), std::min<std::size_t>(name.size(), 32));
    kitEncodeU16(record.data() + 38, static_cast<std::uint16_t>(intent));
    const std::int16_t corners[] = {box.left, box.bottom, box.right, box.top};
    for (int i = 0; i < 4; ++i) {
        kitEncodeU16(record.data() + 40 + 2 * i, static_cast<std::uint16_t>(corners[i]));
    }
    // The matrix travels as the bit patterns of six 32-bit floats in bytes 52 to 75, so a NaN or
    // an infinity reaches the driver unchanged.
    for (int i = 0; i < 6; ++i) {
        kitEncodeU32(record.data() + 52 + 4 * i, std::bit_cast<std::uint32_t>(matrix[i]));
    }
    return record;
}

// Reads up to the terminator the driver writes, so it is meaningful only after an end that
// answered 1; the bytes the driver leaves alone hold 0xEE.
std::string outputName(const EscapeCall& call) {
    return reinterpret_cast<const char*>(call.output.data() + 4);
}

class FormEscapeTest : public EscapeTest {
protected:
    // The base fixture is set up first because the driver, the job options and the capabilities
    // used here are inherited from it. Both the wanted-forms option and a capability set without
    // bit 0 are needed, or form support would be 0.
    void SetUp() override {
        EscapeTest::SetUp();
        makeDriver(768);
        jobOptions->insert(new GValueAttribute(1, kFormsWantedId));
        addCapabilities(0x2EE, {1, 3, 6, 10, 11});
    }
    // Begins and ends a form; the name the driver gave it.
    std::string store(const std::string& name) {
        // The checks are EXPECT and not ASSERT because a googletest ASSERT returns without a value
        // and cannot stand in a function that returns a string. The end repeats the requested
        // name, while the returned name may be a replacement.
        EXPECT_EQ(call(escape::kBeginForm, formRecord(name)).answer, 1) << name;
        const EscapeCall end = call(escape::kEndForm, formRecord(name), 76);
        EXPECT_EQ(end.answer, 1) << name;
        return outputName(end);
    }
};

TEST_F(FormEscapeTest, BeginSendsTheStoreProcedureAndTheFormDefinition) {
    // An intent other than the default and a negative corner show that both are taken from the
    // record, and that the box is read as signed.
    ASSERT_EQ(call(escape::kBeginForm, formRecord("Logo", 2, {-10, 20, 300, 400})).answer, 1);
    ASSERT_EQ(writer->texts.size(), 1u);
    // The order inside this one text matters. STORE reads the job stream from just behind its own
    // line up to the end line, so the definitions must come before it. The showpage line comes
    // after it and so becomes the start of the stored file. When PaintProc runs that file, the
    // empty showpage lands in the one-entry dictionary opened there, which keeps a showpage in the
    // form from putting out the page.
    EXPECT_EQ(writer->texts[0],
              "            /STORE % <pathname> store -\n"
              "            {\n"
              "                /tempstr 2024 string def\n"
              "                /tmpfile exch (w)file def\n"
              "                /srcfile currentfile 0 (%%VDP_ENDFORM) /SubFileDecode filter def\n"
              "                {\n"
              "                    srcfile tempstr readstring\n"
              "                    {tmpfile exch writestring}\n"
              "                    {dup length 0 ne\n"
              "                        {tmpfile exch writestring}\n"
              "                        {pop}ifelse\n"
              "                        tmpfile flushfile tmpfile closefile\n"
              "                        srcfile closefile exit\n"
              "                    }ifelse\n"
              "                }loop\n"
              "            } bind def\n"
              "            \n"
              "            /nfexec { /Form findresource /QX_execform where {pop QX_execform}\n"
              "                {execform}ifelse } bind def\n"
              "            \n"
              "            /Logo\n"
              "<<\n"
              " /FormType 1\n"
              " /Matrix [ 1 0 0 1 0 0 ]\n"
              " /FormIntent 2\n"
              "  /PaintProc\n"
              " {\n"
              "    begin\n"
              "     1 dict begin\n"
              "     gsave\n"
              "     (%disk0%QX_VDP1.0/Logo.ps) run\n"
              "     grestore\n"
              "     end\n"
              "    end\n"
              " } bind\n"
              " /BBox [ -10 20 300 400 ]\n"
              ">> /Form defineresource pop\n"
              "(%disk0%QX_VDP1.0/Logo.ps) STORE\n"
              "\n"
              "  /showpage {} def\n");
    EXPECT_EQ(writer->tags, std::vector<std::int16_t>{768});
    EXPECT_EQ(writer->headers, std::vector<std::int16_t>{19});
    EXPECT_TRUE(driver->forms().capturing());
}

TEST_F(FormEscapeTest, AnIntentOutsideOneToThreeIsWrittenAsZero) {
    ASSERT_EQ(call(escape::kBeginForm, formRecord("Logo", 7)).answer, 1);
    EXPECT_NE(writer->texts[0].find(" /FormIntent 0\n"), std::string::npos);
}

TEST_F(FormEscapeTest, EndSendsTheEndLineAndAnswersTheStoredName) {
    ASSERT_EQ(call(escape::kBeginForm, formRecord("Logo")).answer, 1);
    const EscapeCall end = call(escape::kEndForm, formRecord("Logo"), 76);
    ASSERT_EQ(end.answer, 1);
    ASSERT_EQ(writer->texts.size(), 2u);
    // This must be the same string that the SubFileDecode filter of the begin text waits for, or
    // the printer would go on storing the rest of the job. The size of 14 is 13 characters and the
    // newline, with no terminator counted.
    EXPECT_EQ(writer->texts[1], "%%VDP_ENDFORM\n");
    EXPECT_EQ(writer->texts[1].size(), 14u);
    EXPECT_EQ(kitDecodeU16(end.output.data()), 76);
    EXPECT_EQ(outputName(end), "Logo");
    EXPECT_EQ(kitDecodeU16(end.output.data() + 36), 0x600);
    // "Logo" takes bytes 4 to 7 and its terminator byte 8, so byte 9 is the first one behind the
    // name. Bytes 2 and 38 lie on either side of the name and the end mark.
    EXPECT_EQ(end.output[2], 0xEE) << "only the size, the name and the end mark are written";
    EXPECT_EQ(end.output[9], 0xEE);
    EXPECT_EQ(end.output[38], 0xEE);
    EXPECT_FALSE(driver->forms().capturing());
}

TEST_F(FormEscapeTest, UnfitNamesBecomeThePrefixAndTheNextCounterValue) {
    // A name that fits is kept and does not use up a counter value, so the first replacement is
    // number 1 although it is the second form.
    EXPECT_EQ(store("Letterhead"), "Letterhead");
    EXPECT_EQ(store(std::string(33, 'A')), "QXVDPFORM1");
    EXPECT_EQ(store(std::string(32, 'B')), "QXVDPFORM2") << "no room for the terminator";
    EXPECT_EQ(store("two words"), "QXVDPFORM3");
    EXPECT_EQ(store(""), "QXVDPFORM4");
    EXPECT_EQ(store("Letterhead"), "QXVDPFORM5") << "a name already begun in the job";
    EXPECT_EQ(store("Tab\tName"), "QXVDPFORM6");
    EXPECT_EQ(store("Form(1)"), "QXVDPFORM7") << "PostScript delimiters";
    EXPECT_EQ(store("a/b"), "QXVDPFORM8");
    // With 31 characters the terminator still fits into the 32-byte field, so this is the longest
    // name that is kept.
    EXPECT_EQ(store(std::string(31, 'C')), std::string(31, 'C'));
    // Each stored form sends two texts, its begin and its end, so index 2 is the begin of the
    // second form. The replacement is used in the PostScript as well as in the answer.
    EXPECT_NE(writer->texts[2].find("            /QXVDPFORM1\n<<\n"), std::string::npos);

    driver->startJob();
    EXPECT_EQ(store("two words"), "QXVDPFORM1") << "the counter starts at 1 in every job";
    EXPECT_EQ(store("Letterhead"), "Letterhead") << "the names of the last job are gone";
}

TEST_F(FormEscapeTest, ExecutePlacesTheFormWithTheMatrix) {
    store("Logo");
    writer->texts.clear();
    // The fractions are exact in binary, so the six decimals in the expected text do not depend on
    // rounding.
    const auto record = formRecord("Logo", 1, {}, {1.0f, 0.0f, -0.25f, 1.0f, 72.5f, -36.0f});
    ASSERT_EQ(call(escape::kExecuteForm, record).answer, 1);
    ASSERT_EQ(writer->texts.size(), 1u);
    EXPECT_EQ(writer->texts[0], "gsave\n[ 1.000000 0.000000 -0.250000 1.000000 72.500000 "
                                "-36.000000 ] concat\n/Logo nfexec\ngrestore\n");
}

TEST_F(FormEscapeTest, DeleteRemovesTheFileAndTheName) {
    store("Logo");
    writer->texts.clear();
    ASSERT_EQ(call(escape::kDeleteForm, formRecord("Logo")).answer, 1);
    ASSERT_EQ(writer->texts.size(), 1u);
    EXPECT_EQ(writer->texts[0], "(%disk0%QX_VDP1.0/Logo.ps) deletefile\n");
    // Once the name is gone, both execute and delete answer 0 and send nothing, so the count of
    // texts stays at the one deletefile line.
    EXPECT_EQ(call(escape::kExecuteForm, formRecord("Logo")).answer, 0);
    EXPECT_EQ(call(escape::kDeleteForm, formRecord("Logo")).answer, 0);
    EXPECT_EQ(writer->texts.size(), 1u);
}

TEST_F(FormEscapeTest, ExecuteDuringACaptureIsRefused) {
    // Logo is stored beforehand so that the refused execute below can only be due to the open
    // capture and not to an unknown name.
    store("Logo");
    ASSERT_EQ(call(escape::kBeginForm, formRecord("Seal")).answer, 1);
    const std::size_t sent = writer->texts.size();
    EXPECT_EQ(call(escape::kExecuteForm, formRecord("Logo")).answer, 0);
    EXPECT_EQ(call(escape::kBeginForm, formRecord("Other")).answer, 0) << "one capture at a time";
    EXPECT_EQ(writer->texts.size(), sent);
    EXPECT_EQ(call(escape::kEndForm, formRecord("Seal"), 76).answer, 1)
        << "the capture still matches";
}

TEST_F(FormEscapeTest, AnEndNamingAnotherFormEndsTheCaptureAndDropsTheForm) {
    ASSERT_EQ(call(escape::kBeginForm, formRecord("Logo")).answer, 1);
    const std::size_t sent = writer->texts.size();
    // The mismatch is not merely refused: the open capture is given up and Logo is forgotten, so a
    // later end or execute for Logo finds nothing. A caller cannot repeat the end with the right
    // name.
    EXPECT_EQ(call(escape::kEndForm, formRecord("Seal"), 76).answer, 0);
    EXPECT_EQ(writer->texts.size(), sent) << "no end line";
    EXPECT_FALSE(driver->forms().capturing());
    EXPECT_EQ(driver->forms().storedForms(), 0u);
    EXPECT_EQ(call(escape::kExecuteForm, formRecord("Logo")).answer, 0);
    EXPECT_EQ(call(escape::kEndForm, formRecord("Logo"), 76).answer, 0) << "no capture any more";
}

TEST_F(FormEscapeTest, ARenamedFormIsEndedByTheNameItWasBegunWith) {
    ASSERT_EQ(call(escape::kBeginForm, formRecord("two words")).answer, 1);
    // The end is matched against the name the application asked for, since it learns the
    // replacement only from this answer. From then on the form is known by the replacement.
    const EscapeCall end = call(escape::kEndForm, formRecord("two words"), 76);
    EXPECT_EQ(end.answer, 1);
    EXPECT_EQ(outputName(end), "QXVDPFORM1");
    EXPECT_EQ(call(escape::kExecuteForm, formRecord("QXVDPFORM1")).answer, 1);
}

TEST_F(FormEscapeTest, ExecuteAndDeleteNeedTheStoredNameItself) {
    // "Aa" and "BB" share their 16-bit key: only the stored name is found.
    store("Aa");
    writer->texts.clear();
    EXPECT_EQ(call(escape::kExecuteForm, formRecord("BB")).answer, 0);
    EXPECT_EQ(call(escape::kDeleteForm, formRecord("BB")).answer, 0);
    EXPECT_TRUE(writer->texts.empty());
    // The refused delete of "BB" must have left "Aa" in place, so deleting it under its own name
    // still works.
    EXPECT_EQ(call(escape::kDeleteForm, formRecord("Aa")).answer, 1);
    EXPECT_EQ(writer->texts, std::vector<std::string>{"(%disk0%QX_VDP1.0/Aa.ps) deletefile\n"});
}

TEST_F(FormEscapeTest, ANameWhoseKeyIsTakenGetsAFreeReplacement) {
    EXPECT_EQ(store("Aa"), "Aa");
    // "BB" would be a fit name on its own, but its key already belongs to "Aa". The replacement
    // keeps the keys distinct, and both forms are counted.
    EXPECT_EQ(store("BB"), "QXVDPFORM1");
    EXPECT_EQ(driver->forms().storedForms(), 2u);
}

TEST_F(FormEscapeTest, AMatrixValueThatIsNotANumberIsRefused) {
    store("Logo");
    writer->texts.clear();
    // Neither a NaN nor an infinity can be written as a PostScript number, so the whole execute is
    // refused before a text is sent.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(call(escape::kExecuteForm, formRecord("Logo", 1, {}, {1, 0, 0, 1, nan, 0})).answer,
              0);
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(call(escape::kExecuteForm, formRecord("Logo", 1, {}, {inf, 0, 0, 1, 0, 0})).answer,
              0);
    EXPECT_TRUE(writer->texts.empty());
}

TEST_F(FormEscapeTest, AFailedSendLeavesNoCapture) {
    // When the writer answers 5 the begin fails, and it must not leave the capture open, because
    // an open capture refuses the next begin.
    writer->answer = 5;
    EXPECT_EQ(call(escape::kBeginForm, formRecord("Logo")).answer, 0);
    EXPECT_FALSE(driver->forms().capturing());
}

TEST_F(FormEscapeTest, FormSupportComesFromTheSettingTheTraitsAndTheCapabilities) {
    // The first answer of the job is 1; later ones are the flags the capability set gives:
    // bits 1, 3, 11, 6 and 10 -> 0x1, 0x4, 0x20, 0x40, 0x400.
    EXPECT_EQ(driver->forms().formSupport(), 1u);
    EXPECT_EQ(driver->forms().formSupport(), 0x465u);
    const EscapeCall flags = call(escape::kFormFlags, {}, 2);
    EXPECT_EQ(flags.answer, 1);
    EXPECT_EQ(kitDecodeU16(flags.output.data()), 0x465);

    addCapabilities(0x2EE, {0, 1});
    // The special first answer belongs to the job, so each change of the settings below is
    // followed by a new job before it is checked.
    driver->startJob();
    EXPECT_EQ(driver->forms().formSupport(), 0u) << "bit 0: no forms";
    EXPECT_EQ(driver->forms().formSupport(), 0u);
    EXPECT_EQ(call(escape::kFormFlags, {}, 2).answer, 0);

    // Without the capability set nothing forbids forms, so the first answer is still 1. There are
    // no bits to turn into flags either, so the next answer is 0.
    delete capabilities->removeById(kFormCapabilitiesId);
    driver->startJob();
    EXPECT_EQ(driver->forms().formSupport(), 1u);
    EXPECT_EQ(driver->forms().formSupport(), 0u) << "no flag bit";

    // Bit 2 neither forbids forms nor is needed for them, so the writer's traits decide alone:
    // 0x4, 0x10 and 0x20 each rule forms out, while 0x1 does not.
    addCapabilities(0x2EE, {2});
    for (const std::uint32_t traits : {0x4u, 0x10u, 0x20u}) {
        writer->traits = traits;
        driver->startJob();
        EXPECT_EQ(driver->forms().formSupport(), 0u) << traits;
    }
    writer->traits = 0x1;
    driver->startJob();
    EXPECT_EQ(driver->forms().formSupport(), 1u);

    delete jobOptions->removeById(kFormsWantedId);
    driver->startJob();
    EXPECT_EQ(driver->forms().formSupport(), 0u) << "forms not asked for";
}

TEST_F(FormEscapeTest, BadRecordsAreRefused) {
    // Two ways of being one byte short: the first record really has 75 bytes, the second has all
    // 76 but says 75 in its size field. Both the given length and the field must be right.
    auto shortRecord = formRecord("Logo");
    shortRecord.resize(75);
    auto wrongSize = formRecord("Logo");
    kitEncodeU16(wrongSize.data(), 75);
    auto unterminated = formRecord(std::string(32, 'L'));
    for (const std::int16_t number :
         {escape::kBeginForm, escape::kEndForm, escape::kExecuteForm, escape::kDeleteForm}) {
        EXPECT_EQ(call(number, {}, 76).answer, 0) << number;
        EXPECT_EQ(call(number, shortRecord, 76).answer, 0) << number;
        EXPECT_EQ(call(number, wrongSize, 76).answer, 0) << number;
    }
    // A begin accepts the unterminated name and stores the form under a replacement, but execute
    // and delete look for a stored name and refuse such a record.
    store(std::string(32, 'L'));
    EXPECT_EQ(call(escape::kExecuteForm, unterminated).answer, 0);
    EXPECT_EQ(call(escape::kDeleteForm, unterminated).answer, 0);
    ASSERT_EQ(call(escape::kBeginForm, formRecord("Logo")).answer, 1);
    // The output must hold the whole 76-byte record. The failed end still closes the capture, as
    // one that names another form does.
    EXPECT_EQ(call(escape::kEndForm, formRecord("Logo"), 75).answer, 0) << "an output too small";
    EXPECT_FALSE(driver->forms().capturing());
    // The flags are one 16-bit value, so an output of one byte or none is refused.
    EXPECT_EQ(call(escape::kFormFlags, {}, 1).answer, 0);
    EXPECT_EQ(call(escape::kFormFlags, {}, 0).answer, 0);
}

} // namespace
