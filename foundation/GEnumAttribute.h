// An enumeration: a composite of choices, all of one class (the exact class id of the first
// choice added), one of which is the current choice. The current choice is always one of the
// choices, or null only while there are none.
//
// Stored form: the composite's, then version 1, the current choice as a reference to the
// member already stored (the nil object when there is none), then the 16-bit choice class id.
#pragma once

#include <cstdint>

#include "foundation/GAttributeComposite.h"

class GEnumAttribute : public GAttributeComposite {
public:
    static constexpr std::uint16_t kClassId = 764;
    static constexpr std::uint16_t kKindId = kClassId;

    GEnumAttribute() = default;
    explicit GEnumAttribute(std::int32_t attributeId) : GAttributeComposite(attributeId) {}
    // The choices shared, the same current choice and choice class.
    GEnumAttribute(const GEnumAttribute&) = default;
    GEnumAttribute& operator=(const GEnumAttribute&) = default;

    GEnumAttribute* newSpecies() const override;
    GEnumAttribute* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The composite comparison, then current choices both absent or equal in value, then the
    // same choice class.
    bool isEqualTo(const MPersistent& other) const override;

    // In order: null is ignored; a non-attribute, an object of another class than the choices
    // and one equal in value to a choice are refused (deleted when nothing else holds them); a
    // choice offered again changes nothing. The first choice fixes the class and becomes the
    // current choice.
    void insert(MPersistent* object) override;
    // Removing the current choice makes the first remaining choice current.
    MPersistent* removeByClassId(std::uint16_t classId) override;
    MPersistent* removeById(std::int32_t id) override;
    MPersistent* remove(const MPersistent* object) override;
    // Replacing the current choice makes its replacement current.
    bool replace(const MPersistent* old, const MPersistent* replacement) override;
    bool replaceByClassId(std::uint16_t classId, const MPersistent* replacement) override;
    bool replaceById(std::int32_t id, const MPersistent* replacement) override;
    bool replaceByKind(std::uint16_t kindId, const MPersistent* replacement) override;
    // Releases the choices; the choice class stays.
    void clear() override;

    // The peripheral's visit of the enumeration, then its own changed flag is cleared.
    std::uint16_t applyToPeripheral(MAttributeVisitor& peripheral) override;
    // An enumeration takes nothing from another.
    void mergeFrom(const GAttribute*) override {}

    MPersistent* currentChoice() const;
    // Makes a choice current; false (nothing changes) when it is not one of the choices.
    bool setCurrentChoice(const MPersistent* choice);
    // Moves the current choice one step; nothing changes at either end.
    void moveToNextChoice();
    void moveToPreviousChoice();
    // The class id of the choices, 0 until the first one is added.
    std::uint16_t choiceClassId() const { return choiceClassId_; }

private:
    template <class In> bool restoreFields(In& in);
    template <class Out> void saveFields(Out& out) const;
    // The position of the current choice among the members, kNoPosition when there is none.
    std::uint16_t currentPosition() const;
    // When the current choice is no longer a member, the first member becomes current.
    void keepChoiceAMember();
    template <class Change> MPersistent* removeKeepingChoice(Change change);
    template <class Change> bool replaceKeepingChoice(Change change);
    void moveBy(int step);

    MPersistent* current_ = nullptr;
    std::uint16_t choiceClassId_ = 0;
};
