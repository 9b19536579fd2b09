// Text through the PCL XL writer: font selection with only what changed, the printer's
// selection text, the codes and spacing of Text, the code mapper for double-byte text, the
// resident-font questions, hostile runs, and a page as the interpreter renders it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "command/GDownloadFace.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GTextGraphic.h"
#include "command/GTextStringGraphic.h"
#include "fonts/GDeviceFontDescription.h"
#include "fonts/GDeviceFontList.h"
#include "fonts/GDeviceFontListComposite.h"
#include "fonts/GTextEscapements.h"
#include "foundation/GPersistableULong.h"
#include "foundation/GSelectionString.h"
#include "foundation/GStringAttribute.h"
#include "foundation/MPersistentAssociation.h"
#include "media/GMedia.h"
#include "pclxl/GXLDLState.h"
#include "tests/pclxl/FontDownloadFixture.h"
#include "tests/support/HexBytes.h"
#include "tests/support/JobReader.h"
#include "tests/support/RenderedPages.h"
#include "tests/support/XLListing.h"

namespace {

using namespace font_download_test;

// The job's pages as the interpreter renders them at 600 dpi (empty without the renderer).
std::optional<std::vector<RenderedPage>> rendered(const std::string& job, const char* name) {
    // The process id keeps test processes that run at the same time from overwriting each other's
    // job file, and the name separates the tests within one process.
    const std::string file = testing::TempDir() + std::to_string(getpid()) + "-" + name;
    // The stream is a temporary that closes at the end of this statement, so the whole job is on
    // disk before renderJob opens the file. Binary mode keeps the bytes as they are on platforms
    // that translate line ends.
    std::ofstream(file, std::ios::binary).write(job.data(), std::streamsize(job.size()));
    auto pages = renderJob(file, 600);
    // The result is already in memory, so the file goes whether or not pages came back.
    std::remove(file.c_str());
    return pages;
}

// One operator of a written fragment with its attributes: numbers, or the elements of an
// array.
struct Operation {
    // Zero lies outside the operator range 0x41 to 0xBF, so an operation that keeps it has not met
    // its operator yet.
    std::uint8_t code = 0;
    std::map<std::uint8_t, std::vector<double>> values;
    std::map<std::uint8_t, std::vector<std::int32_t>> arrays;
};

// Walks the fragment item by item. In PCL XL the value comes first, then the attribute id that
// names it, then the operator that uses the attributes. So a value waits in value or array, moves
// into pending at its id, and pending moves into found at the operator. Attributes after the last
// operator are dropped.
std::vector<Operation> operations(const Bytes& fragment) {
    const std::string s(fragment.begin(), fragment.end());
    std::vector<Operation> found;
    Operation pending;
    std::vector<double> value;
    std::vector<std::int32_t> array;
    for (std::size_t at = 0; at < s.size();) {
        const auto tag = static_cast<std::uint8_t>(s[at]);
        // An operator is a single byte without operands. It closes the pending operation, and the
        // next one starts with no attributes.
        if (tag >= 0x41 && tag <= 0xBF) {
            pending.code = tag;
            found.push_back(pending);
            pending = Operation();
            ++at;
            continue;
        }
        const std::size_t length = xlpages::itemLength(s, at);
        // A length of zero would leave the position where it is and loop forever, so the test is
        // failed and the operations found so far are returned.
        if (length == 0) {
            ADD_FAILURE() << "unreadable item at " << at;
            break;
        }
        // An array is its tag, a tag for the type of the count, the count in one byte (after 0xC0)
        // or two, then the elements. For C8 C1 03 00 41 42 41 the width is 2, so the elements
        // start at offset 4 and the item ends at offset 7, giving three of them.
        if (tag >= 0xC8 && tag <= 0xCD) {
            const std::size_t width = s[at + 1] == '\xC0' ? 1 : 2;
            const std::size_t element = xlpages::elementSize(tag);
            array.clear();
            for (std::size_t i = at + 2 + width; i < at + length; i += element) {
                const std::uint32_t raw = xlpages::little(s, i, element);
                // Tag 0xCB holds signed 16-bit elements, so FF FF becomes -1. In the unsigned
                // 16-bit array the same bytes stay 65535, which the glyph index check further down
                // depends on.
                array.push_back(tag == 0xCB ? std::int16_t(raw) : std::int32_t(raw));
            }
        } else if (tag == 0xF8) {
            const auto id = static_cast<std::uint8_t>(s[at + 1]);
            // An empty value means that the item before this id was an array. That is why value is
            // cleared after each id: a number left over from an earlier attribute would hide the
            // next array.
            if (value.empty()) {
                pending.arrays[id] = array;
            } else {
                pending.values[id] = value;
            }
            value.clear();
        } else if (tag < 0xF8) {
            // Single numbers, pairs and boxes all arrive here as a list of doubles, so a lone
            // number is compared as a vector of one element. Tags above 0xF8 match no branch and
            // are stepped over by their length.
            value = xllisting::numbers(s, at);
        }
        at += length;
    }
    return found;
}

// Keeps the order in which the operators were written, so a test can compare the exact sequence
// and not just which operators occur.
std::vector<std::uint8_t> codesOf(const std::vector<Operation>& ops) {
    std::vector<std::uint8_t> codes;
    for (const Operation& op : ops) {
        codes.push_back(op.code);
    }
    return codes;
}

std::size_t count(const std::vector<Operation>& ops, std::uint8_t code) {
    return std::count_if(ops.begin(), ops.end(),
                         [&](const Operation& op) { return op.code == code; });
}

// Searches from the end, because the downloads come before the text and the operators of interest
// are the latest ones. The pointer points into ops and is valid only while that vector lives; it
// is null if the operator does not occur.
const Operation* last(const std::vector<Operation>& ops, std::uint8_t code) {
    for (auto op = ops.rbegin(); op != ops.rend(); ++op) {
        if (op->code == code) {
            return &*op;
        }
    }
    return nullptr;
}

// Narrows each element to one char, so it suits arrays of byte codes such as font names. Mapped
// 16-bit codes would lose their upper byte and are compared as numbers instead.
std::string textOf(const std::vector<std::int32_t>& elements) {
    return std::string(elements.begin(), elements.end());
}

// The base case of the resident-font tests. Weight, style, face and encoding agree with the test
// signature once that asks for the Western encoding, so a test changes one field to see that
// field's effect.
GDeviceFontDescription::Fields residentFields() {
    GDeviceFontDescription::Fields fields;
    fields.faceName = "Test Sans";
    // Only the height is left open in this text. At 50 dots and 600 dpi the placeholder becomes
    // 6.00, which gives s1p6.00v0s0b4148T.
    fields.selectionString = "\x1B(8U\x1B(s1p#HEIGHTv0s0b4148T";
    fields.primaryEncoding = kWesternEncoding;
    fields.encodings.append(kWesternEncoding);
    fields.weight = 700;
    fields.style = 32;
    fields.scalableType = 1;
    return fields;
}

// A configuration setting of resident fonts: one list of the descriptions, with a text under
// font key 3 and under the Western encoding.
GDeviceFontListComposite* residentFonts(std::vector<GDeviceFontDescription::Fields> fonts) {
    auto* list = new GDeviceFontList(1);
    for (auto& fields : fonts) {
        list->addDescription(GDeviceFontDescription(fields));
    }
    // Builds a list with a single entry, so a lookup under another key finds no text.
    auto table = [](std::uint32_t key, std::string text) {
        auto* entries = new MAssociationList;
        entries->insertAssociation(
            new MPersistentAssociation(new GPersistableULong(key), new GStringAttribute(text, 0)));
        return entries;
    };
    // The length is passed because the text holds zero bytes; as a plain C string it would end
    // after its first byte. It reads as little-endian 16-bit words: a count of 1, then the code
    // 0x0041.
    list->setFontKeyTable(table(3, std::string("\x01\x00\x41\x00", 4)));
    // A count of 2 followed by the codes 0x0041 and 0x0042. It differs from the font key text, so
    // a test can tell which table answered.
    list->setEncodingTable(table(kWesternEncoding, std::string("\x02\x00\x41\x00\x42\x00", 6)));
    auto* composite = new GDeviceFontListComposite;
    composite->insert(list);
    return composite;
}

class TextWriterTest : public FontDownloadTest {
protected:
    TextWriterTest() {
        // Size id 1 is named LETTER, so that pages carry their size.
        auto* names = new MAssociationList(kSupportedSizesId);
        names->insertAssociation(new MPersistentAssociation(new GValueAttribute(1, 0),
                                                            new GSelectionString("LETTER", 0)));
        writer->configuration()->insert(names);
        // Comes after the size names are in the configuration, because the page start already
        // writes the size. It is a function of its own because the ASSERT macros return from the
        // function they stand in and cannot be used in a constructor.
        startPage();
    }

