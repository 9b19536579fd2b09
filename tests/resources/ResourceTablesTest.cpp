/*
 * Checks the module image that resourceModuleImage() assembles, byte for byte where the encoding
 * matters. The fixture holds a fresh image for each test, and its dialog() looks up a template and
 * parses it, so the dialog tests judge parsed controls while the string, bitmap, cursor and
 * version tests look at stored data. Expected values are written out in the tests, except for the
 * dialog seeds, which are read from disk and must equal the templates in the image.
 */
#include "resources/ResourceTables.h"
#include "resources/ResourceModule.h"

#include "platform/win16/DialogTemplate.h"
#include "tests/support/HexBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace platform;

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

class ResourceTablesTest : public ::testing::Test {
protected:
    const ModuleImage image = resources::resourceModuleImage();

    DialogTemplate dialog(UINT id) const {
        const auto found = image.resources.find({RT_DIALOG, id});
        // ASSERT macros need a void function, so a missing or malformed template is recorded with
        // EXPECT and answered by an empty one. The early return keeps the end iterator from being
        // dereferenced.
        EXPECT_NE(found, image.resources.end()) << id;
        if (found == image.resources.end()) {
            return {};
        }
        const auto parsed = parseDialogTemplate(found->second.data(), found->second.size());
        EXPECT_TRUE(parsed) << id;
        return parsed.value_or(DialogTemplate());
    }
};

TEST_F(ResourceTablesTest, StringsAreInCodePage1250ByteForByte) {
    const std::map<UINT, const char*> golden = {
        {1051, "57 79 6B 6F F1 63 7A 65 6E 69 65"},                // Wykończenie
        {5100, "4E 69 65 7A 67 6F 64 6E 65 20 6F 70 63 6A 65 20"}, // with its trailing blank
        {11060, "20 28 62 72 61 6B 29"},                           // " (brak)"
        {11084, "AF F3 B3 74 79"},                                 // Żółty
        {11092, "8C 72 65 64 6E 69 6F 20 6A 61 73 6E 79"},         // Średnio jasny
        {11024, "20 26 78 20"},                                    // " &x "
        {12000, "20"},
        {16015, "31 36"},
        {11051, "34"},
        {8008, "54 6F 20 6A 65 73 74 20 75 73 74 61 77 69 65 6E 69 65 20 22 53 74 61 6E 64 61 72 64"
               "6F 77 61 22"},
    };
    for (const auto& [id, hex] : golden) {
        ASSERT_TRUE(image.strings.count(id)) << id;
        EXPECT_EQ(bytesOf(image.strings.at(id)), hexBytes(hex)) << id;
    }
    // "\n" of the texts is byte 10, followed by the next line.
    const std::string& updated = image.strings.at(5136);
    EXPECT_NE(updated.find(". \nKliknij"), std::string::npos);
    // Two blanks follow the full stop, so runs of blanks must be kept.
    EXPECT_NE(image.strings.at(5168).find("broszur.  (zob."), std::string::npos);
}

TEST_F(ResourceTablesTest, IdsWithoutTextStayAbsent) {
    // Such ids must be missing, not present with an empty text. The second loop checks the table
    // itself, where each entry must hold 1 to 255 bytes.
    for (UINT id : {12132, 16022, 13623, 13624, 13625, 13626, 7085, 15006, 14003, 14004, 11017,
                    11019, 13620, 11113}) {
        EXPECT_EQ(image.strings.count(id), 0u) << id;
    }
    for (const resources::CompiledString& string : resources::compiledStrings()) {
        EXPECT_GT(string.length, 0) << string.id;
        EXPECT_LE(string.length, 255) << string.id;
    }
}

