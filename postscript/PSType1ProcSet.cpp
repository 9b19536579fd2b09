#include "postscript/PSType1ProcSet.h"

#include <string>

#include "postscript/PSLibProcSets.h"

namespace {

// Defines the Type 1 download vocabulary in the current dictionary. DefineNewType1Font leaves
// an empty font dictionary of em units for the eexec text that follows it, which adds the
// private part and defines the font /DDLnnnsss; t1mF then makes /Fnnnsss, a copy turned for
// the page's y growing down. The copy shares the CharStrings dictionary, so the characters
// that batches add later reach it. Numbers of 1000 and more are named with all digits.
constexpr std::string_view kProcSet = R"PS(/GBufHex 2 string def
/GBufGlyph 3 string def
/fM [1 0 0 -1 0 0] def
/t1mF { findfont dup length 3 add dict begin { 1 index /FID ne { def } { pop pop } ifelse } forall
 currentdict end 1 index exch definefont fM makefont def } bind def
/GInitEncoding { 1 exch { 1 index exch GBufGlyph 0 (G0) putinterval
 dup 16 GBufHex cvrs GBufGlyph exch 3 1 index length sub exch putinterval
 GBufGlyph cvn put } for pop } bind def
/T1num { dup 1000 lt { 1000 add 11 string cvs 1 3 getinterval } { 11 string cvs } ifelse } bind def
/T1cat { exch dup length 2 index length add string dup dup 4 2 roll copy length 4 -1 roll
 putinterval } bind def
/T1InitFont { /t1n exch def /t1sub exch def /t1bbox {0 0 0 0} def
 /t1newfontname (DDL) t1n T1num T1cat t1sub T1num T1cat cvn def } bind def
/DefineNewType1Font { T1InitFont 1 exch div /t1scale exch def
 11 dict begin
 /FontName t1newfontname def
 /PaintType 0 def
 /FontType 1 def
 /FontMatrix [t1scale 0 0 t1scale 0 0] def
 /Encoding 256 array dup 0 255 GInitEncoding def
 /FontBBox t1bbox def
 currentdict end currentfile eexec } bind def
)PS";

} // namespace

std::string_view psType1ProcSet() {
    static const std::string text = psLibWithCrLf(kProcSet);
    return text;
}
