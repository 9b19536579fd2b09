// A small typed key/value store for values that outlive one process: 32-bit numbers, strings,
// byte blocks and persistent objects, addressed by a name (at most 24 significant characters)
// or by a 32-bit number. The caller owns the manager it receives.
#pragma once

#include <cstdint>
#include <string>

class MPersistent;

class GSettingsManager {
public:
    virtual ~GSettingsManager() = default;

    virtual bool setNumber(const std::string& name, std::uint32_t value) = 0;
    virtual bool setString(const std::string& name, const std::string& text) = 0;
    virtual bool setBinary(const std::string& name, const void* bytes, std::uint32_t length) = 0;
    // The caller keeps the object; a null object is refused.
    virtual bool setObject(std::uint32_t key, const MPersistent* object) = 0;
    virtual bool setObject(const std::string& name, const MPersistent* object) = 0;
    virtual std::uint32_t getNumber(const std::string& name, std::uint32_t defaultValue) = 0;
    virtual std::string getString(const std::string& name, const std::string& defaultValue) = 0;
    // Sets `length` to the stored length. A null buffer or a capacity of 0 only asks for it.
    virtual bool getBinary(const std::string& name, void* buffer, std::uint32_t capacity,
                           std::uint32_t& length) = 0;
    // A new object that the caller owns, or null.
    virtual MPersistent* getObject(std::uint32_t key) = 0;
    virtual MPersistent* getObject(const std::string& name) = 0;
};
