/*
 * Supplies the glyph names of five character sets and the PostScript text that stores them in the
 * printer's mappings array. Word lists are spread over tables indexed by character code, with
 * .notdef wherever a list gives no name. allNames builds the tables once, psGlyphNameLines turns a
 * table into PostScript names, and psEncodingVector hands out the finished statements, which are
 * also built once. An entry number means the same set in both public lookups, apart from numbers
 * past the last table, which each of them treats in its own way.
 */
#include "postscript/PSEncodingVectors.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <string>

namespace {

// Codes 32 to 126 of the four code-page vectors.
constexpr std::string_view kAscii =
    "space exclam quotedbl numbersign dollar percent ampersand quotesingle parenleft parenright "
    "asterisk plus comma hyphen period slash zero one two three four five six seven eight nine "
    "colon semicolon less equal greater question at A B C D E F G H I J K L M N O P Q R S T U V "
    "W X Y Z bracketleft backslash bracketright asciicircum underscore grave a b c d e f g h i j "
    "k l m n o p q r s t u v w x y z braceleft bar braceright asciitilde";

// Codes 128 to 255 of code page 1252.
constexpr std::string_view kWestern =
    "Euro .notdef quotesinglbase florin quotedblbase ellipsis dagger daggerdbl circumflex "
    "perthousand Scaron guilsinglleft OE .notdef Zcaron .notdef "
    ".notdef quoteleft quoteright quotedblleft quotedblright bullet endash emdash tilde "
    "trademark scaron guilsinglright oe .notdef zcaron Ydieresis "
    "space exclamdown cent sterling currency yen brokenbar section dieresis copyright "
    "ordfeminine guillemotleft logicalnot hyphen registered macron "
    "degree plusminus twosuperior threesuperior acute mu paragraph periodcentered cedilla "
    "onesuperior ordmasculine guillemotright onequarter onehalf threequarters questiondown "
    "Agrave Aacute Acircumflex Atilde Adieresis Aring AE Ccedilla Egrave Eacute Ecircumflex "
    "Edieresis Igrave Iacute Icircumflex Idieresis "
    "Eth Ntilde Ograve Oacute Ocircumflex Otilde Odieresis multiply Oslash Ugrave Uacute "
    "Ucircumflex Udieresis Yacute Thorn germandbls "
    "agrave aacute acircumflex atilde adieresis aring ae ccedilla egrave eacute ecircumflex "
    "edieresis igrave iacute icircumflex idieresis "
    "eth ntilde ograve oacute ocircumflex otilde odieresis divide oslash ugrave uacute "
    "ucircumflex udieresis yacute thorn ydieresis";

// Codes 128 to 255 of code page 1250.
constexpr std::string_view kCentralEuropean =
    "Euro .notdef quotesinglbase .notdef quotedblbase ellipsis dagger daggerdbl .notdef "
    "perthousand Scaron guilsinglleft Sacute Tcaron Zcaron Zacute "
    ".notdef quoteleft quoteright quotedblleft quotedblright bullet endash emdash .notdef "
    "trademark scaron guilsinglright sacute tcaron zcaron zacute "
    "space caron breve Lslash currency Aogonek brokenbar section dieresis copyright Scedilla "
    "guillemotleft logicalnot softhyphen registered Zdotaccent "
    "degree plusminus ogonek lslash acute mu paragraph periodcentered cedilla aogonek scedilla "
    "guillemotright Lcaron hungarumlaut lcaron zdotaccent "
    "Racute Aacute Acircumflex Abreve Adieresis Lacute Cacute Ccedilla Ccaron Eacute Eogonek "
    "Edieresis Ecaron Iacute Icircumflex Dcaron "
    "Dcroat Nacute Ncaron Oacute Ocircumflex Ohungarumlaut Odieresis multiply Rcaron Uring "
    "Uacute Uhungarumlaut Udieresis Yacute Tcommaaccent germandbls "
    "racute aacute acircumflex abreve adieresis lacute cacute ccedilla ccaron eacute eogonek "
    "edieresis ecaron iacute icircumflex dcaron "
    "dcroat nacute ncaron oacute ocircumflex ohungarumlaut odieresis divide rcaron uring "
    "uacute uhungarumlaut udieresis yacute tcommaaccent dotaccent";

// Codes 128 to 255 of code page 1257.
constexpr std::string_view kBaltic =
    "Euro .notdef quotesinglbase .notdef quotedblbase ellipsis dagger daggerdbl .notdef "
    "perthousand .notdef guilsinglleft .notdef dieresis caron cedilla "
    ".notdef quoteleft quoteright quotedblleft quotedblright bullet endash emdash .notdef "
    "trademark .notdef guilsinglright .notdef macron ogonek .notdef "
    "space .notdef cent sterling currency .notdef brokenbar section Oslash copyright "
    "Rcommaaccent guillemotleft logicalnot softhyphen registered AE "
    "degree plusminus twosuperior threesuperior acute mu paragraph periodcentered oslash "
    "onesuperior rcommaaccent guillemotright onequarter onehalf threequarters ae "
    "Aogonek Iogonek Amacron Cacute Adieresis Aring Eogonek Emacron Ccaron Eacute Zacute "
    "Edotaccent Gcommaaccent Kcommaaccent Imacron Lcommaaccent "
    "Scaron Nacute Ncommaaccent Oacute Omacron Otilde Odieresis multiply Uogonek Lslash Sacute "
    "Umacron Udieresis Zdotaccent Zcaron germandbls "
    "aogonek iogonek amacron cacute adieresis aring eogonek emacron ccaron eacute zacute "
    "edotaccent gcommaaccent kcommaaccent imacron lcommaaccent "
    "scaron nacute ncommaaccent oacute omacron otilde odieresis divide uogonek lslash sacute "
    "umacron udieresis zdotaccent zcaron dotaccent";

// Codes 32 to 126 of the symbol set.
constexpr std::string_view kSymbolLow =
    "space exclam universal numbersign existential percent ampersand suchthat parenleft "
    "parenright asteriskmath plus comma minus period slash "
    "zero one two three four five six seven eight nine colon semicolon less equal greater "
    "question "
    "congruent Alpha Beta Chi Delta Epsilon Phi Gamma Eta Iota theta1 Kappa Lambda Mu Nu "
    "Omicron "
    "Pi Theta Rho Sigma Tau Upsilon sigma1 Omega Xi Psi Zeta bracketleft therefore "
    "bracketright perpendicular underscore "
    "radicalex alpha beta chi delta epsilon phi gamma eta iota phi1 kappa lambda mu nu omicron "
    "pi theta rho sigma tau upsilon omega1 omega xi psi zeta braceleft bar braceright similar";

// Codes 161 to 254 of the symbol set.
constexpr std::string_view kSymbolHigh =
    "Upsilon1 minute lessequal fraction infinity florin club diamond heart spade arrowboth "
    "arrowleft arrowup arrowright arrowdown degree "
    "plusminus second greaterequal multiply proportional partialdiff bullet divide notequal "
    "equivalence approxequal ellipsis arrowvertex arrowhorizex carriagereturn aleph "
    "Ifraktur Rfraktur weierstrass circlemultiply circleplus emptyset intersection union "
    "propersuperset reflexsuperset notsubset propersubset reflexsubset element notelement "
    "angle "
    "gradient registerserif copyrightserif trademarkserif product radical dotmath logicalnot "
    "logicaland logicalor arrowdblboth arrowdblleft arrowdblup arrowdblright arrowdbldown "
    "lozenge "
    "angleleft registersans copyrightsans trademarksans summation parenlefttp parenleftex "
    "parenleftbt bracketlefttp bracketleftex bracketleftbt bracelefttp braceleftmid "
    "braceleftbt braceex apple "
    "angleright integral integraltp integralex integralbt parenrighttp parenrightex "
    "parenrightbt bracketrighttp bracketrightex bracketrightbt bracerighttp bracerightmid "
    "bracerightbt";

using Names = PSGlyphNames;

// The names of the list from the code on.
void place(Names& names, std::uint16_t from, std::string_view list) {
    std::istringstream words{std::string(list)};
    // Each word takes the next code, so a word left out or added in a list moves the names after
    // it by one. From 32 on, the 17th word, "zero", lands on 48, the code of the digit 0. Words
    // that would pass code 255 are dropped.
    for (std::string word; words >> word && from < 256; ++from) {
        names[from] = word;
    }
}

Names codePage(std::string_view high) {
    Names names;
    // Filled first because the lists leave holes: code 127 lies between the two lists and gets its
    // name only from here.
    names.fill(".notdef");
    place(names, 32, kAscii);
    place(names, 128, high);
    return names;
}

// Code page 1254: the Western names with its Turkish letters.
Names turkish() {
    Names names = codePage(kWestern);
    // In the Western list 142 and 158 are Zcaron and zcaron, which this code page lacks; 143 and
    // 157 are already .notdef there.
    for (const std::uint16_t code : {142, 143, 157, 158}) {
        names[code] = ".notdef";
    }
    names[173] = "softhyphen";
    names[175] = "overscore";
    // The six letters from here on replace Eth, Yacute, Thorn, eth, yacute and thorn, in that
    // order. The other accented letters stay as the Western list has them.
    names[208] = "Gbreve";
    names[221] = "Idotaccent";
    names[222] = "Scedilla";
    names[240] = "gbreve";
    names[253] = "dotlessi";
    names[254] = "scedilla";
    return names;
}

Names symbol() {
    Names names;
    // The two lists cover 32 to 126 and 161 to 254, so codes 0 to 31, 127 to 160 and 255 keep this
    // name.
    names.fill(".notdef");
    place(names, 32, kSymbolLow);
    place(names, 161, kSymbolHigh);
    return names;
}

const std::array<Names, 5>& allNames() {
    // The position in this array is the entry number that vectorText and psEncodingGlyphNames
    // index with, so the order must agree with the kPSEncoding constants, with the symbol set at
    // 4. The array is built on the first call and lives until the program ends, which keeps the
    // references handed out valid.
    static const std::array<Names, 5> names = {codePage(kWestern), codePage(kCentralEuropean),
                                               turkish(), codePage(kBaltic), symbol()};
    return names;
}

std::string vectorText(std::uint16_t entry) {
    // Gives a statement such as "mappings 4 [/.notdef ... ] put ", where put stores the new array
    // at that index. The closing space keeps it apart from whatever follows. The entry is not
    // clamped here, so it must be below 5.
    return "mappings " + std::to_string(entry) + " [" + psGlyphNameLines(allNames()[entry]) +
           "] put ";
}

} // namespace