    // A Letter page at 600 dpi.
    void startPage() {
        auto* set = new GState(kPageSetId);
        // 5100 by 6600 dots at 600 dpi is 8.5 by 11 inches. The printable 5000 by 6500 leaves 50
        // dots on each side, which is the offset given next.
        set->insert(new GMedia("LETTER", {5100, 6600}, {5000, 6500}, {50, 50}, 0, 1, 600, 600, 259,
                               0, nullptr, "Plain"));
        ASSERT_EQ(send(*writer, GCommandPtr(new GPageStart(set, 0))), 0);
        // Takes away the bytes of the page start, so the next call of written() returns only what
        // the test itself prints.
        written();
    }
    // A run of 1-byte codes in a font of the face and height, each code 10 dots wide.
    std::unique_ptr<GTextStringGraphic> textRun(const std::string& codes, std::int16_t height = 34,
                                                float angle = 0, GPoint at = {100, 200}) {
        std::vector<std::int16_t> advances(codes.size(), 10);
        auto run = std::make_unique<GTextStringGraphic>(
            font("Test Sans", height, angle).release(), kWesternEncoding, codes.data(),
            advances.data(), 0, static_cast<std::uint16_t>(codes.size()), at, nullptr, nullptr);
        // Needed before the return: advances is a local vector and codes belongs to the caller, so
        // the run must not go on pointing at either.
        run->ownData();
        return run;
    }
    // A run of 16-bit codes of the encoding in the sample font, without advances.
    std::unique_ptr<GTextStringGraphic> wideRun(const std::vector<std::uint16_t>& codes,
                                                std::int16_t encoding) {
        auto run = std::make_unique<GTextStringGraphic>(
            font("Test Sans", 34, 0, encoding).release(), encoding, codes.data(), nullptr, 0,
            static_cast<std::uint16_t>(codes.size()), GPoint{100, 200}, nullptr, nullptr);
        // The run outlives the caller's codes, so it needs its own. The advances are null, so
        // there is nothing else to keep.
        run->ownData();
        return run;
    }
    std::vector<Operation> print(GTextStringGraphic& run) {
        // The visit must come first, since written() hands over the bytes produced since it was
        // last called. The operators returned are therefore those of this run alone.
        EXPECT_EQ(writer->visitTextStringGraphic(run), 0);
        return operations(written());
    }
    // The writer's resident fonts from now on.
    void useResidentFonts(std::vector<GDeviceFontDescription::Fields> fonts) {
        GConfiguration* configuration = writer->configuration();
        // The removed list is deleted here because nothing else holds it any more. Without the
        // removal the configuration would have two lists under one id.
        delete configuration->removeById(kDeviceFontListId);
        configuration->insert(residentFonts(std::move(fonts)));
    }
    // The page and the job ended; the job reader and the interpreter accept the pages.
    void expectSoundJob(const std::string& name, int pages = 1) {
        ASSERT_EQ(send(*writer, GCommandPtr(new GPageEnd())), 0);
        ASSERT_EQ(sendEnd(*writer), 0);
        // The whole channel is checked here, not the fragment since the last written(), because a
        // job can only be judged from its header to its end. Page end and job end must therefore
        // have been sent, and the test must have left its last page open.
        const std::string job(channel.bytes.begin(), channel.bytes.end());
        expectWellFormedJob(job, name);
        expectInterpreterAccepts(job, name, pages);
    }
};

TEST_F(TextWriterTest, OneFaceAtTwoSizesIsDownloadedOnceAndSelectedPerSize) {
    auto ten = textRun("AB", 83);
    auto ops = print(*ten);
    EXPECT_EQ(count(ops, kXLOpBeginFontHeader), 1u);
    // Scale 1.25 of the signature differs from the cleared state: shear, scale, angle first.
    const std::vector<std::uint8_t> all = codesOf(ops);
    // Guards the iterator arithmetic below: all.end() - 6 is undefined on a shorter vector.
    ASSERT_GE(all.size(), 6u);
    const std::vector<std::uint8_t> selection(all.end() - 6, all.end());
    EXPECT_EQ(selection,
              (std::vector<std::uint8_t>{kXLOpSetCharShear, kXLOpSetCharScale, kXLOpSetCharAngle,
                                         kXLOpSetFont, kXLOpSetCursor, kXLOpText}));
    const Operation* setFont = last(ops, kXLOpSetFont);
    ASSERT_NE(setFont, nullptr);
    // The name is the download number, here 0 for the first download, then TT and the face name. A
    // face given number 12 is named 12TT and its face name in the same way.
    EXPECT_EQ(textOf(setFont->arrays.at(kXLAttrFontName)), "0TTTest Sans");
    EXPECT_EQ(setFont->values.at(kXLAttrCharSize), std::vector<double>{83});
    EXPECT_EQ(setFont->values.at(kXLAttrSymbolSet), std::vector<double>{629});
    EXPECT_EQ(last(ops, kXLOpSetCharScale)->values.at(kXLAttrCharScale),
              (std::vector<double>{1.25, 1}));

    auto large = textRun("ABA", 200);
    // Visits directly instead of through print, because the raw bytes are needed for the byte
    // comparison below and written() gives them only once.
    EXPECT_EQ(writer->visitTextStringGraphic(*large), 0);
    const Bytes second = written();
    ops = operations(second);
    // The same download, no new character; SetFont for the new size only.
    EXPECT_EQ(count(ops, kXLOpBeginFontHeader), 0u);
    EXPECT_EQ(count(ops, kXLOpReadChar), 0u);
    EXPECT_EQ(codesOf(ops),
              (std::vector<std::uint8_t>{kXLOpNewPath, kXLOpSetFont, kXLOpSetCursor, kXLOpText}));
    // SetCursor (100, 200), TextData "ABA", XSpacingData 10 10 10 as bytes.
    const Bytes text = hexBytes("D3 64 00 C8 00 F8 4C 6B C8 C1 03 00 41 42 41 F8 AB"
                                " C8 C1 03 00 0A 0A 0A F8 AF A8");
    // Compares from the back, since the path and font operators come before these bytes.
    // Coordinates are little-endian: 64 00 is 100 and C8 00 is 200.
    EXPECT_TRUE(std::equal(text.rbegin(), text.rend(), second.rbegin()));

    // Face, size and angle equal the previous run, so no selection operator is due.
    auto again = textRun("B", 200);
    EXPECT_EQ(codesOf(print(*again)),
              (std::vector<std::uint8_t>{kXLOpNewPath, kXLOpSetCursor, kXLOpText}));
    // Only the angle differs, yet shear, scale and angle are written together. SetFont is missing
    // because the size is still 200.
    auto turned = textRun("B", 200, 90);
    ops = print(*turned);
    EXPECT_EQ(codesOf(ops),
              (std::vector<std::uint8_t>{kXLOpNewPath, kXLOpSetCharShear, kXLOpSetCharScale,
                                         kXLOpSetCharAngle, kXLOpSetCursor, kXLOpText}));
    EXPECT_EQ(last(ops, kXLOpSetCharAngle)->values.at(kXLAttrCharAngle), std::vector<double>{90});
    expectSoundJob("text-sizes.pxl");
}

TEST_F(TextWriterTest, BoldItalicVerticalAndZeroSizeSelections) {
    // Requested bold and italic of an upright regular face: emboldened and sheared.
    GFontSignature signature = testSignature();
    // The signature describes the face as it is, and the transform below what was asked for. The
    // differences, 400 against 700 and upright against italic, are what call for the bold value
    // and the shear.
    signature.weight = 400;
    signature.italic = 0;
    signature.encoding = kWesternEncoding;
    // A height of zero must not reach the printer as a character size of zero. The check below
    // expects the smallest size used instead, 0.000001.
    signature.height = 0;
    GFontTransform transform;
    transform.requestedWeight = 700;
    transform.requestedItalic = 1;
    GTextStringGraphic run(new GTTFont(&info, signature, transform, nullptr), kWesternEncoding, "A",
                           nullptr, 0, 1, GPoint{0, 0}, nullptr, nullptr);
    const auto ops = print(run);
    const Operation* bold = last(ops, kXLOpSetCharBoldValue);
    ASSERT_NE(bold, nullptr);
    // The operand is a 32-bit real read into a double. Casting it back to float compares at the
    // precision that was written.
    EXPECT_FLOAT_EQ(float(bold->values.at(kXLAttrCharBoldValue)[0]), 0.015f);
    EXPECT_FLOAT_EQ(float(last(ops, kXLOpSetCharShear)->values.at(kXLAttrCharShear)[0]), 0.31623f);
    EXPECT_FLOAT_EQ(float(last(ops, kXLOpSetFont)->values.at(kXLAttrCharSize)[0]), 0.000001f);

    // Same face and transform as before with only the vertical flag set, so the writing mode can
    // come from nothing else.
    signature.vertical = 1;
    GTextStringGraphic upright(new GTTFont(&info, signature, transform, nullptr), kWesternEncoding,
                               "A", nullptr, 0, 1, GPoint{0, 0}, nullptr, nullptr);
    const auto vertical = print(upright);
    EXPECT_EQ(last(vertical, kXLOpSetCharAttributes)->values.at(kXLAttrWritingMode),
              std::vector<double>{1});
    EXPECT_EQ(count(vertical, kXLOpSetCharSubMode), 0u) << "TrueType sub-mode stays 0";
    expectSoundJob("text-attributes.pxl");
}

TEST_F(TextWriterTest, SelectionTextHeightsAndPitches) {
    const std::string text = "\x1B(s#HEIGHTv#PITCHh#WIDTHW";
    struct Case {
        float dots;
        std::uint16_t resolution;
        const char* expected;
    };
    // The height in points is dots times 72 over the resolution: 50 * 72 / 600 = 6.00. The pitches
    // fit 120 over that height, 120 / 6 = 20.00. For 53 dots, 6.36 is cut to the quarter point
    // 6.25, and 120 / 6.25 = 19.2 is written as 19.00. With no usable height the pitch is 480,
    // which is 120 over a quarter point.
    const Case cases[] = {
        {50, 600, "\x1B(s6.00v20.00h20.00W"},
        {53, 600, "\x1B(s6.25v19.00h19.00W"},  // 636 to 625
        {1, 600, "\x1B(s0.00v480.00h480.00W"}, // under a quarter point: no division by zero
        {0, 600, "\x1B(s0.00v480.00h480.00W"},
        {-5, 600, "\x1B(s0.00v480.00h480.00W"},
        {32767, 72, "\x1B(s32767.00v0.00h0.00W"},
        {50, 0, "\x1B(s0.00v480.00h480.00W"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GXLFontState::fillSelection(text, c.dots, c.resolution), c.expected)
            << c.dots << " at " << c.resolution;
    }
    // Both occurrences are filled, so replacing must go on after the first match.
    EXPECT_EQ(GXLFontState::fillSelection("#HEIGHT#HEIGHT", 50, 600), "6.006.00");
}

TEST_F(TextWriterTest, AResidentFontIsSelectedByItsFilledSelectionText) {
    useResidentFonts({residentFields()});
    auto f = font("Test Sans", 50);
    GTextStringGraphic run(f.release(), kWesternEncoding, "AB", nullptr, 0, 2, GPoint{0, 0},
                           nullptr, nullptr);
    const auto ops = print(run);
    EXPECT_EQ(count(ops, kXLOpBeginFontHeader), 0u);
    const Operation* setFont = last(ops, kXLOpSetFont);
    ASSERT_NE(setFont, nullptr);
    // A resident font is chosen by this attribute in place of FontName, which is why the next
    // check wants no font name at all. The height is filled in from the run's 50 dots.
    EXPECT_EQ(textOf(setFont->arrays.at(kXLAttrPCLSelectFont)), "\x1B(8U\x1B(s1p6.00v0s0b4148T");
    EXPECT_EQ(setFont->arrays.count(kXLAttrFontName), 0u);
    EXPECT_EQ(textOf(last(ops, kXLOpText)->arrays.at(kXLAttrTextData)), "AB");
    // Asked for only after printing, because it is the visit that gives the font its download
    // state. The cast also proves that it is the kind of state this writer makes.
    auto* state = dynamic_cast<GXLDLState*>(run.font()->downloadState());
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->type(), GDLStateImp::kResidentFont);
    // Codes 32 to 126 fit one page: (1 + 0 + k) kilobytes.
    EXPECT_EQ(state->downloadedBytes(), (1u + writer->memoryBudget().flag()) * 1024);
    expectSoundJob("text-resident.pxl");
}

