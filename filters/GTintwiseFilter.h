// The colour filter: carries the colour-handling settings (295) of the job into the command
// stream, where the writer sees them. Mode 1: every graphic, raster and text command gets a
// halftone and a colour map with the codes of its object kind (unless its set holds one
// already); mode 3: every page start gets an enhanced colour attribute, mode 4 one of the third
// generation; mode 0: off. The codes are read once per document, and only when the driver's
// cached setting (339) is 0 or 1; until a document reads them they are -1.
//
// Stored form after the peripheral part: version 3, then the mode (16-bit). Another version
// keeps the mode.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "command/GPeripheral.h"

class MJobServices;

class GTintwiseFilter : public GPeripheral {
public:
    static constexpr std::uint16_t kClassId = 1107;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GTintwiseFilter";
    static constexpr std::uint32_t kVersion = 3;
    static constexpr std::int16_t kOff = 0;
    static constexpr std::int16_t kPerCommand = 1;
    static constexpr std::int16_t kEnhanced = 3;
    static constexpr std::int16_t kEnhancedVer2 = 4;

    // Object kinds, as the colour settings number them.
    enum Kind : std::int16_t { kText = 0, kGraphics = 1, kPhoto = 2, kUntouched = -1 };
    // The object kind of a command class.
    static Kind kindOf(std::uint16_t commandClass);

    GTintwiseFilter() = default;
    // The peripheral's remaining numbers are 0, 6 and 2.
    GTintwiseFilter(std::string name, GState* defaultState, GConfiguration* configuration,
                    std::int32_t attributeId, std::int16_t mode);
    // The peripheral part and the mode; no document yet.
    GTintwiseFilter(const GTintwiseFilter& other);
    GTintwiseFilter& operator=(const GTintwiseFilter&) = delete;
    ~GTintwiseFilter() override;

    GTintwiseFilter* newSpecies() const override;
    GTintwiseFilter* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // Also the mode.
    bool isEqualTo(const MPersistent& other) const override;

    // The command that came in, with colour attributes added to its set as the mode says.
    GCommandPtr filterCommand(GCommandPtr command) override;
    void applyAttributeSet(GState*) override {}
    void emitAttributeSet(std::int32_t) override {}
    std::uint32_t pipelineTraits() const override { return 0; }
    std::uint16_t visitDocumentStart(GDocumentStart& start) override;
    std::uint16_t visitDocumentEnd(GDocumentEnd&) override { return resetSettings(); }
    std::uint16_t visitManualDuplexFirstHalf(GManualDuplexFirstHalf&) override {
        return resetSettings();
    }
    std::uint16_t visitJobAbort(GJobAbort&) override { return resetSettings(); }

    // Reads the codes of the mode from the settings, once per document.
    std::uint16_t loadSettings(const MPersistent* settings);
    std::uint16_t resetSettings();

    std::int16_t mode() const { return mode_; }
    bool loaded() const { return loaded_ != 0; }

private:
    template <class In> bool restoreFields(In& in);
    template <class Out> void saveFields(Out& out) const;
    void addPageAttribute(GCommand& command) const;
    void addCommandAttributes(GCommand& command, Kind kind) const;

    MJobServices* driver_ = nullptr;
    std::int16_t mode_ = kOff;
    std::int16_t loaded_ = 0;
    // By kind (text, graphics, photo).
    std::array<std::int16_t, 3> halftone_{-1, -1, -1};
    std::array<std::int16_t, 3> colourMap_{-1, -1, -1};
    std::array<std::int16_t, 3> neutralGrays_{-1, -1, -1};
    std::array<std::int16_t, 3> srgb_{-1, -1, -1};
    std::int16_t edgeControl_ = -1;
    std::int16_t rgbColour_ = -1;
};
