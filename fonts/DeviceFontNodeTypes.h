// The attribute-tree nodes of the device font lists: type 12, a composite of lists (readable
// as the root only), whose entries are type 14, one list each (V 3, then the list as an object
// block).
#pragma once

class GAttributeTreeNodeTable;

void addDeviceFontNodeTypes(GAttributeTreeNodeTable& table);
void removeDeviceFontNodeTypes(GAttributeTreeNodeTable& table);
