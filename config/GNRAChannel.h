// The network registry agent's status channel to one printer. It never talks to the printer:
// it writes a placeholder under the name of every printer object the configuration asks for,
// raises the printer's request flag, asks the agent (through the provider) and reads back what
// the agent put in place of the placeholders. A value that still holds its placeholder was not
// reported and leaves its setting as it was. Everything read back is outside data: types,
// lengths and counts are checked before use.
//
// Placeholders: a number 6400 (REG_DWORD), a text " " (REG_SZ, one byte, no terminator), a
// binary of no bytes.
#pragma once

#include "config/GBidiChannel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class GAttributeComposite;
class GNRAProvider;
class MPersistent;

class GNRAChannel : public GBidiChannel {
public:
    static constexpr std::uint32_t kNumberPlaceholder = 6400;
    static constexpr const char* kTextPlaceholder = " ";
    // The largest text read back.
    static constexpr std::uint32_t kMaxTextSize = 4096;

    // Update results.
    static constexpr std::uint16_t kSuccess = 0;
    static constexpr std::uint16_t kNotRead = 1;
    static constexpr std::uint16_t kNoHandler = 6;
    static constexpr std::uint16_t kModelNotAccepted = 8;
    static constexpr std::uint16_t kAgentUnreachable = 602;

    // Announces the channel in the printer's driver data and reads the model the printer
    // reported last.
    GNRAChannel(GNRAProvider* provider, const std::string& providerName, GDriver* driver,
                const std::string& port);

    bool hasPrinterModel() const override { return !modelName().empty(); }
    // Mode 1 checks the reported model against the accepted ones.
    std::uint16_t updateConfiguration(GConfiguration& root, std::int16_t mode) override;

    // The printer's driver-data values; writes answer true when stored.
    bool writeNumber(const std::string& name, std::uint32_t value);
    bool writeText(const std::string& name, const std::string& text);
    bool writeBytes(const std::string& name, const std::vector<std::uint8_t>& bytes);
    // A REG_DWORD of 4 bytes.
    std::optional<std::uint32_t> readNumber(const std::string& name);
    // A REG_DWORD, or a REG_BINARY of 1 to 4 bytes read big-endian once its trailing zero
    // bytes are dropped (12 34 56 00 is 0x123456).
    std::optional<std::uint32_t> readNumberOrBits(const std::string& name);
    // A REG_SZ of at most kMaxTextSize bytes, up to its first zero.
    std::optional<std::string> readText(const std::string& name);
    // A REG_BINARY of at most kMaxTextSize bytes; empty when not read.
    std::vector<std::uint8_t> readBytes(const std::string& name);
    bool setUpdateRequest(std::uint32_t value);

    const std::string& printerName() const { return printerName_; }
    const std::string& providerName() const { return providerName_; }

private:
    bool askAgent();
    std::uint16_t dispatch(MPersistent& setting, int phase);
    std::uint16_t dispatchMembers(GAttributeComposite& composite, int phase);
    std::uint16_t printerObjects(GAttributeComposite& objects, int phase);
    std::uint16_t valueSetting(MPersistent& setting, int phase);
    std::uint16_t hardDisks(MPersistent& setting, int phase);
    std::uint16_t mediaTypes(GAttributeComposite& list, int phase);
    std::uint16_t paperHandling(GAttributeComposite& devices, int phase);
    void nameOutputBins(GAttributeComposite& devices, const std::vector<std::string>& names);
    std::uint16_t options(GAttributeComposite& entries, int phase);
    // The minimum and maximum of a range setting of the root; empty when there is none.
    std::optional<std::pair<std::int32_t, std::int32_t>> indexRange(std::int32_t id) const;

    GNRAProvider* provider_;
    std::string printerName_;
    std::string providerName_;
    MPersistent* root_ = nullptr;
    std::int16_t mode_ = 0;
};
