// A peripheral that passes each command through an ordered list of child peripherals: the shape
// of the whole chain (the driver's device tree: the page filters, then the printer), and the
// base of the printer, the job wrapper and the page-language writers.
//
// At each document start it rebuilds its job list from its active children and puts the add-on
// peripherals named in its configuration in front of them; a document end or an abort takes
// them out again. Its configuration is rebuilt from its own and its children's; each child has
// the composite among its dependents while it is a child.
//
// Stored form after the peripheral part: version 1, the children as an object (the ordered
// composite with its members), then its own current state, default state and configuration as
// objects. The job list is not stored.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "command/GPeripheral.h"
#include "foundation/MPersistentComposite.h"

class GPeripheralComposite : public GPeripheral {
public:
    static constexpr std::uint16_t kClassId = 770;
    // The class of the add-on proxies.
    static constexpr std::uint16_t kProxyClassId = 779;
    // No position among the children.
    static constexpr std::uint16_t kNoChild = 0xFFFF;

    // The own sets empty, no children.
    GPeripheralComposite();
    explicit GPeripheralComposite(std::int32_t attributeId);
    GPeripheralComposite(std::string name, GState* defaultState, GConfiguration* configuration,
                         std::int32_t attributeId, std::int32_t addOnSettingId,
                         std::int16_t addOnKind, std::int16_t addOnMode);
    // The peripheral copy; the own sets and the children (of both lists) are shared, and the
    // copy is a dependent of each child it shares.
    GPeripheralComposite(const GPeripheralComposite& other);
    GPeripheralComposite& operator=(const GPeripheralComposite& other);
    // No child keeps the composite as a dependent.
    ~GPeripheralComposite() override;

    GPeripheralComposite* newSpecies() const override;
    GPeripheralComposite* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    // Children that are not peripherals are dropped.
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The same class, equal peripheral parts and pairwise equal children.
    bool isEqualTo(const MPersistent& other) const override;
    // The copy with deep copies of the own sets and of the children.
    MPersistent* deepCopy() const override;

    // A command that is or holds a document start starts the job: the add-ons are attached, and
    // every active child receives the command in turn, each the previous one's result; the
    // children still active afterwards form the job list. Any other command goes through the job
    // list and stops at a no-command or an error command. A result that is or holds a document
    // end or an abort ends the job: the add-ons are detached and the job list emptied.
    GCommandPtr processCommand(GCommandPtr command) override;
    // Each forces id 243 and holds the set as the peripheral's and as the composite's own.
    void setDefaultState(GState* set) override;
    void setCurrentState(GState* set) override;
    // Holds the configuration as the composite's own, then collects.
    void setConfiguration(GConfiguration* configuration) override;
    // Hands the own configuration and puts a new empty one in its place, then collects.
    MPersistent* takeConfiguration() override;
    // Resets every child; the default state becomes the own default state, the own current
    // state a deep copy of it; then the peripheral reset.
    void resetState() override;
    // The configuration becomes the own configuration, then each child's; then the dependents.
    void collectAttributeSets(GPeripheral* source) override;
    // Every child, active or not.
    bool isReady() const override;
    // The product over the active children, stopping once both factors are 0.
    GPageScale pageScale(const MPersistent* settings, const MPersistent* secondSettings,
                         std::int16_t value, std::int16_t& flag) override;
    // The union of the active children's traits.
    std::uint32_t pipelineTraits() const override;

    // Adopts a peripheral as the last child, which gains the composite as a dependent, then
    // collects. Anything else is released (deleted unless someone holds it). This composite, and
    // a peripheral that holds it at any depth, are refused and left with the caller.
    void insert(MPersistent* object) override;
    // A child taken out loses the composite as a dependent, and the composite collects; the
    // search goes on into the children's own children.
    MPersistent* remove(const MPersistent* object) override;
    MPersistent* removeByClassId(std::uint16_t classId) override;
    MPersistent* removeById(std::int32_t id) override;
    void clear() override;
    // The first child, depth-first, that matches gives its place to a deep copy of a peripheral
    // replacement, which gains the composite as a dependent while the old child loses it; the
    // composite collects. A replacement that is not a peripheral replaces nothing.
    bool replace(const MPersistent* old, const MPersistent* replacement) override;
    bool replaceByClassId(std::uint16_t classId, const MPersistent* replacement) override;
    bool replaceById(std::int32_t id, const MPersistent* replacement) override;
    bool replaceByKind(std::uint16_t kindId, const MPersistent* replacement) override;
    // The children's.
    MPersistent* findEqual(const MPersistent& object) const override;
    MPersistent* findByClassId(std::uint16_t classId) const override;
    MPersistent* findById(std::int32_t id) const override;
    MPersistent* findByKind(std::uint16_t kindId) const override;
    MPersistent* selectByClassId(std::uint16_t classId) const override;
    MPersistent* selectById(std::int32_t id) const override;
    MPersistent* selectByKind(std::uint16_t kindId) const override;
    MPersistent* collectById(std::int32_t id, MPersistent* into) const override;
    MPersistent* collectByClassId(std::uint16_t classId, MPersistent* into) const override;
    MPersistent* collectByKind(std::uint16_t kindId, MPersistent* into) const override;
    // Not an ordered composite from outside: nothing but a peripheral may become a child.
    MPersistentComposite* asComposite() override { return nullptr; }
    bool isComposite() const override { return true; }
    std::uint16_t entries() const override { return children_.entries(); }
    std::uint16_t totalEntries() const override { return children_.totalEntries(); }
    // A GPeripheralCompositeIterator over the children.
    std::unique_ptr<MPersistentIterator> createIterator() const override;

