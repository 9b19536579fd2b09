#include "fonts/FontsClasses.h"

#include "fonts/GDeviceFontDescription.h"
#include "fonts/GDeviceFontList.h"
#include "fonts/GDeviceFontListComposite.h"
#include "fonts/GTextEscapements.h"
#include "fonts/GTextString.h"

namespace {
const KitClassRow rows[] = {
    {GTextString::kClassId, "GTextString", createPersistent<GTextString>},
    {GTextEscapements::kClassId, "GTextEscapements", createPersistent<GTextEscapements>},
    {GDeviceFontDescription::kClassId, "GDeviceFontDescription",
     createPersistent<GDeviceFontDescription>},
    {GDeviceFontList::kClassId, "GDeviceFontList", createPersistent<GDeviceFontList>},
    {GDeviceFontListComposite::kClassId, "GDeviceFontListComposite",
     createPersistent<GDeviceFontListComposite>},
};
} // namespace

std::span<const KitClassRow> fontsClassRows() {
    return rows;
}
