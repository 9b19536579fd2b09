// A persistent record naming one printer-management object of the network registry agent: a
// name, a 16-bit value and a text. Descriptors order by name and are equal when their names
// are (value and text are not compared).
//
// Stored form after the root part: version 1, the name (string store), the value (16 bits),
// the text (string store). A stored descriptor of another version keeps its defaults.
#pragma once

#include "foundation/MPersistent.h"

#include <cstdint>
#include <string>

class GPMLDescriptor : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 956;
    static constexpr std::uint16_t kKindId = kClassId;

    GPMLDescriptor() = default;
    GPMLDescriptor(const std::string& name, std::uint16_t value, const std::string& text = {})
        : name_(name), value_(value), text_(text) {}

    GPMLDescriptor* newSpecies() const override;
    GPMLDescriptor* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    bool isEqualTo(const MPersistent& other) const override;

    void setNameAndValue(const std::string& name, std::uint16_t value) {
        name_ = name;
        value_ = value;
    }
    void setText(const std::string& text) { text_ = text; }
    const std::string& name() const { return name_; }
    std::uint16_t value() const { return value_; }
    const std::string& text() const { return text_; }

    bool operator<(const GPMLDescriptor& other) const { return name_ < other.name_; }

private:
    template <class In> bool restoreFields(In& in);
    template <class Out> void saveFields(Out& out) const;

    std::string name_;
    std::uint16_t value_ = 0;
    std::string text_;
};
