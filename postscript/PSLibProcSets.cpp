/*
 * Holds three PostScript texts as literals and serves them, with their line ends converted, as
 * views that stay valid for the rest of the program. The first call of psLibProcSetEntry or
 * psLibErrorHandlerBody builds the one ProcSetTexts object, which passes each literal through
 * psLibWithCrLf and then points the table's entries at the results; later calls only read it. The
 * two set bodies are not complete programs: they expect their name as a literal on the operand
 * stack, whereas the error handler runs as it stands.
 */
#include "postscript/PSLibProcSets.h"

#include <array>
#include <string>

namespace {

// The standard set: the drawing vocabulary of the writer's one- and two-letter calls. Written
// after "/QX_Standard_Proc ", it defines the set's dictionary under that name. Text over a
// transparent pattern is filled through its character path, but in a bitmap font (type 3)
// the glyphs are image masks without a path: they are shown with the pattern as the colour.
// roplist gives each ROP painted through imagemask the Decode array that marks the bits it
// paints; the writer's 1-bit images have 0 black, so 136 (source and destination) marks the 0
// bits, the source's black, and leaves the page under the white ones.
constexpr std::string_view kStandardProcSet = R"PS(200 dict dup begin
/bd { bind def } bind def
/TYPE_NULL 0 def /TYPE_COLOR_GRAY 1 def /TYPE_COLOR_RGB 2 def /TYPE_PATTERN 3 def
/COLOR_GRAY_O 1 def /COLOR_R_O 2 def /COLOR_G_O 3 def /COLOR_B_O 4 def /PATTERN_ID 5 def
/BRUSH_TYPE 10 def /PEN_TYPE 20 def
/BRUSH_GRAY 11 def /BRUSH_R 12 def /BRUSH_G 13 def /BRUSH_B 14 def /BRUSH_PAT 15 def
/PEN_GRAY 21 def /PEN_R 22 def /PEN_G 23 def /PEN_B 24 def /PEN_PAT 25 def
/xlattr 64 array def 0 1 63 { xlattr exch 0 put } for
/roplist << 34 [1 0] 136 [0 1] 184 [0 1] 186 [1 0] 226 [1 0] >> def
/mappings 10 array def
/TYPE 0 def
/pseudoBold 0 def /patbuf null def /pattranscreated false def
/AF /initmatrix load def
/AS /showpage load def
/sysrestore /restore load def
/bboxhc { BBOXL BBOXR add 2 div } bd
/bboxvc { BBOXT BBOXB add 2 div } bd
/bboxhr { BBOXR BBOXL sub 2 div } bd
/bboxvr { BBOXB BBOXT sub 2 div } bd
/elrx { ELLIPSEDX 2 div } bd
/elry { ELLIPSEDY 2 div } bd
/a { /ARCDIR exch def } bd
/b { /BBOXB exch def /BBOXR exch def /BBOXT exch def /BBOXL exch def } bd
/c { /NUMPTS exch def } bd
/d { /ELLIPSEDY exch def /ELLIPSEDX exch def } bd
/e { /CLIPREGION exch def } bd
/g { /DESTHEIGHT exch def /DESTWIDTH exch def } bd
/h { /COLORMAPPING exch def } bd
/i { /COLORDEPTH exch def } bd
/j { /SRCWIDTH exch def } bd
/k { /SRCHEIGHT exch def } bd
/m { /TRANSPARENTPATTERN exch def } bd
/l { EXECDATA } bd
/T { /FILLMODE exch def } bd
/U { /CLIPMODE exch def } bd
/Z { /TRANSPARENCY exch def } bd
/R3 { /ROPCODE exch def } bd
/AQ { /DECODER exch def /COMPMODE exch def /BLOCKHEIGHT exch def /STARTLINE exch def } bd
/AN { AQ } bd
/checkropmask { COLORDEPTH 1 eq roplist ROPCODE known and
 { roplist ROPCODE get true } { false } ifelse } bd
/setrgbgray { 3 copy 2 index eq 3 1 roll eq and { pop pop setgray } { setrgbcolor } ifelse } bd
/attr { xlattr exch get } bd
/pssetfill { /pfi exch def pfi attr
 dup TYPE_COLOR_RGB eq { pop pfi COLOR_R_O add attr pfi COLOR_G_O add attr
  pfi COLOR_B_O add attr setrgbgray } {
 dup TYPE_COLOR_GRAY eq { pop pfi COLOR_GRAY_O add attr .0001 sub setgray } {
 TYPE_PATTERN eq { TRANSPARENCY 1 eq TRANSPARENTPATTERN 1 eq and
  { pattranscreated not { patdict /mkTRANSPAT true put patdict patmatrix makepattern
    /pattrans exch def /pattranscreated true def } if pattrans } { patbuf } ifelse
  setpattern } if } ifelse } ifelse } bd
/psisfill { dup attr TYPE_NULL ne { pssetfill true } { pop false } ifelse } bd
/tokread { currentfile token not { stop } if } bd
/angfrvec { 2 copy 0 eq exch 0 eq and { pop pop 0 } { exch atan } ifelse } bd
/arcparams { bboxvc exch sub exch bboxhc sub exch angfrvec 3 1 roll
 bboxvc exch sub exch bboxhc sub exch angfrvec exch bboxhr dup bboxvr } bd
/EllipticPath { matrix currentmatrix /elmtx exch def translate
 exch dup 0 eq { pop pop 100000000 } { div } ifelse 1 exch scale
 0 0 3 -1 roll 5 -2 roll 360 exch sub exch 360 exch sub exch
 ARCDIR 0 eq { arc } { arcn } ifelse elmtx setmatrix } bd
/imgsource { currentfile DECODER 1 eq { /ASCIIHexDecode filter } if
 DECODER 2 eq { /ASCII85Decode filter } if
 dup /imgdec exch def
 COMPMODE 1 eq { /RunLengthDecode filter } if COMPMODE 2 eq { << >> /DCTDecode filter } if } bd
/imgflush { dup currentfile ne { dup flushfile } if pop
 imgdec currentfile ne { imgdec flushfile } if } bd
/doimage { pop gsave { currentpoint } stopped { 0 0 } if translate
 SRCWIDTH SRCHEIGHT scale DESTWIDTH SRCWIDTH div DESTHEIGHT SRCHEIGHT div scale
 imgsource /imgsrc exch def
 << /DataSource imgsrc /ImageType 1 /Width SRCWIDTH /Height BLOCKHEIGHT
  /ImageMatrix [SRCWIDTH 0 0 SRCHEIGHT 0 STARTLINE neg] /BitsPerComponent COLORDEPTH
  /Decode checkropmask not { IMGDECODE } if >>
 checkropmask { pop BRUSH_TYPE psisfill pop imagemask } { IMGSPACE setcolorspace image } ifelse
 imgsrc imgflush grestore } bd
/dopattern { /DATALENGTH exch def imgsource /imgsrc exch def
 imgsrc DATALENGTH 1 max 65535 min string readstring pop imgsrc imgflush
 /patstr exch def
 /patdict << /PaintType 1 /PatternType 1 /TilingType 1 /BBox [0 0 SRCWIDTH SRCHEIGHT]
  /XStep SRCWIDTH /YStep SRCHEIGHT /mkTRANSPAT false /PatSpace IMGSPACE /PatDepth COLORDEPTH
  /ImageDict << /DataSource patstr /ImageType 1 /Width SRCWIDTH /Height SRCHEIGHT
   /ImageMatrix [1 0 0 1 0 0] /BitsPerComponent COLORDEPTH /Decode IMGDECODE >>
  /PaintProc { begin PatDepth 1 eq
   { mkTRANSPAT not { 1 setgray 0 0 XStep YStep rectfill } if 0 setgray
     ImageDict imagemask }
   { PatSpace setcolorspace ImageDict image } ifelse end } >> def
 /patmatrix [DESTWIDTH SRCWIDTH div 0 0 DESTHEIGHT SRCHEIGHT div 0 0] def
 /pattranscreated false def
 patdict patmatrix makepattern dup /patbuf exch def } bd
/O { newpath /MOVE 1 def } bd
/N { closepath /MOVE 1 def } bd
/Q { MOVE 1 eq { moveto PEN_TYPE attr TYPE_NULL eq { /MOVE 0 def } if } { lineto } ifelse } bd
/M { NUMPTS { tokread tokread lineto } repeat } bd
/BZ { 1 3 NUMPTS { pop 6 { tokread } repeat curveto } for } bd
/dofill { FILLMODE 1 eq { eofill } { fill } ifelse } bd
/P { ROPCODE 170 ne {
  PEN_TYPE attr TYPE_NULL ne
  { BRUSH_TYPE attr TYPE_NULL ne { gsave BRUSH_TYPE pssetfill dofill grestore } if
    PEN_TYPE pssetfill stroke }
  { BRUSH_TYPE psisfill { dofill } { newpath } ifelse } ifelse }
 { newpath } ifelse /MOVE 1 def } bd
/PW { PEN_TYPE attr TYPE_NULL ne { gsave fill grestore stroke } { fill } ifelse } bd
/BP { moveto 1 index 0 rlineto 0 exch rlineto neg 0 rlineto closepath } bd
/B { BP P } bd
/CB { initclip newpath BP clip newpath } bd
/Y { initclip } bd
/AG { initclip CLIPMODE 0 eq { eoclip } { clip } ifelse newpath } bd
/A { arcparams bboxhc bboxvc EllipticPath } bd
/C { A closepath } bd
/AA { bboxhc bboxvc moveto arcparams bboxhc bboxvc EllipticPath closepath } bd
/D { ARCDIR 0 eq { /ARCDIR 1 def } if BBOXR bboxvc moveto
 0 360 bboxhr bboxhr bboxvr bboxhc bboxvc EllipticPath closepath } bd
/rrcorner { 4 2 roll matrix currentmatrix 5 1 roll translate 1 elry elrx div scale
 0 0 elrx 5 -2 roll arc setmatrix } bd
/AB { elrx 0 eq elry 0 eq or
 { BBOXR BBOXL sub BBOXB BBOXT sub BBOXL BBOXT BP }
 { BBOXL BBOXT elry add moveto
   BBOXL elrx add BBOXT elry add 180 270 rrcorner
   BBOXR elrx sub BBOXT elry add 270 360 rrcorner
   BBOXR elrx sub BBOXB elry sub 0 90 rrcorner
   BBOXL elrx add BBOXB elry sub 90 180 rrcorner closepath } ifelse } bd
/S { newpath tokread tokread /scy exch def /scx exch def tokread
 { tokread scx add /scx exch def tokread /scl exch def
   scx scy moveto scl 0 rlineto 0 1 rlineto scl neg 0 rlineto closepath P
   /scx scx scl add def } repeat } bd
/V { setlinewidth } bd
/W { 0 setdash } bd
/AH { setlinecap } bd
/AI { dup 0 lt { pop 0 } if dup 2 gt { pop 2 } if setlinejoin } bd
/AJ { setmiterlimit } bd
/AC { scale } bd
/AD { rotate } bd
/AE { translate } bd
/E { xlattr BRUSH_TYPE TYPE_NULL put } bd
/F { 255 div xlattr BRUSH_GRAY 3 -1 roll put xlattr BRUSH_TYPE TYPE_COLOR_GRAY put } bd
/G { xlattr BRUSH_PAT 3 -1 roll put xlattr BRUSH_TYPE TYPE_PATTERN put } bd
/H { 255 div xlattr BRUSH_B 3 -1 roll put 255 div xlattr BRUSH_G 3 -1 roll put
 255 div xlattr BRUSH_R 3 -1 roll put xlattr BRUSH_TYPE TYPE_COLOR_RGB put } bd
/I { xlattr PEN_TYPE TYPE_NULL put } bd
/J { 255 div xlattr PEN_GRAY 3 -1 roll put xlattr PEN_TYPE TYPE_COLOR_GRAY put } bd
/K { xlattr PEN_PAT 3 -1 roll put xlattr PEN_TYPE TYPE_PATTERN put } bd
/L { 255 div xlattr PEN_B 3 -1 roll put 255 div xlattr PEN_G 3 -1 roll put
 255 div xlattr PEN_R 3 -1 roll put xlattr PEN_TYPE TYPE_COLOR_RGB put } bd
/AK { 0 eq { /IMGSPACE /DeviceGray def /IMGDECODE [0 1] def }
 { /IMGSPACE /DeviceRGB def /IMGDECODE [0 1 0 1 0 1] def } ifelse IMGSPACE setcolorspace } bd
/AL { /PALDATA exch def /PALDEPTH exch def 0 eq
 { /IMGSPACE [/Indexed /DeviceGray PALDATA length 1 sub 0 max PALDATA] def }
 { /IMGSPACE [/Indexed /DeviceRGB PALDATA length 3 idiv 1 sub 0 max PALDATA] def } ifelse
 /IMGDECODE [0 IMGSPACE 2 get] def IMGSPACE setcolorspace } bd
/AP { /ImageVMSave save def /EXECDATA /doimage load def } bd
/AM { /EXECDATA /dopattern load def } bd
/AR { ImageVMSave restore } bd
/AO { } bd
/sB { /instr exch def currentpoint /cpy exch def /cpx exch def instr show
 0 1 pseudoBold { /offset exch def cpx offset add cpy moveto instr show
  cpx cpy offset add moveto instr show
  cpx pseudoBold offset sub add cpy offset add moveto instr show } for } bd
/ssB { sB } bd
/boldwith { /showop exch def /widtharray exch def /instr exch def
 currentpoint /cpy exch def /cpx exch def instr widtharray showop
 0 1 pseudoBold { /offset exch def cpx offset add cpy moveto instr widtharray showop
  cpx cpy offset add moveto instr widtharray showop
  cpx pseudoBold offset sub add cpy offset add moveto instr widtharray showop } for } bd
/xsB { /xshow load boldwith } bd
/ysB { /yshow load boldwith } bd
/xysB { /xyshow load boldwith } bd
/DrawChars { 0 1 2 index length 1 sub { /charindex exch def
  dup charindex 1 getinterval currentpoint 3 -1 roll false charpath fill moveto
  charindex getdisplace rmoveto } for pop } bd
/patterntext { BRUSH_TYPE attr TYPE_PATTERN eq TRANSPARENCY 1 eq and } bd
/SH { 0 ne exch patterntext
 { currentfont /FontType get 3 eq { BRUSH_TYPE pssetfill exch { ssB } { show } ifelse }
   { currentpoint 3 -1 roll true charpath BRUSH_TYPE pssetfill fill moveto pop } ifelse }
 { exch { ssB } { show } ifelse } ifelse } bd
/textwith { /getdisplace exch def /showbold exch def /showop exch def
 0 ne 3 1 roll patterntext
 { BRUSH_TYPE pssetfill currentfont /FontType get 3 eq
   { 3 -1 roll { showbold } { showop } ifelse } { /widtharray exch def DrawChars pop } ifelse }
 { 3 -1 roll { showbold } { showop } ifelse } ifelse } bd
/XS { /xshow load /xsB load { widtharray exch get 0 } textwith } bd
/YS { /yshow load /ysB load { 0 exch widtharray exch get } textwith } bd
/XYS { /xyshow load /xysB load
 { 2 mul dup widtharray exch get exch 1 add widtharray exch get } textwith } bd
/SF { findfont dup /FontType get 3 eq { exch pop exch makefont }
 { exch matrix rotate 3 -1 roll exch matrix concatmatrix makefont } ifelse setfont } bd
/splitstr { dup length 3 sub dup 0 lt { pop 0 } if 2 copy 0 exch getinterval cvn
 3 1 roll dup 2 index length exch sub getinterval cvi } bd
/dict2readwrite { dup length 1 add dict exch { 1 index /FID eq { pop pop } { 2 index 3 1 roll put }
 ifelse } forall } bd
/DF { dup type /stringtype eq { dup cvn dup where { pop exch pop }
 { exch splitstr dup 0 ge 1 index mappings length lt and { mappings exch get } { pop null } ifelse
   dup type /arraytype eq { dup length 0 gt } { false } ifelse
   { exch findfont dict2readwrite dup /Encoding 4 -1 roll put 1 index exch definefont pop }
   { pop 1 index exch findfont definefont pop } ifelse
   dup dup def } ifelse } if SF } bd
/sysinitmatrix /initmatrix load def
/initmatrix { sysinitmatrix currentpagedevice /PageSize get aload pop 2 copy gt
 { pop [0 1 -1 0 6 -1 roll 0] concat } { pop pop } ifelse } bd
/restore { dup /pp_save where { /pp_save get eq } { pop false } ifelse
 { xlattr { dup type dup /integertype ne exch /realtype ne and { pop 0 } if } forall
   65 -1 roll sysrestore xlattr astore pop } { sysrestore } ifelse } bd
0 1 63 { xlattr exch 0 put } for
0 0 0 0 b 0 0 d 0 c 8 i 0 j 0 k 0 0 g 1 T 1 U 0 AK [] W 0 V E 0 0 0 L 0 e 0 h 1 a 0 Z 0 m
204 R3 /MOVE 1 def
end def
)PS";

