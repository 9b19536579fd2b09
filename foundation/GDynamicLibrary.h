// A persistent handle of a module loaded at run time by its file name: loaded on first use,
// procedures looked up by name and called, freed when the handle lets go. Only the file name is
// stored; the loaded state lives in memory.
//
// Handle field: 0 when nothing was loaded, the module handle while loaded, the error value
// (below 32) after a failed load. A copy starts unloaded with the same file name and loads on
// its own first use, so that every free matches a load of its own.
//
// Stored form after the root part: version 1, then the file name through the string store.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/MPersistent.h"

class GDynamicLibrary : public MPersistent {
public:
    static constexpr std::uint16_t kClassId = 780;
    static constexpr std::uint16_t kKindId = kClassId;

    GDynamicLibrary() = default;
    explicit GDynamicLibrary(const std::string& fileName) : fileName_(fileName) {}
    // Object id 0, a fresh serial number, the file name; not loaded.
    GDynamicLibrary(const GDynamicLibrary& other);
    // Frees this handle's module, then takes object id, serial number and file name; not
    // loaded.
    GDynamicLibrary& operator=(const GDynamicLibrary& other);
    ~GDynamicLibrary() override;

    GDynamicLibrary* newSpecies() const override;
    GDynamicLibrary* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    // Reading frees the module this handle loaded: the next call loads the stored name.
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // Also compares the file names, the loaded flags and the handles.
    bool isEqualTo(const MPersistent& other) const override;

    // Loads the module unless it is loaded; whether it is.
    bool load();
    void unload();
    bool isLoaded() const { return loaded_ != 0; }
    const std::string& fileName() const { return fileName_; }
    std::uint16_t handle() const { return handle_; }

    // Calls the procedure with a pointer to the caller's argument block: its 32-bit result, or
    // 0 when the module cannot be loaded or lacks the procedure (nothing is looked up then).
    std::uint32_t callProcedure(const std::string& name, const void* arguments);
    // Calls the procedure of the programming interface's shape: its 16-bit result, or 0.
    std::uint16_t callApiProcedure(const std::string& name, std::uint16_t value, void* pointer);

private:
    template <class In> bool restoreFields(In& in);
    template <class Out> void saveFields(Out& out) const;

    std::string fileName_;
    std::uint16_t loaded_ = 0;
    std::uint16_t handle_ = 0;
};
