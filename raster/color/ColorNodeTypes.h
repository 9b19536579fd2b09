// The attribute-tree nodes of the colour settings attributes: type 4 (first generation), 19
// (enhanced), 20 (third generation). Body after the type byte: V, I, then one byte per
// setting as the attribute's accessor answers it:
//   4:  for each kind (text, graphics, photo) the colour map, the halftone;
//   19: for each kind the neutral grays, the halftone; then the edge control, the RGB colour;
//   20: for each kind the neutral grays, the halftone, the sRGB colour; then the edge control.
// A node of another version reads as nothing.
#pragma once

class GAttributeTreeNodeTable;

// Plugged in at library start and taken out at library end.
void addColorNodeTypes(GAttributeTreeNodeTable& table);
void removeColorNodeTypes(GAttributeTreeNodeTable& table);