TEST_F(ResourceTablesTest, EveryTemplateHoldsTheControlsItsOptionsUse) {
    const std::map<UINT, std::set<WORD>> expected = {
        {1000,
         {1010, 1011, 1012, 1013, 1014, 1015, 1020, 1021, 1022, 1023, 1024, 1030, 1031, 1032, 1033,
          1050, 1070, 11525}},
        {2000,
         {1010, 1011, 1012,  1013,  1014,  1015,  1070,  2013,  2014,  2015,  2016,  2021,  2024,
          2025, 2064, 11525, 11553, 11554, 11555, 11581, 11582, 11583, 11584, 11585, 11586, 12138}},
        {3000,
         {1010, 1011, 1012, 1013, 1014, 1015, 1070, 3010, 3011, 3012, 3013, 3015, 3017, 3018, 3019,
          3024, 3025, 3026, 3030, 3031, 3032, 3033, 3034, 3035, 3040, 3041, 3042, 3053, 11525}},
        {5000, {1,    2,    998,  1070, 5001, 5002, 5003, 5004, 5005, 5006,
                5007, 5008, 5009, 5010, 5011, 5012, 5013, 5014, 5015, 5016,
                5017, 5018, 5019, 5020, 5021, 5022, 5024, 5025, 5026, 7417}},
        {6000, {1010, 1011, 1012, 1013, 1014, 1015, 1070, 6010, 6011, 6012, 6013,
                6020, 6021, 6022, 6023, 6024, 6025, 6026, 6033, 6034, 11525}},
        {7000,
         {2021, 7010, 7013, 7020, 7023, 7024, 7025, 7037, 7038, 7039, 7045, 7049, 7088, 11525}},
        {7400, {1, 998, 2070, 2071, 2072, 7404, 7405, 7409}},
        {7500, {1, 2, 7040, 7041, 7042, 7043, 7067, 7076, 7077, 7079, 7086, 7418}},
        {8000, {8,     998,   2049,  2050,  2051,  2052,  2053,  2054,  2055,  11411, 11412,
                11413, 11414, 11421, 11422, 11423, 11424, 11430, 11431, 11432, 11433}},
        {9000, {1,    2,    998,  2073, 2074, 2075, 3021, 3023, 9001, 9002, 9003, 9004,
                9007, 9012, 9013, 9014, 9015, 9018, 9020, 9021, 9022, 9023, 9024, 9026}},
        {10000, {10021, 10022}},
        {11511, {1, 2, 11512, 11513, 11514}},
        {11520, {1, 11000, 11001, 11521, 11522, 11523, 11524, 11527, 11539}},
        {11535, {1, 998, 11530, 11536}},
        {11540, {1, 2, 8, 998, 11530, 11541, 11542, 11543, 11544, 11545, 11546}},
        {13000,
         {1, 2, 998, 3021, 9001, 9002, 9003, 9007, 9008, 9009, 9012, 9013, 9014, 9015, 9018, 9026}},
    };
    std::size_t dialogs = 0;
    for (const auto& [key, bytes] : image.resources) {
        dialogs += key.type == RT_DIALOG;
    }
    // Equal counts, together with the lookup of each expected id below, rule out both a missing
    // and an extra dialog.
    EXPECT_EQ(dialogs, expected.size());
    for (const auto& [id, ids] : expected) {
        const DialogTemplate parsed = dialog(id);
        std::set<WORD> found;
        for (const DialogItemTemplate& item : parsed.items) {
            found.insert(item.id);
            EXPECT_LE(item.x + item.cx, parsed.cx) << id << " " << item.id;
            // The height is capped at 20 since a combo box's template height includes its dropped
            // list, which may reach past the dialog: at y 100, a height of 80 counts as ending at
            // 120.
            EXPECT_LE(item.y + std::min<int>(item.cy, 20), parsed.cy) << id << " " << item.id;
        }
        EXPECT_EQ(found, ids) << id;
        // A set swallows duplicates, so two items with one id would make it smaller than the item
        // list.
        EXPECT_EQ(found.size(), parsed.items.size()) << id;
        EXPECT_EQ(parsed.style & DS_SETFONT, DS_SETFONT) << id;
    }
}

