// The output-bin and finishing lines: the family choice, each family's writer with its tables,
// the general writer's bin names and accessory state, its side effects on the document set,
// and missing settings.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "foundation/GAttributeComposite.h"
#include "foundation/GConfiguration.h"
#include "foundation/GSelectionString.h"
#include "foundation/GValueAttribute.h"
#include "foundation/MAssociationList.h"
#include "foundation/MPersistentAssociation.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "job/PJLFinishingLines.h"
#include "job/PJLText.h"
#include "media/GPaperHandlingDevice.h"

namespace {
using Settings = std::initializer_list<std::pair<std::int32_t, std::int16_t>>;

GAttributeComposite documentSet(Settings settings) {
    GAttributeComposite set(kDocumentSetId);
    for (auto [id, value] : settings) {
        // The pairs hold the id first, but GValueAttribute takes the value first, so the two swap
        // places here. Both are integers, so a mix-up would still compile and only show as
        // settings under wrong ids.
        set.insert(new GValueAttribute(value, id));
    }
    return set;
}

// "@PJL SET " + each text + CR LF.
std::string lines(std::initializer_list<std::string> texts) {
    // Tests compare this text with the whole header, so a missing, extra or reordered line fails
    // them as surely as a wrong word.
    std::string out;
    for (const std::string& text : texts) {
        out += "@PJL SET " + text + "\r\n";
    }
    return out;
}

// The keyword brings its own equals sign: "PROCESSINGTYPE=" with "NONE" gives
// PROCESSINGTYPE="NONE". OUTBIN, FINISH and STAPLEOPTION values carry no quotes, so tests pass
// those texts to lines() as they are.
std::string quoted(const char* keyword, const char* word) {
    return std::string(keyword) + "\"" + word + "\"";
}

// Closes a block of type and option. A lone PROCESSINGTYPE line without an option, as for bin 15,
// is not followed by it.
const std::string kBoundary = "PROCESSINGBOUNDARY=QUORIX";

// Keeps the output text, the settings and the writer under test together, so a test can call one
// method and then inspect both the header and the document it may have changed. The header and
// document must stay declared before lines: members are built in declaration order, and lines is
// constructed from those two.
struct Writer {
    // The settings become attributes during construction, so a braced list in the call need not
    // live longer. The configurations are plain pointers that this struct does not own; tests keep
    // them in locals declared before the Writer, and null stands for no configuration.
    explicit Writer(Settings settings, const MPersistent* wrapper = nullptr,
                    const MPersistent* printer = nullptr)
        : document(documentSet(settings)), lines(header, document, wrapper, printer) {}
    std::string header;
    GAttributeComposite document;
    PJLFinishingLines lines;
};

// A wrapper configuration with one optional output device, installed, whose default variant
// has the key, and the bin names of the list 93.
GConfiguration wrapperWith(std::uint16_t defaultKey, bool installed = true) {
    GConfiguration wrapper(0);
    auto* devices = new GAttributeComposite(kPaperHandlingDevicesId);
    // The input device goes in first, with a 1 where the output device has its installed flag. A
    // search that took the first installed device, whatever its kind, would stop here and miss the
    // finisher.
    devices->insert(new GPaperHandlingDevice("Input", 0, 1, 1, 0, 0, 0));
    auto* output = new GPaperHandlingDevice("Finisher", 1, 1, installed ? 1 : 0, 0, 0, 0);
    // This is the device's sole variant and it is an empty composite, so the key is the only thing
    // about it that a test varies.
    output->insertMember(defaultKey, GCountedSmrtPtr<MPersistent>(new GAttributeComposite(0)));
    devices->insert(output);
    wrapper.insert(devices);
    auto* names = new MAssociationList(93);
    // The name for bin 31 contains CR and LF on purpose, since a raw line break would split the
    // PJL line it is written to.
    names->insert(new MPersistentAssociation(new GValueAttribute(31, 0),
                                             new GSelectionString("Mail\r\n1", 0), 0));
    wrapper.insert(names);
    return wrapper;
}
} // namespace