TEST_F(TextWriterTest, ResidentMatchingRule) {
    // The request starts out as a match for residentFields(). The scale is set to 1 because a
    // scaled request rules out a fixed-size font, and the fixed-size cases must not fail for that
    // reason alone.
    GFontSignature asked = testSignature();
    asked.encoding = kWesternEncoding;
    asked.xScale = 1;
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table must not capture. Each one gets
        // both sides of the comparison and may change either.
        void (*change)(GDeviceFontDescription::Fields&, GFontSignature&);
        bool matches;
    };
    using F = GDeviceFontDescription::Fields;
    using S = GFontSignature;
    const Case cases[] = {
        {"same", [](F&, S&) {}, true},
        {"family", [](F& f, S&) { f.style = 16; }, false},
        {"weight", [](F& f, S&) { f.weight = 400; }, false},
        {"encoding", [](F&, S& s) { s.encoding = kCyrillicEncoding; }, false},
        {"face case", [](F& f, S&) { f.faceName = "test sans"; }, false},
        {"face prefix", [](F& f, S&) { f.faceName = "Test"; }, false},
        {"scalable, other height", [](F&, S& s) { s.height = 99; }, true},
        {"fixed, same height", [](F& f, S& s) { f.scalableType = 0, f.height = s.height; }, true},
        {"fixed, other height", [](F& f, S& s) { f.scalableType = 0, f.height = s.height + 1; },
         false},
        {"fixed, scaled", [](F& f, S& s) { f.scalableType = 0, f.height = s.height, s.xScale = 2; },
         false},
        {"fixed mass storage, any height", [](F& f, S&) { f.scalableType = 0, f.storageType = 4; },
         true},
        {"mass storage Unicode takes any encoding",
         [](F& f, S& s) {
             // The encodings list still holds only the Western one, so Greek can match here
             // through the mass storage rule alone.
             f.storageType = 7, f.primaryEncoding = kUnicodeEncoding, s.encoding = kGreekEncoding;
         },
         true},
        {"ROM Unicode does not",
         [](F& f, S& s) {
             // Differs from the case above in the storage type only, which shows that a Unicode
             // primary encoding is not enough by itself.
             f.storageType = 1, f.primaryEncoding = kUnicodeEncoding, s.encoding = kGreekEncoding;
         },
         false},
        {"empty selection text", [](F& f, S&) { f.selectionString.clear(); }, false},
        {"long selection text", [](F& f, S&) { f.selectionString.assign(300, 'x'); }, true},
    };
    for (const Case& c : cases) {
        // Each case works on fresh copies, so a change never carries over into the next case.
        F fields = residentFields();
        S signature = asked;
        c.change(fields, signature);
        EXPECT_EQ(GSaltor::residentFontMatches(GDeviceFontDescription(fields), signature),
                  c.matches)
            << c.what;
    }
}

