#include "postscript/PSType42ProcSet.h"

namespace {

// Defines the Type 42 download vocabulary in the current dictionary. A subfont is built as
// "n s initFont", a font dictionary whose CharStrings start with every /Gk on glyph 0 and get
// the subfont's pairs from the operand stack, the sfnts array defined before it, and
// "/Fnnnsss /DDLnnnsss t42mF". The matrix that turns the copy has a name of its own: the
// Type 3 set keeps its own matrix under the shorter name.
constexpr std::string_view kProcSet = "/T42fM [1 0 0 -1 0 0] def\r\n"
                                      "/t42num { dup 1000 lt { 1000 add 7 string cvs 1 3 "
                                      "getinterval } { 11 string cvs } ifelse } bind def\r\n"
                                      "/t42cat { 1 index length 1 index length add string\r\n"
                                      " dup 0 4 index putinterval dup 3 index length 3 index "
                                      "putinterval 3 1 roll pop pop } bind def\r\n"
                                      "/initFont { /t42subfontid exch def /t42fontid exch def\r\n"
                                      " /t42newfontname (DDL) t42fontid t42num t42cat "
                                      "t42subfontid t42num t42cat cvn def } bind def\r\n"
                                      "/t42mF { findfont dup length dict begin { 1 index /FID ne "
                                      "{ def } { pop pop } ifelse } forall\r\n"
                                      " currentdict end 1 index exch definefont T42fM makefont "
                                      "def } bind def\r\n"
                                      "/T42DCS 257 dict dup begin /.notdef 0 def\r\n"
                                      " 0 1 255 { 3 string cvs (G) exch t42cat cvn 0 def } for "
                                      "end def\r\n"
                                      "/T42Enc [ 0 1 255 { 3 string cvs (G) exch t42cat cvn } for "
                                      "] def\r\n"
                                      "/Type42Encoding { /Encoding T42Enc def } bind def\r\n"
                                      "/Type42DictBegin { /PaintType 0 def /FontType 42 def\r\n"
                                      " /FontMatrix [1 0 0 1 0 0] def /FontBBox [0 0 0 0] def "
                                      "/sfnts } bind def\r\n"
                                      "/t42CSB { /CharStrings 266 dict def T42DCS { CharStrings "
                                      "3 1 roll put } forall } bind def\r\n"
                                      "/t42BBC { /T42NumChars exch def } bind def\r\n"
                                      "/t42EBC { T42NumChars { CharStrings 3 1 roll put } repeat "
                                      "} bind def\r\n";

} // namespace

std::string_view psType42ProcSet() {
    return kProcSet;
}