TEST(PJLFinishingLines, TheGeneralWritersBinNames) {
    struct Case {
        std::int16_t bin;
        std::string line;
    };
    // No wrapper is given, so these are the names without accessory state. Bins 14 and 20 fit a
    // subtraction of 14, giving 0 and 6, while 3 and 27 do not and need cases of their own. Bin 31
    // has no name without a bin list, yet its line is still written, with nothing after the equals
    // sign.
    const Case cases[] = {
        {20, "OUTBIN=OPTIONALOUTBIN6"},
        {3, "OUTBIN=OPTIONALOUTBIN7"},
        {1, "OUTBIN=UPPER"},
        {2, "OUTBIN=LOWER"},
        {5, "OUTBIN=HCO-D"},
        {6, "OUTBIN=HCO-U"},
        {27, "OUTBIN=OPTIONALOUTBIN1"},
        {14, "OUTBIN=OPTIONALOUTBIN0"},
        {31, "OUTBIN="},
    };
    for (const Case& c : cases) {
        Writer writer({{248, c.bin}});
        writer.lines.writeOutputBinAndFinishing();
        EXPECT_EQ(writer.header, lines({c.line})) << c.bin;
    }
    for (std::int16_t bin : {20, 3}) {
        // Each path gets its own document and header, because the writers append to the header and
        // can change the document; a shared Writer would mix the two results.
        Writer general({{248, bin}}), chosen({{248, bin}});
        general.lines.writeOutputBinAndFinishing();
        chosen.lines.writeFinishingFamily();
        EXPECT_EQ(chosen.header, general.header) << "bin " << bin << " takes the general writer";
    }
    // Bin 8 would give 8 - 14 = -6, so the whole line is left out rather than written with a
    // negative number.
    Writer negative({{248, 8}});
    negative.lines.writeOutputBinAndFinishing();
    EXPECT_EQ(negative.header, "") << "no OPTIONALOUTBIN-6";
}

TEST(PJLFinishingLines, TheAccessoryStateComesFromTheFirstOptionalOutputDevice) {
    // Variant key 3 turns bin 3 from OPTIONALOUTBIN7 into OPTIONALOUTBIN2.
    GConfiguration accessory3 = wrapperWith(3);
    Writer bin3({{248, 3}}, &accessory3);
    bin3.lines.writeOutputBinAndFinishing();
    EXPECT_EQ(bin3.header, lines({"OUTBIN=OPTIONALOUTBIN2"}));

    // The key is the same but the device is not installed, so its variant must be ignored and the
    // name falls back to the one used without a wrapper.
    GConfiguration notInstalled = wrapperWith(3, false);
    Writer stillSeven({{248, 3}}, &notInstalled);
    stillSeven.lines.writeOutputBinAndFinishing();
    EXPECT_EQ(stillSeven.header, lines({"OUTBIN=OPTIONALOUTBIN7"}));

    struct Case {
        std::uint16_t key;
        // An initializer_list does not own its elements. This member stays valid because braced
        // aggregate initialisation extends the lists' lifetime to that of the cases array; a
        // constructor on Case that stored the list would leave it dangling.
        Settings settings;
        const char* name;
    };
    // The bin is 2 throughout, so the name depends on the variant key together with 1127 and 1231.
    // Key 3 alone gives LOWER, but with 1127 at 1 it gives OPTIONALOUTBIN1; key 4 gives
    // OPTIONALOUTBIN1 with 1231 at 8 and LOWER with 9.
    const Case cases[] = {
        {2, {{248, 2}}, "OPTIONALOUTBIN1"},
        {3, {{248, 2}}, "LOWER"},
        {3, {{248, 2}, {1127, 1}}, "OPTIONALOUTBIN1"},
        {1, {{248, 2}, {1127, 1}}, "LOWER"},
        {4, {{248, 2}, {1231, 8}}, "OPTIONALOUTBIN1"},
        {6, {{248, 2}, {1231, 8}}, "LOWER"},
        {4, {{248, 2}, {1231, 9}}, "LOWER"},
    };
    for (const Case& c : cases) {
        GConfiguration wrapper = wrapperWith(c.key);
        Writer writer(c.settings, &wrapper);
        writer.lines.writeOutputBinAndFinishing();
        EXPECT_EQ(writer.header, lines({std::string("OUTBIN=") + c.name})) << c.key;
    }

    GConfiguration listed = wrapperWith(2);
    // The same bin gave an empty name without a wrapper; here list 93 supplies it.
    Writer named({{248, 31}}, &listed);
    named.lines.writeOutputBinAndFinishing();
    EXPECT_EQ(named.header, lines({"OUTBIN=Mail~~1"})) << "a listed name is sanitised";
}