// The Windows-compatible set: the vocabulary application PostScript of that driver family
// expects. The writer only downloads and opens it.
constexpr std::string_view kWin35ProcSet = R"PS(94 dict def MS_Win35_Proc begin
/bd { bind def } bind def /ed { exch def } bd /ld { load def } bd
/in { 72 mul } bd
/tr /translate ld /gs /gsave ld /gr /grestore ld /rmt /rmoveto ld /rlt /rlineto ld
/rct /rcurveto ld /st /stroke ld /n /newpath ld /sm /setmatrix ld /cm /currentmatrix ld
/cp /closepath ld
/lj /setlinejoin ld /lc /setlinecap ld /ml /setmiterlimit ld /sl /setlinewidth ld
/ARC /arcn ld
/TR { 65536 div } bd
/scignore false def
/sc { scignore { pop pop pop } { 2 index 2 index eq 2 index 2 index eq and
 { pop pop 255 div setgray } { 3 { 255 div 3 1 roll } repeat setrgbcolor } ifelse } ifelse } bd
/fC { /bB ed /bG ed /bR ed } bd /hC { /hB ed /hG ed /hR ed } bd /pC { /pB ed /pG ed /pR ed } bd
/FC { bR bG bB sc } bd /HC { hR hG hB sc } bd /PC { pR pG pB sc } bd
/bR 0 def /bG 0 def /bB 0 def /hR 0 def /hG 0 def /hB 0 def /pR 0 def /pG 0 def /pB 0 def
/sM matrix def /mxF matrix def /mxE matrix def /mxUE matrix def /mxUF matrix def
/PenW 1 def /iPen 5 def /fBE false def /fPP false def
/iDevRes 72 0 matrix defaultmatrix dtransform dup mul exch dup mul add sqrt def
/SS { fPP { /SV save def } { gsave } ifelse } bd
/RS { fPP { SV restore } { grestore } ifelse } bd
/EJ { gsave showpage grestore } bd
/#C { userdict begin /#copies ed end } bd
/FEbuf 2 string def /FEglyph (G  ) def
/FE { 1 exch { FEglyph 1 (  ) putinterval dup 16 FEbuf cvrs FEglyph 1 3 -1 roll putinterval
 1 index exch FEglyph cvn put } for pop } bd
