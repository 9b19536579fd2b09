/*
 * Supplies the PostScript text that builds bitmap fonts on the printer, and a table from Windows
 * character codes to Unicode. In the text, DefineNewFont must run first: it registers an empty
 * font and keeps its dictionary under a ddl name. AddImg or AddImgStd then reads one character's
 * rows from the job through T3DdlCh, and T3store puts the procedure in CharProcs and its name in
 * Encoding, both still writable after definefont. When text is shown, BuildChar goes from code to
 * name to procedure, and a name without a procedure falls back to the empty /.notdef.
 */
#include "postscript/PSType3ProcSet.h"

#include <string>

namespace {

// Defines the Type 3 download vocabulary in the current dictionary. A character's array
// [n code advance 0 x y w h s] is followed by its rows in hexadecimal, read at once with
// readhexstring, exactly as many bytes as the character has, so that the reader never reads
// past its data; its procedure paints them as an image mask of w x h with y growing down.
constexpr std::string_view kProcSet = R"PS(/T3FastDL 0 def
/StdWinLatin1Encoding [
/.notdef /.notdef /.notdef /.notdef /.notdef /.notdef /.notdef /.notdef /.notdef /.notdef

/.notdef /.notdef /.notdef /.notdef /.notdef /.notdef /.notdef /.notdef /.notdef /.notdef

/.notdef /.notdef /.notdef /.notdef /.notdef /.notdef /.notdef /.notdef /.notdef /.notdef

/.notdef /.notdef /space /exclam /quotedbl /numbersign /dollar /percent /ampersand /quotesingle

/parenleft /parenright /asterisk /plus /comma /hyphen /period /slash /zero /one /two /three

/four /five /six /seven /eight /nine /colon /semicolon /less /equal /greater /question /at /A /B

/C /D /E /F /G /H /I /J /K /L /M /N /O /P /Q /R /S /T /U /V /W /X /Y /Z /bracketleft /backslash

/bracketright /asciicircum /underscore /grave /a /b /c /d /e /f /g /h /i /j /k /l /m /n /o /p /q

/r /s /t /u /v /w /x /y /z /braceleft /bar /braceright /asciitilde /.notdef /Euro /.notdef

/quotesinglbase /florin /quotedblbase /ellipsis /dagger /daggerdbl /circumflex /perthousand

/Scaron /guilsinglleft /OE /.notdef /.notdef /.notdef /.notdef /quoteleft /quoteright

/quotedblleft /quotedblright /bullet /endash /emdash /tilde /trademark /scaron /guilsinglright

/oe /.notdef /.notdef /Ydieresis /.notdef /exclamdown /cent /sterling /currency /yen /brokenbar

/section /dieresis /copyright /ordfeminine /guillemotleft /logicalnot /hyphen /registered

/macron /degree /plusminus /twosuperior /threesuperior /acute /mu /paragraph /periodcentered

/cedilla /onesuperior /ordmasculine /guillemotright /onequarter /onehalf /threequarters

/questiondown /Agrave /Aacute /Acircumflex /Atilde /Adieresis /Aring /AE /Ccedilla /Egrave

/Eacute /Ecircumflex /Edieresis /Igrave /Iacute /Icircumflex /Idieresis /Eth /Ntilde /Ograve

/Oacute /Ocircumflex /Otilde /Odieresis /multiply /Oslash /Ugrave /Uacute /Ucircumflex

/Udieresis /Yacute /Thorn /germandbls /agrave /aacute /acircumflex /atilde /adieresis /aring /ae

/ccedilla /egrave /eacute /ecircumflex /edieresis /igrave /iacute /icircumflex /idieresis /eth

/ntilde /ograve /oacute /ocircumflex /otilde /odieresis /divide /oslash /ugrave /uacute

/ucircumflex /udieresis /yacute /thorn /ydieresis
] def
/fM [1 0 0 1 0 0] def
/t3mF { findfont dup length dict begin { 1 index /FID ne { def } { pop pop } ifelse } forall
 currentdict end 1 index exch definefont fM makefont def } bind def
/insertnum { dup 1000 lt { 1000 add 7 string cvs 1 3 getinterval } { 11 string cvs } ifelse } bind def
/catstr { 1 index length 1 index length add string dup 0 4 index putinterval
 dup 3 index length 4 -1 roll putinterval exch pop } bind def
/mkname { 3 1 roll insertnum catstr exch insertnum catstr cvn } bind def
/T3next { 1 index 0 get get exch dup 0 get 1 add 0 exch put } bind def
/T3img { 1 index 0 0 put [ 3 1 roll /T3next load /exec cvx ] cvx imagemask } bind def
/T3DdlCh { aload pop /T3cs exch def /T3ch exch def /T3cw exch def /T3cy exch def /T3cx exch def
 pop /T3adv exch def /T3code exch def /T3cn exch def
 /T3bytes T3cw 7 add 8 idiv T3ch mul def
 /T3strs [ T3bytes { dup 0 le { pop exit } if dup 1000 2 copy gt { exch } if pop
  dup string currentfile exch readhexstring pop 3 1 roll sub } loop ] def
 T3code (p) T3cn T3code mkname
 [ T3adv 0 T3cx T3cy T3cx T3cw add T3cy T3ch add 1 add /setcachedevice cvx
   T3bytes 0 gt { T3cw T3ch true [1 0 0 1 T3cx neg T3cy neg] [0] T3strs /T3img load /exec cvx } if
 ] cvx (ddl) T3cn T3cs mkname } bind def
/T3DdlChStd { T3DdlCh 3 -1 roll pop StdWinLatin1Encoding 3 index get 3 1 roll } bind def
/T3store { load dup /CharProcs get 3 index 4 -1 roll put /Encoding get 3 1 roll put } bind def
/AddImg { T3DdlCh T3store } bind def
/AddImgStd { T3DdlChStd T3store } bind def
/T3initFont { /T3size exch def /T3width exch def /T3s exch def /T3n exch def
 /T3dictname (ddl) T3n T3s mkname def /T3fontname (DDL) T3n T3s mkname def } bind def
/PSNewDict { T3dictname 10 dict dup begin
 /FontType 3 def /FontMatrix [1 T3width div 0 0 -1 T3size div 0 0] def /FontBBox [0 0 0 0] def
 /Encoding 256 array def 0 1 255 { Encoding exch /.notdef put } for
 /CharProcs 256 dict def CharProcs /.notdef {} put
 /BuildChar { exch begin Encoding exch get CharProcs exch 2 copy known not { pop /.notdef } if
  get exec end } bind def
 end def } bind def
/DefineNewFont { T3initFont PSNewDict T3fontname T3dictname load definefont pop } bind def
)PS";