TEST(PJLFinishingLines, TheGeneralWritersStaplingAndBinding) {
    // Stapling lines come before binding lines, so FINISH appears twice: STAPLE for the first
    // group, ON for the second.
    Writer staple({{278, 1}, {289, 2}, {612, 1}});
    staple.lines.writeOutputBinAndFinishing();
    EXPECT_EQ(staple.header, lines({"FINISH=STAPLE", "STAPLEOPTION=ONEANGLED", "FINISH=ON",
                                    "FINISHERTYPE=THERMALBINDER", "FINISHEROPTION=REGULARBIND"}));

    // Staple option 7 has no word, so the STAPLEOPTION line is dropped while FINISH=STAPLE stays.
    // The missing 612 adds no binding line.
    Writer noOption({{278, 1}, {289, 7}});
    noOption.lines.writeOutputBinAndFinishing();
    EXPECT_EQ(noOption.header, lines({"FINISH=STAPLE"}));

    // With 1127 at 1 the older FINISH keywords give way to a single PROCESSINGTYPE line, and the
    // binding setting 612 produces nothing.
    Writer alternate({{278, 0}, {1127, 1}, {612, 1}});
    alternate.lines.writeOutputBinAndFinishing();
    EXPECT_EQ(alternate.header, lines({quoted("PROCESSINGTYPE=", "NONE")}));

    Writer none({{278, 0}, {289, 3}, {612, 3}});
    none.lines.writeOutputBinAndFinishing();
    EXPECT_EQ(none.header, lines({"FINISH=NONE", "STAPLEOPTION=NONE", "FINISH=NONE"}));
    // The call writes to the document as well as the header, so code that reads the binding after
    // it sees 0 and not the original 3. The order of calls on one document therefore matters.
    EXPECT_EQ(plainSettingValue(&none.document, kBindingId), 0) << "binding 3 reads 0 afterwards";
}

TEST(PJLFinishingLines, TheFamilyChoiceTakesTheFirstMatch) {
    // Setting 1201 selects the folding family by being present, even with the value 0. Bin 20
    // alone would have gone to the general writer.
    Writer punch({{1201, 0}, {248, 20}});
    punch.lines.writeFinishingFamily();
    EXPECT_EQ(punch.header, lines({"PROCESSINGACTION=APPEND"}))
        << "punch present: the folding family, not the general bin writer";

    // An unhandled 1231 value still ends the choice: neither 1201 nor the bin gets its turn, and
    // nothing is written.
    Writer otherSelector({{1231, 7}, {1201, 1}, {248, 20}});
    otherSelector.lines.writeFinishingFamily();
    EXPECT_EQ(otherSelector.header, "");

    Writer optional({{248, 11}});
    optional.lines.writeFinishingFamily();
    EXPECT_EQ(optional.header,
              lines({"OUTBIN=OPTIONALOUTBIN1", quoted("PROCESSINGTYPE=", "FACE_UP"),
                     quoted("PROCESSINGOPTION=", "FACE_UP"), kBoundary}));

    Writer stapled({{248, 9}, {278, 1}, {289, 8}, {982, 2}});
    stapled.lines.writeFinishingFamily();
    EXPECT_EQ(stapled.header,
              lines({"OUTBIN=OPTIONALOUTBIN1", quoted("PROCESSINGTYPE=", "STAPLING"),
                     quoted("PROCESSINGOPTION=", "ONE_STAPLE"), kBoundary}));
    // Read from the document because the header cannot show this side effect: its staple lines say
    // nothing about the booklet setting.
    EXPECT_EQ(plainSettingValue(&stapled.document, kBookletAtOptionalBinsId), 0);

    // Bin 3 alone goes to the general writer and becomes OPTIONALOUTBIN7; with 1127 and 982 set it
    // becomes OPTIONALOUTBIN2 with a booklet block.
    Writer alternate({{248, 3}, {1127, 1}, {982, 1}});
    alternate.lines.writeFinishingFamily();
    EXPECT_EQ(alternate.header,
              lines({"OUTBIN=OPTIONALOUTBIN2", quoted("PROCESSINGTYPE=", "BOOKLET_MAKER"),
                     quoted("PROCESSINGOPTION=", "BOOKLET_MAKER"), kBoundary}));

    Writer staplerBin({{248, 15}});
    staplerBin.lines.writeFinishingFamily();
    EXPECT_EQ(staplerBin.header,
              lines({"OUTBIN=OPTIONALOUTBIN1", quoted("PROCESSINGTYPE=", "NONE")}));
    // The general writer names bin 14 OPTIONALOUTBIN0, but this family names it OPTIONALOUTBIN1,
    // so a bin number has no fixed name across families.
    Writer staplerBin14({{248, 14}});
    staplerBin14.lines.writeFinishingFamily();
    EXPECT_EQ(staplerBin14.header,
              lines({"OUTBIN=OPTIONALOUTBIN1", quoted("PROCESSINGTYPE=", "STAPLING"),
                     quoted("PROCESSINGOPTION=", "ONE_STAPLE"), kBoundary}));

    Writer nothing({});
    nothing.lines.writeFinishingFamily();
    EXPECT_EQ(nothing.header, "");
}

