// The add-on peripheral proxy: lets a separately delivered module take part in the chain. The
// proxy stands inside a composite peripheral (a writer or the job wrapper); behind it stands an
// add-on peripheral that the module creates and disposes of through entries chosen by the add-on
// kind. Every command reaching the proxy goes through the add-on, made once (loading mode 1),
// for each command (mode 0) or never on demand (any other mode).
//
// The module contract: the entries are procedures of the caller-cleans shape taking one pointer
// to an argument block. The create entry gets {memory table, null, 32-bit 0} and answers a far
// reference (platform::FarReferenceTable) of kind 760 naming the new add-on, a GPeripheral the
// module made with new; the proxy ends that reference once it holds the object. The destroy
// entry gets {a table of four nulls, the add-on} and disposes of the add-on.
//
// A proxy and its copies share the add-on and one counted use of the module: the module loads
// once and is freed when the last proxy holding an add-on of it lets go.
//
// Stored form after the peripheral part: version 1, the module (its stored form), the create
// and destroy entry names, the loading mode, the kind (16-bit each), then the add-on through
// the recursive store.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "command/GPeripheral.h"
#include "foundation/GCountedSmrtPtr.h"
#include "foundation/GDynamicLibrary.h"

class GPeripheralProxy : public GPeripheral {
public:
    static constexpr std::uint16_t kClassId = 779;
    static constexpr std::uint16_t kKindId = kClassId;
    static constexpr const char* kClassName = "GPeripheralProxy";
    static constexpr std::uint32_t kVersion = 1;
    static constexpr std::int16_t kDefaultKind = 6;
    static constexpr std::int16_t kCreateAtConstruction = 1;
    static constexpr std::int16_t kCreatePerCommand = 0;
    static constexpr std::int16_t kNeverCreate = 2;

    // What the add-on's objects are allocated and freed with: the driver's own heap.
    struct MemoryTable {
        void* (*allocateObject)(std::uint16_t size);
        void* (*allocateArray)(std::uint16_t size);
        void (*freeObject)(void* object);
        void (*freeArray)(void* array);
    };
    struct CreateBlock {
        const MemoryTable* memory;
        void* reserved;
        std::uint32_t flags;
    };
    struct DestroyBlock {
        const MemoryTable* memory;
        GPeripheral* addOn;
    };

    // The entry names of a kind: empty for a kind without entries.
    struct EntryNames {
        const char* create;
        const char* destroy;
    };
    static EntryNames entryNamesOf(std::int16_t kind);
    // The plain file name of a module name: the part after the last backslash, slash or colon;
    // empty for a name holding "..".
    static std::string plainModuleName(const std::string& name);
    static const MemoryTable& memoryTable();

    GPeripheralProxy();
    // Low 16 bits of the word the kind, high 16 bits the loading mode; mode 1 creates the
    // add-on at once.
    GPeripheralProxy(const std::string& moduleName, std::uint32_t word);
    // Holds the add-on given (adopted), with the default numbers.
    explicit GPeripheralProxy(GPeripheral* addOn);
    // Shares the add-on and the module.
    GPeripheralProxy(const GPeripheralProxy& other);
    GPeripheralProxy& operator=(const GPeripheralProxy&) = delete;
    ~GPeripheralProxy() override;

    GPeripheralProxy* newSpecies() const override;
    GPeripheralProxy* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    // Disposes of the current add-on, reads the fields, creates an add-on whatever the mode,
    // then holds the stored add-on in its place (one that is not a peripheral leaves none).
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The same numbers, names and module, and the very same add-on.
    bool isEqualTo(const MPersistent& other) const override;

    // The add-on's answer while it and its module are there; else the command unchanged, or in
    // loading mode 0 the command through an add-on made and disposed of for it.
    GCommandPtr processCommand(GCommandPtr command) override;
    std::uint32_t pipelineTraits() const override { return 0; }

    bool isLoaded() const { return !addOn_.isNull(); }
    // The module's new add-on (the caller holds it), or null.
    GPeripheral* createAddOn();
    // Hands the add-on (or, while others share it, a copy) to the destroy entry and lets go of
    // the module.
    void destroyAddOn();

    GPeripheral* addOn() const { return addOn_.get(); }
    const std::string& createEntryName() const { return createName_; }
    const std::string& destroyEntryName() const { return destroyName_; }
    std::int16_t kind() const { return kind_; }
    std::int16_t loadingMode() const { return mode_; }
    const GDynamicLibrary& module() const { return module_->library; }

private:
    // The module and how many proxies hold an add-on made by it.
    struct SharedModule {
        explicit SharedModule(const std::string& name) : library(plainModuleName(name)) {}
        GDynamicLibrary library;
        int users = 0;
    };

    template <class In> bool restoreFields(In& in);
    template <class Out> void saveFields(Out& out) const;
    void useModule();
    void releaseModule();

    GCountedSmrtPtr<GPeripheral> addOn_;
    std::string createName_;
    std::string destroyName_;
    std::int16_t kind_ = kDefaultKind;
    std::int16_t mode_ = kNeverCreate;
    std::shared_ptr<SharedModule> module_;
    bool usesModule_ = false;
};
