// A peripheral for tests: the peripheral core with its configuration set, holding members of
// its own (the page-language writer, ...) that lookups by id find. Class id outside the
// product's table.
#pragma once

#include "command/GPeripheral.h"
#include "driver/GDriver.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/SettingIds.h"

#include <memory>

class TestPeripheral : public GPeripheral {
public:
    static constexpr std::uint16_t kClassId = 0x7E01;

    explicit TestPeripheral(std::int32_t attributeId = 0)
        : GPeripheral(attributeId), members_(std::make_unique<GAttributeComposite>(0)) {}
    TestPeripheral(const TestPeripheral& other)
        : GPeripheral(other),
          members_(static_cast<GAttributeComposite*>(other.members_->deepCopy())) {}

    TestPeripheral* newSpecies() const override { return new TestPeripheral(); }
    TestPeripheral* copy() const override { return new TestPeripheral(*this); }
    std::uint16_t isA() const override { return kClassId; }
    std::uint16_t applyToPeripheral(MAttributeVisitor&) override { return 0; }
    std::uint32_t pipelineTraits() const override { return 0; }

    MPersistent* findById(std::int32_t id) const override {
        return objectId() == id ? const_cast<TestPeripheral*>(this) : members_->findById(id);
    }
    MPersistent* findByKind(std::uint16_t kindId) const override {
        return isKindOf(kindId) ? const_cast<TestPeripheral*>(this) : members_->findByKind(kindId);
    }
    // Adopts the member.
    void insert(MPersistent* member) override { members_->insert(member); }
    // The caller owns the member taken out.
    MPersistent* removeById(std::int32_t id) override { return members_->removeById(id); }

private:
    std::unique_ptr<GAttributeComposite> members_;
};

// A device tree whose printer peripheral is a test peripheral with the setting in its
// configuration. The tree is the caller's, for a driver to adopt.
inline GAttributeComposite* deviceTreeWithSetting(MPersistent* setting) {
    auto* tree = new GAttributeComposite(kDeviceTreeId);
    auto* printer = new TestPeripheral(kPrinterPeripheralId);
    printer->configuration()->insert(setting);
    tree->insert(printer);
    return tree;
}