TEST(PJLFinishingLines, TheStaplerFamilies) {
    GConfiguration printer(kConfigurationId);
    printer.insert(new GValueAttribute(1, kStaplerInstalledId));
    // The null is the wrapper and the last argument the printer configuration, which the 1231
    // value 9 needs before it writes anything.
    Writer mailbox({{1231, 9}, {1200, 2}, {248, 17}}, nullptr, &printer);
    mailbox.lines.writeFinishingFamily();
    EXPECT_EQ(mailbox.header,
              lines({"OUTBIN=OPTIONALOUTBIN2", quoted("PROCESSINGTYPE=", "STAPLING"),
                     quoted("PROCESSINGOPTION=", "ONE_STAPLE"), kBoundary}));

    // No printer configuration is given, yet the 1231 value 8 still writes its staple lines. The
    // face block comes first and the staple block second, each with its own boundary.
    Writer stacker({{1231, 8}, {1200, 2}, {311, 1}, {248, 12}});
    stacker.lines.writeFinishingFamily();
    EXPECT_EQ(stacker.header,
              lines({"OUTBIN=OPTIONALOUTBIN1", quoted("PROCESSINGTYPE=", "FACE_DOWN"),
                     quoted("PROCESSINGOPTION=", "FACE_DOWN"), kBoundary,
                     quoted("PROCESSINGTYPE=", "STAPLING"),
                     quoted("PROCESSINGOPTION=", "ANGLED_STAPLE"), kBoundary}));

    Writer booklet({{1231, 8}, {1200, 6}, {248, 20}});
    booklet.lines.writeFinishingFamily();
    EXPECT_EQ(booklet.header,
              lines({"OUTBIN=OPTIONALOUTBIN6", quoted("PROCESSINGTYPE=", "BOOKLET_MAKER"),
                     quoted("PROCESSINGOPTION=", "BOOKLET_MAKER"), kBoundary}));

    // The bin is present with 0 and 1200 is set, so the empty header comes from the missing
    // printer configuration and not from missing settings.
    Writer noStapler({{1231, 9}, {1200, 3}, {248, 0}});
    noStapler.lines.writeFinishingFamily();
    EXPECT_EQ(noStapler.header, "") << "no stapler in the printer configuration";

    Writer missing({{1231, 8}, {311, 1}});
    missing.lines.writeFinishingFamily();
    EXPECT_EQ(missing.header, lines({quoted("PROCESSINGTYPE=", "STAPLING"),
                                     quoted("PROCESSINGOPTION=", "NONE"), kBoundary}))
        << "missing 1200 and 248 count as 0";
}