TEST_F(TextWriterTest, ResidentFontQuestions) {
    GDeviceFontDescription::Fields storage = residentFields();
    storage.faceName = "Stored Face";
    storage.storageType = 4;
    // Key 3 is the one that residentFonts enters in the font key table, so this font gets the
    // one-code text where the font without a key gets the text of its encoding.
    storage.tableKey = 3;
    useResidentFonts({residentFields(), storage});
    GFontSignature asked = testSignature();
    asked.encoding = kWesternEncoding;
    asked.xScale = 1;
    const std::string* codes = nullptr;
    const GDeviceFontDescription* device = nullptr;

    // Selector 3 finds nothing to hand back: neither output is filled, although the list holds a
    // font that fits the request.
    EXPECT_EQ(writer->fontResourceQuery(asked, 3, 1, codes, 0, 0, device), 4);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(codes, nullptr);

    // Selector 1: the list's text under the asked encoding, a count of 2 and two codes.
    EXPECT_EQ(writer->fontResourceQuery(asked, 1, 1, codes, 1, 700, device), 8);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->faceName(), "Test Sans");
    ASSERT_NE(codes, nullptr);
    EXPECT_EQ(*codes, std::string("\x02\x00\x41\x00\x42\x00", 6));

    asked.faceName = "Stored Face";
    // 0x48 is the 8 of the resident font found above plus 0x40, which appears for the font in mass
    // storage.
    EXPECT_EQ(writer->fontResourceQuery(asked, 2, 0, codes, 0, 0, device), 0x48);
    ASSERT_NE(codes, nullptr);
    EXPECT_EQ(*codes, std::string("\x01\x00\x41\x00", 4)) << "under font key 3";

    asked.faceName = "Absent";
    EXPECT_EQ(writer->fontResourceQuery(asked, 0, 0, codes, 0, 0, device), 32);
    // The same missing face answers 32 to selector 0, and selector 1 adds 0x10 to it: 0x20 + 0x10
    // = 0x30.
    EXPECT_EQ(writer->fontResourceQuery(asked, 1, 0, codes, 0, 0, device), 0x30);
    // An earlier query had set device, so null here shows that a miss clears the output and does
    // not leave the previous match in it.
    EXPECT_EQ(device, nullptr);

    // A TrueType-only font is not searched for; a real TrueType font is a bitmap font too.
    TestFont trueTypeOnly(new TestFontImp(nullptr, asked, GFontTransform()), nullptr);
    // body() gives the base type, and the cast holds because the body was created as a TestFontImp
    // in the line above. Assigning the type replaces the whole set of kinds, which leaves TrueType
    // as the only one.
    static_cast<TestFontImp*>(trueTypeOnly.body())->type = GFont::kTrueTypeFont;
    EXPECT_EQ(writer->fontResourceCheck(trueTypeOnly), 0x14);
    EXPECT_EQ(writer->fontResourceCheck(*font("Absent")), 0x30);
    EXPECT_EQ(writer->fontResourceCheck(*font("Test Sans")), 8);
    EXPECT_EQ(writer->fontResourceCheck(*font("Stored Face")), 0x48);
}

