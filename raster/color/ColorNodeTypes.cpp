/*
 * Stores three colour attribute classes as nodes of an attribute tree and reads them back.
 * addColorNodeTypes registers a writer and a reader for each class, made from one pair of
 * templates. A node is the type byte, version 1, the id and then one byte per setting; no count is
 * written, so both sides rely on the same fixed number and order.
 */
#include "raster/color/ColorNodeTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "foundation/GAttributeTreeInput.h"
#include "foundation/GAttributeTreeNodeTable.h"
#include "foundation/GAttributeTreeOutput.h"
#include "raster/color/GTintwiseEnhancedAttribute.h"
#include "raster/color/GTintwiseEnhancedAttributeVer2.h"

namespace {
constexpr std::uint8_t kTintwiseType = 4;
constexpr std::uint8_t kEnhancedType = 19;
constexpr std::uint8_t kVersion2Type = 20;

struct Setting {
    std::int16_t kind;
    std::int16_t item;
};
constexpr std::int16_t kPage = MTintwiseEnhancedValues::kPageKind;

// The settings of each type in stream order, as (kind, item) of the class's accessor.
constexpr std::array<Setting, 6> kTintwiseOrder{{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}};
constexpr std::array<Setting, 8> kEnhancedOrder{
    {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {kPage, 2}, {kPage, 3}}};
// Here each of the kinds 0 to 2 has an item 3 and kPage keeps item 2 alone: 3 x 3 + 1 = 10 bytes,
// against 3 x 2 + 2 = 8 above.
constexpr std::array<Setting, 10> kVersion2Order{
    {{0, 0}, {0, 1}, {0, 3}, {1, 0}, {1, 1}, {1, 3}, {2, 0}, {2, 1}, {2, 3}, {kPage, 2}}};

// The first generation answers through getItem, the enhanced ones through getValue.
template <class T> std::uint8_t codeOf(const T& attribute, Setting s) {
    // Starts at 0 because the accessor's answer is not checked: a setting it leaves unset still
    // yields a byte, and the node keeps its length.
    std::uint8_t code = 0;
    if constexpr (std::is_base_of_v<MTintwiseEnhancedValues, T>) {
        attribute.getValue(s.kind, s.item, code);
    } else {
        attribute.getItem(s.kind, s.item, code);
    }
    return code;
}

// The node of a T: type, V, I, the setting bytes in the type's order.
template <class T, std::uint8_t Type, std::size_t N, const std::array<Setting, N>& Order>
bool writeNode(GAttributeTreeOutput& out, const MPersistent& object) {
    const auto* attribute = dynamic_cast<const T*>(&object);
    // The cast also accepts a subclass, so the exact class is compared too; a refusal comes before
    // the first byte is written.
    if (attribute == nullptr || object.isA() != T::kClassId) {
        return false;
    }
    out.byte(Type);
    out.version(1);
    out.id(attribute->objectId());
    for (Setting s : Order) {
        out.byte(codeOf(*attribute, s));
    }
    return true;
}

// The bytes in stream order go to the value constructor, which puts each back in its place.
template <class T, std::size_t N> MPersistent* readNode(GAttributeTreeInput& in, std::uint8_t) {
    std::uint32_t version = in.version();
    std::int32_t id = in.id();
    // The version and id are consumed by now; with another version the setting bytes stay unread.
    if (version != 1) {
        return nullptr;
    }
    std::array<std::uint16_t, N> codes{};
    for (std::uint16_t& code : codes) {
        code = in.byte();
    }
    // Spreads the codes as constructor arguments after the id, so the constructor's parameters
    // must follow the type's order array. Gives null when memory runs out.
    return std::apply([id](auto... c) -> MPersistent* { return new (std::nothrow) T(id, c...); },
                      codes);
}
} // namespace

void addColorNodeTypes(GAttributeTreeNodeTable& table) {
    table.addMember(kTintwiseType, GTintwiseAttribute::kClassId,
                    writeNode<GTintwiseAttribute, kTintwiseType, 6, kTintwiseOrder>,
                    readNode<GTintwiseAttribute, 6>);
    table.addMember(kEnhancedType, GTintwiseEnhancedAttribute::kClassId,
                    writeNode<GTintwiseEnhancedAttribute, kEnhancedType, 8, kEnhancedOrder>,
                    readNode<GTintwiseEnhancedAttribute, 8>);
    table.addMember(kVersion2Type, GTintwiseEnhancedAttributeVer2::kClassId,
                    writeNode<GTintwiseEnhancedAttributeVer2, kVersion2Type, 10, kVersion2Order>,
                    readNode<GTintwiseEnhancedAttributeVer2, 10>);
}

void removeColorNodeTypes(GAttributeTreeNodeTable& table) {
    // The same type and class pairs as in addColorNodeTypes; a type added there needs its line
    // here.
    table.remove(kTintwiseType, GTintwiseAttribute::kClassId);
    table.remove(kEnhancedType, GTintwiseEnhancedAttribute::kClassId);
    table.remove(kVersion2Type, GTintwiseEnhancedAttributeVer2::kClassId);
}