TEST(PJLFinishingLines, TheFoldingFamily) {
    // A 1201 value of 0 picks the family but adds no PUNCH block. The staple block comes before
    // the face block here, the reverse of the stacker case above.
    Writer stapling({{1201, 0}, {1200, 12}});
    stapling.lines.writeFinishingFamily();
    EXPECT_EQ(stapling.header,
              lines({"PROCESSINGACTION=APPEND", quoted("PROCESSINGTYPE=", "STAPLING"),
                     quoted("PROCESSINGOPTION=", "RIGHT_1PT"), kBoundary,
                     quoted("PROCESSINGTYPE=", "FACE_DOWN"),
                     quoted("PROCESSINGOPTION=", "FACE_DOWN"), kBoundary}));

    // Fixes the order of a full job: bin, face, fold, face again, punch, front cover, back cover.
    // The face block is written twice, once on each side of the fold, and PROCESSINGACTION just
    // once at the top.
    Writer fold({{1201, 2}, {1209, 4}, {248, 63}, {1219, 1}, {1216, 31}, {1220, 1}});
    fold.lines.writeFinishingFamily();
    EXPECT_EQ(fold.header, lines({"PROCESSINGACTION=APPEND",
                                  "OUTBIN=BIN2",
                                  quoted("PROCESSINGTYPE=", "FACE_UP"),
                                  quoted("PROCESSINGOPTION=", "FACE_UP"),
                                  kBoundary,
                                  quoted("PROCESSINGTYPE=", "FOLD"),
                                  quoted("PROCESSINGOPTION=", "CENTERFOLD"),
                                  kBoundary,
                                  quoted("PROCESSINGTYPE=", "FACE_UP"),
                                  quoted("PROCESSINGOPTION=", "FACE_UP"),
                                  kBoundary,
                                  quoted("PROCESSINGTYPE=", "PUNCH"),
                                  quoted("PROCESSINGOPTION=", "RIGHT"),
                                  kBoundary,
                                  quoted("PROCESSINGTYPE=", "PI_COVER_FRONT"),
                                  quoted("PROCESSINGOPTION=", "LOWER_TRAY"),
                                  kBoundary,
                                  quoted("PROCESSINGTYPE=", "PI_COVER_BACK"),
                                  quoted("PROCESSINGOPTION=", "NONE"),
                                  kBoundary}))
        << "the missing back-cover tray counts as none";

    // Fold choice 4 is valid while 3 is not, so an upper limit alone cannot reject the bad values;
    // -1 covers the negative side. The writer is called directly, so the family's PROCESSINGACTION
    // line does not appear.
    for (std::int16_t undefined : {3, 7, -1}) {
        Writer writer({{1201, 0}, {1209, undefined}});
        writer.lines.writeFolderFinisher();
        EXPECT_EQ(writer.header, "") << "no fold lines for fold choice " << undefined;
    }
}

TEST(PJLFinishingLines, FaceImageShiftAndDuplicateJob) {
    GConfiguration printer(kConfigurationId);
    printer.insert(new GValueAttribute(1, kStaplerInstalledId));
    Writer face({{1236, 2}}, nullptr, &printer);
    face.lines.writeFaceFamily();
    EXPECT_EQ(face.header, lines({"PROCESSINGACTION=APPEND", quoted("PROCESSINGTYPE=", "FACE_DOWN"),
                                  quoted("PROCESSINGOPTION=", "FACE_DOWN"), kBoundary}));
    // A 1236 value without a face word still closes with a boundary, whereas a missing 1236 writes
    // nothing at all.
    Writer neither({{1236, 5}});
    neither.lines.writeFaceFamily();
    EXPECT_EQ(neither.header, lines({kBoundary}));
    // The three writers share one header, so it stays empty only if each of them writes nothing
    // when its setting is missing.
    Writer absent({});
    absent.lines.writeFaceFamily();
    absent.lines.writeImageShift();
    absent.lines.writeDuplicateJob();
    EXPECT_EQ(absent.header, "");

    Writer shift({{1202, 2}});
    shift.lines.writeImageShift();
    EXPECT_EQ(shift.header, lines({quoted("PROCESSINGTYPE=", "IMAGE_SHIFT"),
                                   quoted("PROCESSINGOPTION=", "NONE"), kBoundary}));

    Writer append({{1232, 1}, {287, 2}});
    append.lines.writeDuplicateJob();
    EXPECT_EQ(append.header, lines({"DUPLICATEJOB=APPEND"}));
    Writer notStored({{1232, 0}, {287, 0}});
    notStored.lines.writeDuplicateJob();
    EXPECT_EQ(notStored.header, "");
}

TEST(PJLText, ControlBytesButTabAndQuotesBecomeTildes) {
    // The literal is split before the d because a hex escape takes every hex digit that follows,
    // and "\x7Fd" would be read as one oversized character. The last four tildes stand for CR, LF,
    // ESC and DEL, one for each byte.
    EXPECT_EQ(sanitizedPJLText("a\tb\"c\r\n\x1B\x7F"
                               "d"),
              "a\tb~c~~~~d");
}