/SM { /iRes ed /cyP ed /cxPg ed /cyM ed /cxM ed /ang ed /flg ed 72 100 div dup scale
 ang 90 eq { flg 0 eq { cxM cyM translate -90 rotate -1 1 scale }
  { cxM cxPg add cyM translate 90 rotate } ifelse } {
 ang 0 ne { flg 0 ne { cxM cyP cyM sub translate -90 rotate }
  { cxM cxPg add cyP cyM sub translate -90 rotate 1 -1 scale } ifelse } {
 flg 0 ne { cxM cxPg add cyP cyM sub translate 180 rotate }
  { cxM cyP cyM sub translate 1 -1 scale } ifelse } ifelse } ifelse
 100 iRes div dup scale 0 0 transform .25 add round .25 sub exch .25 add round .25 sub exch
 itransform translate } bd
/SJ { 1 index 0 eq { pop pop /fBE false def }
 { 1 index /Break ed div /dxBreak ed /fBE true def } ifelse } bd
end
)PS";

// Keeps its state in a dictionary of its own, $xioerr, and replaces handleerror in errordict. It
// first ejects the page in progress, then prints the report; stopped catches a failure inside the
// report, so end still closes the dictionary. nl starts a new page once y0 falls below 72: with
// lead 12 the lines run 700, 688 and so on down to 76, which is 53 to a page. report starts at 712
// because its first nl subtracts 12. vmstatus leaves the maximum on top, then the bytes used, then
// the save level, hence the order of the prt calls.
constexpr std::string_view kErrorHandler = R"PS(userdict /$xioerr 40 dict put
$xioerr begin
/x0 72 def /y0 700 def /lead 12 def /indent 0 def
/nl { /y0 y0 lead sub def y0 72 lt { showpage /y0 700 def } if x0 indent add y0 moveto } bind def
/buf 256 string def
/prt { dup type /stringtype ne { buf cvs } if show } bind def
/prtel { dup type /dicttype eq { length prt ( elements) prt } { prt } ifelse } bind def
/list { /indent 12 def { nl prtel } forall /indent 0 def } bind def
/report { initgraphics /Times-Roman findfont 10 scalefont setfont
 /y0 700 lead add def nl
 (ERROR: ) prt $error /errorname get prt nl
 (OFFENDING COMMAND: ) prt $error /command get prt nl
 (VIRTUAL MEMORY:  ) prt currentglobal { (global:  ) } { (local:  ) } ifelse prt
 vmstatus prt ( maximum  ) prt prt ( used  ) prt prt ( savelevels) prt nl
 (OPERATOR STACK :  ) prt $error /ostack known { $error /ostack get } { [] } ifelse
 dup length prt ( elements) prt list nl
 (EXECUTION STACK :  ) prt $error /estack known { $error /estack get } { [] } ifelse
 dup length prt ( elements) prt list nl
 (DICTIONARY STACK :  ) prt $error /dstack known { $error /dstack get } { [] } ifelse
 dup length prt ( elements) prt list showpage } bind def
