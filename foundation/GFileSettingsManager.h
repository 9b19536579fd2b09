// The settings store kept in a settings file: a record file with one keyed index whose header
// is the file's first chunk. Each value is one object body in a chunk of its own:
//   number      GPersistableULong (object id 0)
//   string      GBinaryData of the characters and the terminating zero (object id 0)
//   byte block  GBinaryData of the bytes (object id 0)
//   object      the object itself
// Index: 48-byte binary keys compared as unsigned bytes, half order 10, minimum fill 10, 10 node
// buffers. A name key is the first 24 bytes of the name with its zero (names that agree in
// their first 24 characters share a key); a number key is its unsigned decimal text and a
// zero, so 365 and "365" are one key. The rest of the 48 bytes is zero.
//
// A new value is written into a chunk of its own before the index is pointed at it, and only
// then is the old chunk given back: a failed store keeps the old value. The file comes from
// outside; a damaged one gives the getters their defaults.
#pragma once

#include "foundation/GSettingsManager.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GDiskBTree;
class GFileSpaceManager;
class KitBinaryFile;

class GFileSettingsManager : public GSettingsManager {
public:
    static constexpr std::uint16_t kKeyLength = 48;
    static constexpr std::size_t kNameKeyLength = 24;
    static constexpr std::uint16_t kHalfOrder = 10;
    static constexpr std::uint16_t kMinFill = 10;
    static constexpr std::uint16_t kNodeBuffers = 10;

    using Key = std::array<std::uint8_t, kKeyLength>;
    static Key nameKey(const std::string& name);
    static Key numberKey(std::uint32_t number);

    // Closed until open().
    GFileSettingsManager();
    explicit GFileSettingsManager(const std::string& fileName);
    ~GFileSettingsManager() override;
    GFileSettingsManager(const GFileSettingsManager&) = delete;
    GFileSettingsManager& operator=(const GFileSettingsManager&) = delete;

    // Closes any open file, then opens the named file (in system form), creating it when it
    // does not exist. False, and closed, when it cannot be opened or its index not be read.
    bool open(const std::string& fileName);
    // The same over a settings file held in memory: the bytes of an existing file, or none
    // for a new one.
    bool openImage(std::vector<std::uint8_t> image);
    bool close();
    bool isOpen() const { return index_ != nullptr; }
    // The open file's name in system form; empty when closed or in memory.
    std::string fileName() const;
    // The open file, null while closed (tests read a file in memory and inject faults).
    KitBinaryFile* file();

    bool setNumber(const std::string& name, std::uint32_t value) override;
    bool setString(const std::string& name, const std::string& text) override;
    // Refuses a block that no GBinaryData can read back (above 65535 bytes) and null bytes.
    bool setBinary(const std::string& name, const void* bytes, std::uint32_t length) override;
    bool setObject(std::uint32_t key, const MPersistent* object) override;
    bool setObject(const std::string& name, const MPersistent* object) override;
    // Only a stored number; anything else gives the default.
    std::uint32_t getNumber(const std::string& name, std::uint32_t defaultValue) override;
    // All stored bytes of a string or byte block, so a string comes back with its zero as
    // its last character; anything else gives the default.
    std::string getString(const std::string& name, const std::string& defaultValue) override;
    // A stored byte block or string: length set to its length; a null buffer or capacity 0
    // answers true without copying; a longer value answers false and copies nothing.
    bool getBinary(const std::string& name, void* buffer, std::uint32_t capacity,
                   std::uint32_t& length) override;
    MPersistent* getObject(std::uint32_t key) override;
    MPersistent* getObject(const std::string& name) override;

private:
    bool attach(std::unique_ptr<GFileSpaceManager> space);
    bool reopenAfterFailure();
    bool linkedAfterFailure(const Key& key, std::int32_t chunk);
    bool store(const Key& key, const MPersistent* object);
    MPersistent* load(const Key& key);

    std::string hostName_; // empty for a file in memory
    bool inMemory_ = false;
    std::unique_ptr<GFileSpaceManager> space_;
    std::unique_ptr<GDiskBTree> index_;
};