const PSGlyphNames& psEncodingGlyphNames(std::uint16_t entry) {
    // An entry past the end is cut to the last table, so 5 and above give the symbol names instead
    // of reading outside the array.
    return allNames()[std::min<std::size_t>(entry, allNames().size() - 1)];
}

std::string psGlyphNameLines(const PSGlyphNames& names) {
    std::string text;
    for (std::size_t code = 0; code < names.size(); ++code) {
        // A line break goes before every 16th name except the first, so none stands at the start
        // or the end: 256 names make 16 lines with 15 breaks.
        if (code > 0 && code % 16 == 0) {
            text += "\r\n";
        }
        // The slash marks a literal name in PostScript and also ends the name before it, so no
        // space is needed between them.
        text += '/';
        text += names[code];
    }
    return text;
}

std::string_view psEncodingVector(std::uint16_t entry) {
    // The texts are static because the result is only a view into them; it stays valid after the
    // call and needs no release. Their order is again the entry number.
    static const std::array<std::string, kPSEncodingVectorCount> vectors = {
        vectorText(kPSEncodingWestern),
        vectorText(kPSEncodingCentralEuropean),
        vectorText(kPSEncodingTurkish),
        vectorText(kPSEncodingBaltic),
        vectorText(4),
        "mappings 5 [] put ",
    };
    // Entry 5 stores an empty array and has no glyph names of its own, whereas a number past the
    // list gives an empty view, so the caller has nothing to write.
    return entry < vectors.size() ? std::string_view(vectors[entry]) : std::string_view();
}