end
errordict /handleerror { $error /errorname get /timeout ne
 { $xioerr begin { showpage report } stopped pop end } if } bind put
)PS";

// The entries are views into the strings declared before them. Members are initialised in order of
// declaration, so entries has to stay last: moved up, it would take views of strings not yet
// built. Copying or moving an object of this type would leave the new entries pointing into the
// old object's strings, so texts() must go on handing out a reference to a single one.
struct ProcSetTexts {
    // The body opens a dictionary above the name already on the stack, and its last def joins the
    // two. Colours live in xlattr, with the brush slots based at 10 and the pen slots at 20, so
    // pssetfill serves both by adding the same offsets. For example 255 0 0 H stores 1, 0 and 0 in
    // slots 12 to 14 and type 2 in slot 10; pssetfill called with 10 then reads 10 + 2, 10 + 3 and
    // 10 + 4 and sets that colour. A new attribute has to keep this spacing.
    std::string standard = psLibWithCrLf(kStandardProcSet);
    // This body spells MS_Win35_Proc itself: 94 dict def completes the definition at once and the
    // next words open the dictionary by name, so the name there and the one in entries must change
    // together. Its final end closes the dictionary again, and the set is not in force until
    // psLibBeginProcSet opens it. In sc three equal components go to setgray, so 51 51 51 gives
    // 0.2 setgray; unequal ones are each divided by 255 and go to setrgbcolor.
    std::string win35 = psLibWithCrLf(kWin35ProcSet);
    // No entry refers to this text, as it is a file resource and not a procset: it takes no name
    // from the stack, and psLibWriteJobHeader fetches it through psLibErrorHandlerBody.
    std::string errorHandler = psLibWithCrLf(kErrorHandler);
    // A row's place is its index: kPSLibStandardProcSet is 0 and kPSLibWin35ProcSet is 1, and the
    // same index picks the bit in the context's procset masks. A new row needs kPSLibProcSetCount
    // raised with it; a row too many does not compile, while a count too high leaves entries with
    // empty names. A third row would also collide with kPSLibResendStandardProcSet, whose value 2
    // is the first free index.
    std::array<ProcSetEntry, kPSLibProcSetCount> entries{{
        {"QX_Standard_Proc", "1.0", "0", standard},
        {"MS_Win35_Proc", "3", "1", win35},
    }};
};

