// The printer values of the services factory, as the settings stores reach them: numbers,
// strings, byte blocks and named objects kept for a driver's printer. The factory of the driver
// layer implements it; the names and arguments are those of its own operations.
#pragma once

#include <cstdint>
#include <string>

class GDriver;
class MPersistent;

class MPrinterValueStore {
public:
    virtual ~MPrinterValueStore() = default;

    virtual bool setPrinterNumber(GDriver& driver, const std::string& name,
                                  std::uint32_t value) = 0;
    virtual bool setPrinterString(GDriver& driver, const std::string& name,
                                  const std::string& text) = 0;
    virtual bool setPrinterBytes(GDriver& driver, const std::string& name, const void* bytes,
                                 std::uint32_t length) = 0;
    virtual bool saveObject(GDriver& driver, const std::string& name,
                            const MPersistent& object) = 0;
    virtual std::uint32_t getPrinterNumber(GDriver& driver, const std::string& name,
                                           std::uint32_t defaultValue) = 0;
    virtual std::string getPrinterString(GDriver& driver, const std::string& name,
                                         const std::string& defaultValue) = 0;
    virtual bool getPrinterBytes(GDriver& driver, const std::string& name, void* buffer,
                                 std::uint32_t capacity, std::uint32_t& size) = 0;
    // A new object read from the value stored under the name (the caller owns it), or null.
    virtual MPersistent* loadNamedObject(GDriver& driver, const std::string& name,
                                         std::uint32_t plain) = 0;
};
