// The trays the paper source lists offer: those of the installed input devices of the sheet's
// device data, named as the user sees them. The two paper source features share it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class GGuardian;

// The ids (and, when asked, the names) of the trays of the installed input devices: one pass
// per value of the tray order 1114, each listing the trays of that id, or every tray in device
// order without an order. A tray's name is its display string's text, else the name of the
// host's tray map, else empty. False (lists emptied) when the device data has no devices.
bool installedTrayList(GGuardian& owner, std::vector<std::int16_t>& ids,
                       std::vector<std::string>* names);