TEST_F(ResourceTablesTest, TemplatesGiveCaptionsKindsAndStates) {
    const DialogTemplate basics = dialog(1000);
    EXPECT_EQ(basics.caption, "Podstawy");
    EXPECT_EQ(dialog(8000).caption, "Niestandardowy rozmiar papieru");
    EXPECT_EQ(bytesOf(dialog(3000).caption), hexBytes("57 79 6B 6F F1 63 7A 65 6E 69 65"));
    EXPECT_EQ(dialog(10000).caption, "Debug");
    const auto item = [](const DialogTemplate& d, WORD id) {
        // An absent id gives a default item, so a comparison with a class name or text fails
        // without touching the end iterator.
        const auto found = std::find_if(d.items.begin(), d.items.end(),
                                        [id](const DialogItemTemplate& i) { return i.id == id; });
        return found == d.items.end() ? DialogItemTemplate() : *found;
    };
    // These are the values of WS_VISIBLE and BS_OWNERDRAW. Visibility is one bit, but a button's
    // kind is a number in the low four bits, so it is masked with 0xF and compared whole.
    constexpr DWORD kVisible = 0x10000000;
    constexpr DWORD kOwnerDrawn = 0xB;
    EXPECT_EQ(item(basics, 1020).text.text, "Kopie");
    EXPECT_EQ(item(basics, 1021).className, "EDIT");
    EXPECT_EQ(item(basics, 1022).className, "msctls_updown");
    EXPECT_EQ(item(basics, 1023).style & kVisible, 0u); // the plural label starts hidden
    EXPECT_EQ(item(basics, 1024).style & kVisible, kVisible);
    const DialogTemplate paper = dialog(2000);
    for (const auto& [d, id] : std::vector<std::pair<DialogTemplate, WORD>>{
             {basics, 1070}, {basics, 11525}, {paper, 2014}, {paper, 2021}}) {
        EXPECT_EQ(item(d, id).className, "BUTTON") << id;
        EXPECT_EQ(item(d, id).style & 0xF, kOwnerDrawn) << id;
    }
    EXPECT_EQ(item(paper, 11553).className, "LISTBOX");
    EXPECT_EQ(item(paper, 2015).className, "COMBOBOX");
    // The literal is split after \x9C because a hex escape takes in every hex digit that follows,
    // and the c of "cie" is one.
    EXPECT_EQ(bytesOf(item(dialog(3000), 3042).text.text),
              bytesOf("&Prawid\xB3owa kolejno\x9C\xE6 dla \nprostej \x9C"
                      "cie\xBFki wydruku"));
}

TEST_F(ResourceTablesTest, VersionBlockNamesPolishInCodePage1250) {
    const void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValue(image.versionBlock.data(), DWORD(image.versionBlock.size()),
                              "\\VarFileInfo\\Translation", &value, &length));
    ASSERT_EQ(length, 4);
    // Two little-endian words: 0x0415, the language, and 0x04E2, which is 1250. The same pair,
    // written 041504E2, names the string block queried next, so the two must agree.
    EXPECT_EQ(std::vector<std::uint8_t>(static_cast<const std::uint8_t*>(value),
                                        static_cast<const std::uint8_t*>(value) + 4),
              hexBytes("15 04 E2 04"));
    ASSERT_TRUE(VerQueryValue(image.versionBlock.data(), DWORD(image.versionBlock.size()),
                              "\\StringFileInfo\\041504E2\\FileVersion", &value, &length));
    EXPECT_STREQ(static_cast<const char*>(value), "4.2.0.0");
    ASSERT_TRUE(VerQueryValue(image.versionBlock.data(), DWORD(image.versionBlock.size()), "\\",
                              &value, &length));
    // The root query gives the fixed file information, 13 double words. The third of them, 02 00
    // 04 00, reads 0x00040002, the high half of the file version: 4.2, in line with the text
    // above.
    ASSERT_EQ(length, 52);
    EXPECT_EQ(std::vector<std::uint8_t>(static_cast<const std::uint8_t*>(value),
                                        static_cast<const std::uint8_t*>(value) + 12),
              hexBytes("BD 04 EF FE 00 00 01 00 02 00 04 00"));
}