TEST_F(TextWriterTest, DoubleByteCodesGoThroughTheWritersMapper) {
    // 7937 distinct codes above the pass-through range: the mapper hands out 256 to 8191, then
    // 8448.
    std::vector<std::uint16_t> codes;
    // 256 to 8191 are 7936 codes, so one more is needed to reach the jump: the code at index 7936
    // is the first to get 8448. The largest value, 0x4E00 + 7936 = 0x6D00, still fits 16 bits.
    for (std::uint16_t i = 0; i < 7937; ++i) {
        codes.push_back(static_cast<std::uint16_t>(0x4E00 + i));
    }
    // Below the pass-through limit, so it must come out unchanged even though the mapper has been
    // busy.
    codes.push_back('A');
    // A repeat of the first code. It must get the same 256 again, because a second mapping would
    // name a character that was downloaded under another code.
    codes.push_back(0x4E00);
    auto run = wideRun(codes, kUnicodeEncoding);
    const auto ops = print(*run);
    const Operation* setFont = last(ops, kXLOpSetFont);
    ASSERT_NE(setFont, nullptr);
    EXPECT_EQ(setFont->values.at(kXLAttrSymbolSet), std::vector<double>{2})
        << "download encoding 2";
    const std::vector<std::int32_t>& text = last(ops, kXLOpText)->arrays.at(kXLAttrTextData);
    // Stops the test before the indexing below, which reaches 7938, the last of the 7937 + 2
    // codes.
    ASSERT_EQ(text.size(), codes.size());
    EXPECT_EQ(text[0], 256);
    EXPECT_EQ(text[7935], 8191);
    EXPECT_EQ(text[7936], 8448);
    EXPECT_EQ(text[7937], 'A');
    EXPECT_EQ(text[7938], 256);
    expectSoundJob("text-mapped.pxl");
}

