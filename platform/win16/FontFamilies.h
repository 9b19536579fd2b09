// The font families of the screen: the faces of the font catalogue, each once, as TrueType
// families, then the stock font of the dialogs as the screen's one raster family.
#pragma once

#include "platform/win16/ApplicationDC.h"
#include "platform/win16/GraphicsInterface.h"
#include "platform/win16/Win16Types.h"

namespace platform {

// Without a family name, one call per family; with one, one per font of that face (as the
// engine lists them). The callback's last answer (0 stops the walk), 1 when it listed nothing;
// 0 without a callback. Every context lists the same families.
INT16 EnumFontFamilies(HDC dc, const char* family, EnumFontCallback callback, void* clientData);

} // namespace platform
