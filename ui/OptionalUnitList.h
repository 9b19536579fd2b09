// The optional units of one side of the paper path (input or output devices of the device
// data), as a unit list shows them: "(Brak)" with the empty name first, then each unit in
// walking order with its display string, or the text made of its name when it has none.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class GGuardian;

// False without a device list (the first entry is made all the same); devices of another
// class are passed over.
bool optionalUnitList(GGuardian& guardian, std::int16_t side,
                      const std::function<std::string(const std::string& name)>& textOfName,
                      std::vector<std::string>& texts, std::vector<std::string>& names);
