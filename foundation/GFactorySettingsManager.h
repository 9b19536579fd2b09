// The settings store that keeps every value as a printer value of the services factory (on
// Windows 95 the printer's registry data). Number keys become their unsigned decimal text.
#pragma once

#include "foundation/GSettingsManager.h"

class GDriver;
class MPrinterValueStore;

class GFactorySettingsManager : public GSettingsManager {
public:
    // Both are borrowed: the driver whose printer the values belong to, and the factory that
    // was current when the manager was made.
    GFactorySettingsManager(GDriver& driver, MPrinterValueStore& factory);

    bool setNumber(const std::string& name, std::uint32_t value) override;
    bool setString(const std::string& name, const std::string& text) override;
    bool setBinary(const std::string& name, const void* bytes, std::uint32_t length) override;
    bool setObject(std::uint32_t key, const MPersistent* object) override;
    bool setObject(const std::string& name, const MPersistent* object) override;
    std::uint32_t getNumber(const std::string& name, std::uint32_t defaultValue) override;
    std::string getString(const std::string& name, const std::string& defaultValue) override;
    bool getBinary(const std::string& name, void* buffer, std::uint32_t capacity,
                   std::uint32_t& length) override;
    MPersistent* getObject(std::uint32_t key) override;
    MPersistent* getObject(const std::string& name) override;

private:
    GDriver& driver_;
    MPrinterValueStore& factory_;
};
