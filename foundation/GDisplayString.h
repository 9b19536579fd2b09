// A text shown to the user: a string-resource id (0: none), the literal text shown when there
// is no resource or it cannot be loaded, and the module that holds the resource (empty: the
// driver's own).
//
// Stored form after the root part: version 1, the module name, the literal text (both through
// the string store), then the 16-bit resource id.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/MPersistent.h"

class GDisplayString : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 786;
    static constexpr std::uint16_t kKindId = kClassId;

    GDisplayString() = default;
    // A null text or module name gives an empty string.
    GDisplayString(std::int16_t resourceId, const char* text, const char* moduleName);

    GDisplayString* newSpecies() const override;
    GDisplayString* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    bool isEqualTo(const MPersistent& other) const override;

    std::int16_t resourceId() const { return resourceId_; }
    const std::string& text() const { return text_; }
    const std::string& moduleName() const { return moduleName_; }
    void setResourceId(std::int16_t resourceId) { resourceId_ = resourceId; }
    void setText(std::string text) { text_ = std::move(text); }
    void setModuleName(std::string moduleName) { moduleName_ = std::move(moduleName); }

private:
    template <class In> bool restoreFields(In& in);
    template <class Out> void saveFields(Out& out) const;

    std::int16_t resourceId_ = 0;
    std::string text_;
    std::string moduleName_;
};
