/*
 * Lists the font library's persistent classes in one constant table and hands it out as a view.
 * Each row ties a class id to the class name and to a function that creates such an object, so
 * that an object can be made from its id alone.
 */
#include "fonts/FontsClasses.h"

#include "fonts/GBitmapFont.h"
#include "fonts/GBitmapFontManager95.h"
#include "fonts/GBitmapGlyphCacheNode.h"
#include "fonts/GDeviceFontDescription.h"
#include "fonts/GDeviceFontList.h"
#include "fonts/GDeviceFontListComposite.h"
#include "fonts/GFontMetrics95.h"
#include "fonts/GGlyphCache.h"
#include "fonts/GGlyphCacheNode.h"
#include "fonts/GTTFont.h"
#include "fonts/GTTFontFile.h"
#include "fonts/GTTFontFile95.h"
#include "fonts/GTTTableCache.h"
#include "fonts/GTextEscapements.h"
#include "fonts/GTextString.h"

namespace {
// The id, the name and the creator of a row must all come from the same class, or an id would
// produce an object of another class. Font handles and their bodies are separate classes with
// separate rows, as with GBitmapFont (857) and GBitmapFontImp (858).
const KitClassRow rows[] = {
    {GTextString::kClassId, "GTextString", createPersistent<GTextString>},
    {GTextEscapements::kClassId, "GTextEscapements", createPersistent<GTextEscapements>},
    {GTTFont::kClassId, "GTTFont", createPersistent<GTTFont>},
    {GTTFontImp::kClassId, "GTTFontImp", createPersistent<GTTFontImp>},
    {GDeviceFontDescription::kClassId, "GDeviceFontDescription",
     createPersistent<GDeviceFontDescription>},
    {GDeviceFontList::kClassId, "GDeviceFontList", createPersistent<GDeviceFontList>},
    {GBitmapFont::kClassId, "GBitmapFont", createPersistent<GBitmapFont>},
    {GBitmapFontImp::kClassId, "GBitmapFontImp", createPersistent<GBitmapFontImp>},
    {GTTFontFile::kClassId, "GTTFontFile", createPersistent<GTTFontFile>},
    {GTTFontFile95::kClassId, "GTTFontFile95", createPersistent<GTTFontFile95>},
    {GBitmapFontManager95::kClassId, "GBitmapFontManager95",
     createPersistent<GBitmapFontManager95>},
    {GFontMetrics95::kClassId, "GFontMetrics95", createPersistent<GFontMetrics95>},
    {GGlyphCache::kClassId, "GGlyphCache", createPersistent<GGlyphCache>},
    {GGlyphCacheNode::kClassId, "GGlyphCacheNode", createPersistent<GGlyphCacheNode>},
    {GBitmapGlyphCacheNode::kClassId, "GBitmapGlyphCacheNode",
     createPersistent<GBitmapGlyphCacheNode>},
    {GTTTableCache::kClassId, "GTTTableCache", createPersistent<GTTTableCache>},
    {GDeviceFontListComposite::kClassId, "GDeviceFontListComposite",
     createPersistent<GDeviceFontListComposite>},
};
} // namespace

// The span refers to the static table without copying it, so it stays valid as long as the program
// runs. Its length comes from the array, and an added row needs no count changed.
std::span<const KitClassRow> fontsClassRows() {
    return rows;
}
