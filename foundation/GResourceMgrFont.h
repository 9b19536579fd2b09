// What the resource manager asks of a font it files: the font class of the text subsystem
// implements these three operations.
#pragma once

#include <cstdint>

class GPrintDriver;

class GResourceMgrFont {
public:
    virtual ~GResourceMgrFont() = default;
    // The font's download number; set to 0 when the font is filed.
    virtual void setFontNumber(std::uint16_t number) = 0;
    // Unties the font from its realised physical font before it leaves the manager.
    virtual void clearPhysicalFont() = 0;
    // Gives the font a new owning print driver; answers the previous one.
    virtual GPrintDriver* setOwner(GPrintDriver* owner) = 0;
};
