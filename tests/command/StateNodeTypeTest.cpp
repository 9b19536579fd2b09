// The state set's attribute-tree node: written as composite type 2 and read back as a state set.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "command/GState.h"
#include "command/StateNodeType.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GAttributeTreeCodec.h"
#include "foundation/GAttributeTreeDefaultsSource.h"
#include "foundation/GAttributeTreeNodeTable.h"
#include "foundation/GBasicIStreamManager.h"
#include "foundation/GBasicOStreamManager.h"
#include "foundation/GValueAttribute.h"
#include "platform/kit/KitStreamKind.h"
#include "tests/support/HexBytes.h"

namespace {

// Checks that a settings tree holding a state set passes through the compact tree codec only once
// the state set's node type is registered in the codec's table. settingsWithState builds the same
// shape for the tree to write, with value 5, and for the reader's defaults, with value 1. The test
// writes without the node, registers it, writes and compares the bytes, reads them back, and last
// unregisters the node.
GAttributeComposite* settingsWithState(std::int16_t value) {
    auto* state = new GState(0x16A);
    state->insert(new GValueAttribute(value, 0x12));
    auto* root = new GAttributeComposite(256);
    root->insert(state);
    return root;
}

class Defaults : public GAttributeTreeDefaultsSource {
public:
    // The value 1 differs from the written 5, so a reader that handed back the defaults unchanged
    // would fail the isEqual check.
    MPersistent* createBaseSettings() override { return settingsWithState(1); }
    const MPersistent* printerConfiguration() const override { return nullptr; }
};

TEST(StateNodeType, WrittenAsTypeTwoAndReadBackAsAStateSet) {
    GAttributeTreeNodeTable table;
    std::unique_ptr<MPersistent> tree(settingsWithState(5));
    char buffer[256];
    {
        // The block ends this codec and stream before the same buffer is written again from its
        // start.
        GAttributeTreeCodec plain(table);
        GBasicOStreamManager out(buffer, sizeof buffer, kKitBinaryStream);
        EXPECT_EQ(plain.write(tree.get(), *out.stream(), out, GAttributeTreeCodec::kCompactMode), 0)
            << "without the node the writer stops at the state set";
    }

    addStateNodeType(table);
    GAttributeTreeCodec codec(table);
    GBasicOStreamManager out(buffer, sizeof buffer, kKitBinaryStream);
    ASSERT_EQ(codec.write(tree.get(), *out.stream(), out, GAttributeTreeCodec::kCompactMode), 1);
    std::string prefix;
    for (int i = 0; i < 20; ++i) {
        prefix += "73 ";
    }
    // Only the bytes up to the stream's position are compared and read back; the rest of the 256
    // is never initialised.
    const std::vector<std::uint8_t> bytes(buffer, buffer + out.position());
    EXPECT_EQ(hexString(bytes),
              hexString(hexBytes(prefix + "01 01 00 00 01 0F 00 | 02 01 00 6A 01 07 00 | "
                                          "73 12 00 | 00 | 00")));

    Defaults defaults;
    GBasicIStreamManager in(buffer, static_cast<std::uint32_t>(bytes.size()), kKitBinaryStream);
    std::unique_ptr<MPersistent> back(
        codec.read(*in.stream(), in, defaults, GAttributeTreeCodec::kCompactMode));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(tree->isEqual(back.get()));
    EXPECT_EQ(back->findById(0x16A)->isA(), GState::kClassId);

    // Removal has to clear both ways into the table, by class id and by type number 2.
    removeStateNodeType(table);
    EXPECT_EQ(table.forClass(GState::kClassId).form, GAttributeTreeNodeTable::Form::None);
    EXPECT_EQ(table.type(2).form, GAttributeTreeNodeTable::Form::None);
}

} // namespace
