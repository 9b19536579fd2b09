// The attribute-tree node of the state set (GState): composite type 2, framed like an
// attribute composite; its members are read in through the state set's keyed insert.
#pragma once

class GAttributeTreeNodeTable;

// Plugged in at library start and taken out at library end.
void addStateNodeType(GAttributeTreeNodeTable& table);
void removeStateNodeType(GAttributeTreeNodeTable& table);
