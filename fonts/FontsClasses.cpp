#include "fonts/FontsClasses.h"

#include "fonts/GTextEscapements.h"
#include "fonts/GTextString.h"

namespace {
const KitClassRow rows[] = {
    {GTextString::kClassId, "GTextString", createPersistent<GTextString>},
    {GTextEscapements::kClassId, "GTextEscapements", createPersistent<GTextEscapements>},
};
} // namespace

std::span<const KitClassRow> fontsClassRows() {
    return rows;
}