// Indexed by the code, with 0 where there is no character. Codes 32 to 126 and 161 to 255 map to
// themselves, and 128 to 159 hold the exceptions: 128 gives 0x20AC, the euro sign, and 150 gives
// 0x2013. The empty places are those that StdWinLatin1Encoding above names /.notdef, so keep the
// two in step. At 173 the table has 0x00AD, while the encoding uses /hyphen, the name it also
// gives 45.
constexpr std::uint16_t kCodePage1252[256] = {
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0020, 0x0021, 0x0022, 0x0023,
    0x0024, 0x0025, 0x0026, 0x0027, 0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, 0x0038, 0x0039, 0x003A, 0x003B,
    0x003C, 0x003D, 0x003E, 0x003F, 0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F, 0x0050, 0x0051, 0x0052, 0x0053,
    0x0054, 0x0055, 0x0056, 0x0057, 0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, 0x0068, 0x0069, 0x006A, 0x006B,
    0x006C, 0x006D, 0x006E, 0x006F, 0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x0000, 0x20AC, 0x0000, 0x201A, 0x0192,
    0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x0000, 0x0000,
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A,
    0x0153, 0x0000, 0x0000, 0x0178, 0x0000, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3,
    0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB,
    0x00CC, 0x00CD, 0x00CE, 0x00CF, 0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF, 0x00E0, 0x00E1, 0x00E2, 0x00E3,
    0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB,
    0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

} // namespace

// Worked numbers for the text: insertnum pads below 1000 by adding 1000 and dropping the first
// digit, so font 12 and code 65 give /p012065. AddImgStd names the same character /A, from
// StdWinLatin1Encoding. A character 10 wide and 12 high takes (10 + 7) idiv 8 = 2 bytes a row, 24
// in all. T3DdlCh reads rows in strings of at most 1000 bytes, so 2500 bytes become 1000, 1000 and
// 500. T3img sets the shared counter back to 0 before each imagemask, or a repeat would start past
// the last string; with 0 bytes only setcachedevice runs.
std::string_view psType3ProcSet() {
    // Written above with LF alone; the job's lines end with CR LF.
    static const std::string text = [] {
        // Runs once, at the first call; later calls share the static result, which keeps the
        // returned view valid.
        std::string lines;
        for (const char c : kProcSet) {
            // std::string(1, c) gives the two branches a common type, which a bare char beside a
            // string literal would not have. A CR already in the text would come out doubled, so
            // the text above must keep LF alone.
            lines += c == '\n' ? "\r\n" : std::string(1, c);
        }
        return lines;
    }();
    return text;
}

// An eight-bit code cannot index outside the 256 entries, so no range check is needed. A result of
// 0 means no character: 129 and 160 both give it, while 65 gives 0x0041.
std::uint16_t codePage1252ToUnicode(std::uint8_t code) {
    return kCodePage1252[code];
}