TEST_F(ResourceTablesTest, BitmapsAreDeviceIndependentBitmapsBottomUp) {
    // Rows are padded to four bytes, so four 1-bit pixels take 10 00 00 00. The last row stored,
    // C0, is the top one, 1100.
    const auto mask = image.resources.find({RT_BITMAP, 9901});
    ASSERT_NE(mask, image.resources.end());
    // Header (40 bytes: 4 x 4, 1 plane, 1 bit, uncompressed, 16 bytes of rows, 3780 pixels a
    // metre, 2 colours), black and white, the rows bottom up ("0001" first), 4 bytes each.
    EXPECT_EQ(mask->second, hexBytes("28 00 00 00 04 00 00 00 04 00 00 00 01 00 01 00"
                                     "00 00 00 00 10 00 00 00 C4 0E 00 00 C4 0E 00 00"
                                     "02 00 00 00 00 00 00 00 00 00 00 00 FF FF FF 00"
                                     "10 00 00 00 00 00 00 00 80 00 00 00 C0 00 00 00"));
    const auto corner = image.resources.find({RT_BITMAP, 9900});
    ASSERT_NE(corner, image.resources.end());
    ASSERT_EQ(corner->second.size(), 40u + 3 * 4 + 4 * 4) << "4 bits a pixel for 3 colours";
    // Pixels start at 40 + 3 * 4 = 52. Each nibble is a palette index, so the bottom row 01 12 is
    // 0 1 1 2 and the top row 00 10 is 0 0 1 0.
    EXPECT_EQ(std::vector<std::uint8_t>(corner->second.begin() + 52, corner->second.end()),
              hexBytes("01 12 00 00 11 01 00 00 01 10 00 00 00 10 00 00"));
}

TEST_F(ResourceTablesTest, TheHandCursorIsADirectoryOfOneImage) {
    const auto directory = image.resources.find({RT_GROUP_CURSOR, 11270});
    ASSERT_NE(directory, image.resources.end());
    // Reserved, type 2, one entry: 32 x 64 (image and mask), 1 plane, 1 bit, 308 bytes, image 1.
    EXPECT_EQ(directory->second, hexBytes("00 00 02 00 01 00 20 00 40 00 01 00 01 00 34 01 00 00"
                                          "01 00"));
    // The directory's last word, 01 00, is the id of this image and ties the two resources
    // together. The 308 bytes are 4 of hot spot, 40 of header, 8 of colours and 128 each for image
    // and mask.
    const auto cursor = image.resources.find({RT_CURSOR, 1});
    ASSERT_NE(cursor, image.resources.end());
    const std::vector<std::uint8_t>& bytes = cursor->second;
    ASSERT_EQ(bytes.size(), 308u);
    const auto at = [&bytes](std::size_t offset) {
        return std::vector<std::uint8_t>(bytes.begin() + std::ptrdiff_t(offset),
                                         bytes.begin() + std::ptrdiff_t(offset + 4));
    };
    EXPECT_EQ(at(0), hexBytes("04 00 00 00")) << "the hot spot";
    // Four bytes of hot spot, then the header's size and width, put the height at offset 12. It is
    // 64 because image and mask are counted together.
    EXPECT_EQ(at(12), hexBytes("40 00 00 00")) << "twice the height";
    // The image's rows bottom up after the header and the black and white table, then the
    // mask's: the top row "....##" and the next "...#oo#".
    EXPECT_EQ(at(52), hexBytes("00 00 00 00")) << "the bottom row, transparent";
    // The image starts at 52, so 172 is 30 rows above its bottom row, the second from the top. 0C
    // sets pixels 4 and 5 white, the two o's.
    EXPECT_EQ(at(172), hexBytes("0C 00 00 00"));
    EXPECT_EQ(at(180), hexBytes("FF FF FF FF")) << "the mask's bottom row";
    // A clear mask bit is opaque. E1 clears pixels 3 to 6, the four of "#oo#", and F3 in the top
    // row clears 4 and 5.
    EXPECT_EQ(at(300), hexBytes("E1 FF FF FF"));
    EXPECT_EQ(at(304), hexBytes("F3 FF FF FF"));
}

TEST_F(ResourceTablesTest, FuzzSeedsAreTheCompiledTemplates) {
    // Written by: compile_resources.py DriverResources.txt OUT.cpp --seeds DIR
    for (const auto& [key, bytes] : image.resources) {
        if (key.type != RT_DIALOG) {
            continue;
        }
        const std::string path =
            std::string(PD_TEMPLATE_SEEDS) + "/template-" + std::to_string(key.id);
        // Binary mode keeps line-end bytes from being translated. A file that cannot be opened
        // yields an empty seed, so the comparison fails and names the path.
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> seed{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(seed, bytes) << path;
    }
}

} // namespace