TEST_F(TextWriterTest, HostileRunsWriteNoMalformedOperator) {
    useResidentFonts({residentFields()});
    // No codes: nothing at all.
    auto empty = textRun("");
    // Not even NewPath or a cursor may be written, and nothing may be downloaded for the font.
    EXPECT_TRUE(print(*empty).empty());
    // Glyph indices past the glyph count: mapped codes go out, no glyph for them.
    auto indices = wideRun({2, 900, 65535}, kGlyphIndexEncoding);
    auto ops = print(*indices);
    EXPECT_EQ(count(ops, kXLOpReadChar), 2u) << "the default character and glyph 2";
    // 2 is low enough to pass through, 900 gets the first code the mapper hands out, and 65535
    // goes out as it is.
    EXPECT_EQ(last(ops, kXLOpText)->arrays.at(kXLAttrTextData),
              (std::vector<std::int32_t>{2, 256, 65535}));
    // Spacing arrays shorter than the text are left out; a full one stays.
    GShortArray two(2), three(3);
    for (std::uint16_t i = 0; i < 3; ++i) {
        two.setAt(i, 5);
        three.setAt(i, 7);
    }
    const GTextEscapements shortX(&two, &three, 3);
    // Calls writeText directly, without a font selection or download around it, so the fragment is
    // exactly the cursor and the text.
    writer->writeText({0, 0}, run("ABC"), &shortX);
    ops = operations(written());
    // Has to stop the test on failure, since the text operator is taken by index below.
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[1].arrays.count(kXLAttrXSpacingData), 0u);
    EXPECT_EQ(ops[1].arrays.at(kXLAttrYSpacingData).size(), 3u);
    const GTextEscapements none(&two, nullptr, 3);
    writer->writeText({0, 0}, run("ABC"), &none);
    ops = operations(written());
    EXPECT_EQ(ops[1].arrays.size(), 1u) << "TextData only";
    // A resident description with a selection text over 255 bytes goes out whole.
    GDeviceFontDescription::Fields fields = residentFields();
    std::string symbolSets;
    // 70 sequences of 4 bytes make 280, past the 255 that a one-byte array count can express, so
    // the array needs the two-byte form.
    for (int i = 0; i < 70; ++i) {
        symbolSets += "\x1B(8U";
    }
    fields.selectionString = symbolSets + "\x1B(s1p#HEIGHTv0s0b4148T";
    useResidentFonts({fields});
    auto resident = textRun("A", 50);
    // The vector from print is a temporary. It lives until the end of the comparison, and textOf
    // copies the text out, so the pointer from last stays valid long enough.
    EXPECT_EQ(textOf(last(print(*resident), kXLOpSetFont)->arrays.at(kXLAttrPCLSelectFont)),
              symbolSets + "\x1B(s1p6.00v0s0b4148T");
    expectSoundJob("text-hostile.pxl");
}