    // With an add-on mode other than 2 and the add-on setting in the configuration: a proxy for
    // each module named by a non-empty string of the setting, made with the word mode x 65536 +
    // kind, is put before the children (the same objects, in their order) when its module
    // loaded, and destroyed otherwise.
    void attachAddOns();
    // With an add-on mode other than 2: every proxy child is removed.
    void detachAddOns();

    // The child at a position, or null.
    GPeripheral* child(std::uint16_t index) const;
    // Puts a peripheral in place of the child at the position, as replace does but without a
    // copy: the peripheral is adopted. Anything else is released; a peripheral that holds this
    // composite is left with the caller. False when nothing was replaced.
    bool replaceChild(std::uint16_t index, MPersistent* object);
    // True when the peripheral is a child, or a child's child at any depth.
    bool holds(const GPeripheral* peripheral) const;
    GState* ownCurrentState() const { return ownCurrentState_.get(); }
    GState* ownDefaultState() const { return ownDefaultState_.get(); }
    MPersistent* ownConfiguration() const { return ownConfiguration_.get(); }
    const std::vector<GCountedSmrtPtr<GPeripheral>>& jobChildren() const { return jobChildren_; }

protected:
    // What insert does to a peripheral before it becomes the last child; nothing here.
    virtual void prepareChild(GPeripheral&) {}
    // The configuration emptied, then filled with the own configuration and each child's.
    void collectConfiguration();
    // Fresh current and default states (id 243), each merged from the own part and then every
    // child's, become the peripheral's states and are handed to every child.
    void shareStatesWithChildren();
    // Whether the peripheral may become a child: not this composite, nor one that holds it.
    bool acceptsChild(const GPeripheral* peripheral) const;
    // Appends the peripheral and makes the composite its dependent; false when the children are
    // full (the peripheral was then released).
    bool appendChild(GPeripheral* peripheral);
    // Takes the child at the position out of the children, without the composite as its
    // dependent, and hands over the counted pointer.
    GCountedSmrtPtr<GPeripheral> detachChild(std::uint16_t index);
    // The position of the first direct child with the object id, or kNoChild.
    std::uint16_t indexOfId(std::int32_t id) const;

private:
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;
    // The first child, depth-first, that the test accepts, taken out of the composite that holds
    // it (which collects) and handed to the caller: the child itself when nothing else holds it,
    // else a copy.
    template <class Test, class Recurse> MPersistent* removeMatching(Test test, Recurse recurse);
    // The same walk for the replacements.
    template <class Test, class Recurse>
    bool replaceMatching(Test test, Recurse recurse, const MPersistent* replacement);
    void shareChildrenOf(const GPeripheralComposite& other);
    // Empties both lists; no child keeps the composite as a dependent.
    void releaseChildren();

    GCountedSmrtPtr<GState> ownCurrentState_;
    GCountedSmrtPtr<GState> ownDefaultState_;
    // A state set (id 198) or a configuration.
    GCountedSmrtPtr<MPersistent> ownConfiguration_;
    MPersistentComposite children_;
    std::vector<GCountedSmrtPtr<GPeripheral>> jobChildren_;
};

// Walks the children of a peripheral composite; not valid across changes made by other means.
class GPeripheralCompositeIterator : public MPersistentIterator {
public:
    explicit GPeripheralCompositeIterator(GPeripheralComposite& composite)
        : composite_(composite) {}

    MPersistent* current() const override { return composite_.child(position()); }
    // The composite's replaceChild at the position.
    void replaceCurrent(MPersistent* object) override;
    bool advance() override;
    void reset() override { position_ = -1; }
    GCountedSmrtPtr<MPersistent> currentShared() const override {
        return GCountedSmrtPtr<MPersistent>(current());
    }

private:
    std::uint16_t position() const {
        return position_ < 0 ? GPeripheralComposite::kNoChild : std::uint16_t(position_);
    }

    GPeripheralComposite& composite_;
    std::int32_t position_ = -1;
};
