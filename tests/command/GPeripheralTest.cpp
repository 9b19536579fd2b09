// The peripheral's visit interface and configuration set.
#include <gtest/gtest.h>

#include <new>

#include "command/GPageEnd.h"
#include "command/GPeripheral.h"
#include "tests/command/CommandTestSupport.h"

namespace {
// A peripheral that overrides no visit.
class PlainPeripheral : public GPeripheral {
public:
    using GPeripheral::GPeripheral;
    PlainPeripheral* newSpecies() const override { return new (std::nothrow) PlainPeripheral; }
    PlainPeripheral* copy() const override { return new (std::nothrow) PlainPeripheral(*this); }
    std::uint16_t applyToPeripheral(MAttributeVisitor&) override { return 0; }
};

class Peripheral : public CommandTest {};

TEST_F(Peripheral, HoldsAnEmptyConfigurationThatCopiesShare) {
    PlainPeripheral peripheral(76);
    ASSERT_NE(peripheral.configuration(), nullptr);
    EXPECT_EQ(peripheral.configuration()->objectId(), 198);
    EXPECT_EQ(peripheral.configuration()->entries(), 0);
    EXPECT_EQ(peripheral.objectId(), 76);
    PlainPeripheral copy(peripheral);
    EXPECT_EQ(copy.configuration(), peripheral.configuration());
    EXPECT_EQ(peripheral.configuration()->countWord(), 1);
}

TEST_F(Peripheral, IsAKindOfPeripheralAndAttribute) {
    PlainPeripheral peripheral;
    for (std::uint16_t kind : {760, 753, 751}) {
        EXPECT_TRUE(peripheral.isKindOf(kind)) << kind;
    }
    for (std::uint16_t kind : {601, 757, 758}) {
        EXPECT_FALSE(peripheral.isKindOf(kind)) << kind;
    }
}

TEST_F(Peripheral, VisitsAnswerZeroByDefault) {
    PlainPeripheral peripheral;
    GPageEnd end(0);
    GValueAttribute attribute(1, 2);
    EXPECT_EQ(end.applyToPeripheral(peripheral), 0);
    EXPECT_EQ(attribute.applyToPeripheral(peripheral), 0);
    EXPECT_EQ(peripheral.visitPlaceholder29(), 0);
    EXPECT_EQ(peripheral.visitPlaceholder45(), 0);
}
} // namespace