TEST_F(TextWriterTest, ATextGraphicPrintsItsRunsAndADownloadFaceItsFont) {
    auto* text = new GTextGraphic();
    text->insert(textRun("A").release());
    text->insert(textRun("B", 34, 0, {300, 200}).release());
    // Takes over the graphic before the first check, so it is freed however the test ends. The
    // plain pointer stays usable while held exists.
    GCommandPtr held(text);
    EXPECT_EQ(writer->visitTextGraphic(*text), 0);
    EXPECT_EQ(count(operations(written()), kXLOpText), 2u);

    GDownloadFace face(font("Face").release(), kWesternEncoding);
    // The number must be set before the visit, because it becomes part of the name under which the
    // font is downloaded.
    face.setFontNumber(12);
    EXPECT_EQ(writer->visitDownloadFace(face), 0);
    const Bytes bytes = written();
    EXPECT_EQ(countOf(bytes, kXLOpBeginFontHeader), 1u);
    EXPECT_TRUE(contains(bytes, "12TTFace"));
    // Once only.
    EXPECT_EQ(writer->visitDownloadFace(face), 0);
    EXPECT_TRUE(written().empty());
}

// A face goes under its download number, and later downloads never take a name already given.
TEST_F(TextWriterTest, AFacesDownloadNumberIsNotGivenAgain) {
    // Makes faces that differ in weight alone. They share a face name but are separate fonts, so
    // each needs its own download and its own number.
    const auto weighted = [&](std::int16_t weight) {
        GFontSignature signature = testSignature();
        signature.weight = weight;
        return new GTTFont(&info, signature, GFontTransform{}, nullptr);
    };
    GDownloadFace face(weighted(400), kWesternEncoding);
    // Automatic numbers start at 0, so a plain count would soon arrive at 1, the number reserved
    // here.
    face.setFontNumber(1);
    EXPECT_EQ(writer->visitDownloadFace(face), 0);
    // Two further downloads, enough for a counter that ignored the face's number to reach 1 again.
    // No operator is compared; a name given twice has to show up in the job checks at the end.
    for (const std::int16_t weight : {700, 900}) {
        std::vector<std::int16_t> advances(1, 10);
        GTextStringGraphic run(weighted(weight), kWesternEncoding, "A", advances.data(), 0, 1,
                               GPoint{100, 200}, nullptr, nullptr);
        run.ownData();
        EXPECT_EQ(writer->visitTextStringGraphic(run), 0);
    }
    expectSoundJob("text-face-numbers.pxl");
}

// Runs hold copies of the driver's realised font; one that goes leaves the others able to
// download their glyphs.
TEST_F(TextWriterTest, ARunDownloadsItsGlyphsAfterAnEarlierRunsFontWent) {
    // Stays alive for the whole test, as the driver's font would. The runs get copies of it, and
    // only a copy is destroyed.
    const std::unique_ptr<GTTFont> realised = font();
    const auto runOf = [&](const std::string& codes) {
        std::vector<std::int16_t> advances(codes.size(), 10);
        auto run = std::make_unique<GTextStringGraphic>(
            new GTTFont(*realised), kWesternEncoding, codes.data(), advances.data(), 0,
            static_cast<std::uint16_t>(codes.size()), GPoint{100, 200}, nullptr, nullptr);
        run->ownData();
        return run;
    };
    auto first = runOf("A");
    const std::size_t firstChars = count(print(*first), kXLOpReadChar);
    // A lower bound, because the default character may be sent along with A.
    EXPECT_GE(firstChars, 1u);
    // The order is the point of the test: the first copy must be gone before the second run is
    // printed, so that B's outline cannot come from it.
    first.reset();
    auto second = runOf("B");
    // Exactly one, which also shows that what the first run downloaded is still known and is not
    // sent again.
    EXPECT_EQ(count(print(*second), kXLOpReadChar), 1u) << "B's outline";
    expectSoundJob("text-after-copy.pxl");
}