const ProcSetTexts& texts() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // views. C++ guards this initialisation when several threads arrive at once, and being local
    // it does not depend on the order in which the globals of other files are built.
    static const ProcSetTexts instance;
    return instance;
}

} // namespace

const ProcSetEntry& psLibProcSetEntry(std::uint16_t index) {
    // at() throws std::out_of_range for an index of 2 or more. That includes
    // kPSLibResendStandardProcSet, so psLibDownloadProcSet turns that value into 0 before it asks;
    // psLibProcSetName and psLibBeginProcSet compare with the count first.
    return texts().entries.at(index);
}

std::string_view psLibErrorHandlerBody() {
    // The view covers the converted text, so its size includes the added CR bytes and can serve
    // directly as the byte count for psLibWriteBytes. It is not tied to a context.
    return texts().errorHandler;
}

// Walks the text once and puts a CR before each LF, so the 3 bytes of "a\nb" become the 4 of
// "a\r\nb". CR bytes in the input are copied like any other: a text that already has CR LF would
// come out with CR CR LF, so a text must pass through here just once. An empty text gives an empty
// string.
std::string psLibWithCrLf(std::string_view text) {
    std::string out;
    // The extra thirty-second allows for one line end in 32 bytes: 3200 bytes reserve 3300, enough
    // for 100 line ends. It only saves reallocation; a text with shorter lines makes the string
    // grow and comes out the same.
    out.reserve(text.size() + text.size() / 32);
    for (const char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}