// A page of a size that the configuration does not name, in a configuration without any size
// names, carries its size as a custom one (7 x 10 inches), and the interpreter draws its text.
TEST_F(FontDownloadTest, TextOnAPageOfASizeNamedNowherePrints) {
    // Built on the plain fixture, whose constructor enters no size names and starts no page, so
    // the test starts its own. At 600 dpi, 4200 by 6000 dots is 7 by 10 inches.
    auto* set = new GState(kPageSetId);
    set->insert(
        new GMedia("", {4200, 6000}, {4100, 5900}, {50, 50}, 0, 77, 600, 600, 259, 0, nullptr, ""));
    ASSERT_EQ(send(*writer, GCommandPtr(new GPageStart(set, 0))), 0);
    EXPECT_NE(writer->currentMedia(), nullptr);
    const Bytes start = written();
    // D5 is a pair of little-endian 32-bit reals: 00 00 E0 40 is 7.0 and 00 00 20 41 is 10.0. The
    // zero after them gives the unit as inches, and 43 begins the page.
    const Bytes size = hexBytes("D5 00 00 E0 40 00 00 20 41 F8 2F C0 00 F8 30 43");
    // Searched for inside the fragment, since the page start writes other attributes before the
    // size.
    EXPECT_NE(std::search(start.begin(), start.end(), size.begin(), size.end()), start.end());
    std::vector<std::int16_t> advances(2, 100);
    GTextStringGraphic run(font("Test Sans", 200).release(), kWesternEncoding, "AB",
                           advances.data(), 0, 2, GPoint{1000, 1000}, nullptr, nullptr);
    EXPECT_EQ(writer->visitTextStringGraphic(run), 0);
    ASSERT_EQ(send(*writer, GCommandPtr(new GPageEnd())), 0);
    ASSERT_EQ(sendEnd(*writer), 0);
    const std::string job(channel.bytes.begin(), channel.bytes.end());
    expectWellFormedJob(job, "text-unnamed-size.pxl");
    const auto pages = rendered(job, "unnamed-size.prn");
    // Skips only the pixel checks. The size bytes and the form of the job have been checked by
    // now, with or without the renderer.
    if (!pages) {
        GTEST_SKIP() << "the interpreter's renderer is not available";
    }
    ASSERT_EQ(pages->size(), 1u) << "the interpreter draws the page";
    const RenderedPage& page = pages->front();
    EXPECT_EQ(page.width(), 4200);
    // The box includes its last row and column, hence the width and height less one.
    const PixelBox ink = page.inkBox({0, 0, page.width() - 1, page.height() - 1});
    ASSERT_FALSE(ink.empty());
    // The text starts at x 1000 on a baseline at y 1000. The limits allow 50 dots to the left and
    // 100 below, so ink shifted by a wrongly read page size would fall outside.
    EXPECT_GE(ink.left, 950);
    EXPECT_LE(ink.bottom, 1100);
}

// Every page selects its font again, and the text is ink where the interpreter prints it.
TEST_F(TextWriterTest, PrintedTextIsInkOnEveryPage) {
    for (int page = 0; page < 2; ++page) {
        if (page == 1) {
            // Ends the first page only. The second stays open because expectSoundJob sends the
            // last page end itself.
            ASSERT_EQ(send(*writer, GCommandPtr(new GPageEnd())), 0);
            startPage();
        }
        auto run = textRun("ABAB", 200, 0, {1000, 1000});
        // The download from the first page still counts, but the selection does not, so one
        // SetFont is due on each page even though the run is the same.
        EXPECT_EQ(count(print(*run), kXLOpSetFont), 1u) << "page start forgets the selection";
    }
    expectSoundJob("text-page.pxl", 2);
    // Read after expectSoundJob, which sends the page end and the job end; before that the channel
    // holds an unfinished job.
    const std::string job(channel.bytes.begin(), channel.bytes.end());
    const auto pages = rendered(job, "text-page.prn");
    if (!pages) {
        GTEST_SKIP() << "the interpreter's renderer is not available";
    }
    ASSERT_EQ(pages->size(), 2u);
    for (const RenderedPage& page : *pages) {
        // Glyphs 200 dots high standing on the baseline at (1000, 1000); nothing elsewhere.
        const PixelBox ink = page.inkBox({0, 0, page.width() - 1, page.height() - 1});
        ASSERT_FALSE(ink.empty());
        // Only a lower bound, since the exact glyph shape is the interpreter's matter. It tells
        // real glyphs from a stray line or dot, and the message gives the box if it fails.
        EXPECT_GT(ink.height(), 50)
            << ink.left << " " << ink.top << " " << ink.right << " " << ink.bottom;
        // The codes start 10 dots apart, at 1000 to 1030, so the limit of 1400 leaves room for the
        // last glyph. The top limit is the baseline less the full height, 1000 - 200 = 800.
        EXPECT_GE(ink.left, 950);
        EXPECT_LE(ink.right, 1400);
        EXPECT_GE(ink.top, 800);
        EXPECT_LE(ink.bottom, 1100);
    }
}

} // namespace
