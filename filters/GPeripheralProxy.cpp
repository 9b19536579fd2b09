/*
 * Passes commands to an add-on peripheral that a loaded module makes and later disposes of. The
 * kind selects the entry names; createAddOn then loads the module, counts a use of it and calls
 * the create entry, and its caller puts the answer in addOn_. destroyAddOn goes the other way: it
 * empties addOn_, calls the destroy entry and gives the use back last, as the entry's code lives
 * in the module. Copies share one SharedModule record, whose count of users decides when the
 * library is unloaded.
 */
#include "filters/GPeripheralProxy.h"

#include <new>

#include "command/RestoredObject.h"
#include "foundation/StoredValue.h"
#include "platform/kit/KitRecursiveStore.h"
#include "platform/kit/KitStringStore.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/Modules.h"

namespace {
void* allocateBlock(std::uint16_t size) {
    return ::operator new(size, std::nothrow);
}
void freeBlock(void* block) {
    ::operator delete(block);
}

// Object and array blocks come from the same operator new, so either free entry fits a block from
// either allocate entry.
const GPeripheralProxy::MemoryTable driverHeap = {allocateBlock, allocateBlock, freeBlock,
                                                  freeBlock};
const GPeripheralProxy::MemoryTable noMemory = {nullptr, nullptr, nullptr, nullptr};

// By kind; the entries after the last kind have no kind that selects them.
const GPeripheralProxy::EntryNames entryNames[] = {
    {"_C_GENERIC_ADDON", "_D_GENERIC_ADDON"}, {"_C_PCLXL_ADDON", "_D_PCLXL_ADDON"},
    {"_C_PCL_ADDON", "_D_PCL_ADDON"},         {"_C_PS_ADDON", "_D_PS_ADDON"},
    {"_C_PJL_ADDON", "_D_PJL_ADDON"},         {"_C_PCLP5_ADDON", "_D_PCLP5_ADDON"},
};
constexpr std::int16_t kKinds = 5;
} // namespace

GPeripheralProxy::EntryNames GPeripheralProxy::entryNamesOf(std::int16_t kind) {
    // Kind 3 gives _C_PS_ADDON and _D_PS_ADDON; kind -1 or the default 6 gives empty names instead
    // of reading outside the table.
    return kind >= 0 && kind < kKinds ? entryNames[kind] : EntryNames{"", ""};
}

std::string GPeripheralProxy::plainModuleName(const std::string& name) {
    // "sub/abc.dll" gives "abc.dll"; "abc..dll" gives an empty name, which createAddOn refuses
    // before it loads anything.
    const std::size_t cut = name.find_last_of("\\/:");
    std::string plain = cut == std::string::npos ? name : name.substr(cut + 1);
    return plain.find("..") == std::string::npos ? plain : std::string();
}

const GPeripheralProxy::MemoryTable& GPeripheralProxy::memoryTable() {
    return driverHeap;
}

// module_ always points to a record, here one with an empty name, so the other methods use it
// without a null check.
GPeripheralProxy::GPeripheralProxy()
    : createName_(""), destroyName_(""), module_(std::make_shared<SharedModule>("")) {}

// A word of 0x00010003 gives kind 3 and mode 1, so creation is tried before the constructor
// returns.
GPeripheralProxy::GPeripheralProxy(const std::string& moduleName, std::uint32_t word)
    : kind_(static_cast<std::int16_t>(word & 0xFFFF)), mode_(static_cast<std::int16_t>(word >> 16)),
      module_(std::make_shared<SharedModule>(moduleName)) {
    const EntryNames names = entryNamesOf(kind_);
    createName_ = names.create;
    destroyName_ = names.destroy;
    if (mode_ == kCreateAtConstruction) {
        addOn_.reset(createAddOn());
    }
}

GPeripheralProxy::GPeripheralProxy(GPeripheral* addOn)
    : addOn_(addOn), module_(std::make_shared<SharedModule>("")) {}

GPeripheralProxy::GPeripheralProxy(const GPeripheralProxy& other)
    : GPeripheral(other), addOn_(other.addOn_), createName_(other.createName_),
      destroyName_(other.destroyName_), kind_(other.kind_), mode_(other.mode_),
      module_(other.module_) {
    // usesModule_ starts false in the copy, which must add a use of its own; without it the module
    // could be unloaded while this proxy still shares the add-on.
    if (other.usesModule_ && !addOn_.isNull()) {
        useModule();
    }
}

GPeripheralProxy::~GPeripheralProxy() {
    destroyAddOn();
}

GPeripheralProxy* GPeripheralProxy::newSpecies() const {
    return new (std::nothrow) GPeripheralProxy;
}

GPeripheralProxy* GPeripheralProxy::copy() const {
    return new (std::nothrow) GPeripheralProxy(*this);
}

bool GPeripheralProxy::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GPeripheral::isKindOf(kindId);
}

bool GPeripheralProxy::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    if (other.isA() != isA() || !GPeripheral::isEqualTo(other)) {
        return false;
    }
    const auto& proxy = static_cast<const GPeripheralProxy&>(other);
    return (module_ == proxy.module_ || module_->library.isEqualTo(proxy.module_->library)) &&
           createName_ == proxy.createName_ && destroyName_ == proxy.destroyName_ &&
           kind_ == proxy.kind_ && mode_ == proxy.mode_ && addOn_ == proxy.addOn_;
}

std::uint32_t GPeripheralProxy::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    // The terms follow saveFields: 4 bytes for the version, 2 each for the mode and the kind. A
    // field added there needs its size here.
    return GPeripheral::binaryStoreSize() + 4 + module_->library.binaryStoreSize() +
           kitStringStoreSize(createName_) + kitStringStoreSize(destroyName_) + 2 + 2 +
           query.member(addOn_.get());
}

template <class Out> void GPeripheralProxy::saveFields(Out& out) const {
    stored::putU32(out, kVersion);
    module_->library.saveGuts(out);
    stored::putString(out, createName_);
    stored::putString(out, destroyName_);
    stored::putI16(out, mode_);
    stored::putI16(out, kind_);
    kitStore(out, addOn_.get());
}

template <class In> bool GPeripheralProxy::restoreFields(In& in) {
    std::uint32_t version = 0;
    // A wrong version is refused before the current add-on is touched; a failure further down has
    // already disposed of it.
    if (!stored::getU32(in, version) || version != kVersion) {
        return false;
    }
    // Must come before the reads below: they overwrite destroyName_ and module_, which the
    // disposal needs.
    destroyAddOn();
    GDynamicLibrary library;
    if (!library.restoreGuts(in) || !stored::getString(in, createName_) ||
        !stored::getString(in, destroyName_) || !stored::getI16(in, mode_) ||
        !stored::getI16(in, kind_)) {
        return false;
    }
    // Copies made before keep the module they share; this proxy has one of its own, and looks
    // only for its plain file name.
    module_ = std::make_shared<SharedModule>(library.fileName());
    addOn_.reset(createAddOn());
    bool created = false;
    MPersistent* stored = restorePersistent(in, &created);
    if (in.failed()) {
        return false;
    }
    offerRestored(in, stored, created, [this](MPersistent* read) {
        addOn_.reset(read != nullptr && read->isKindOf(GPeripheral::kKindId)
                         ? static_cast<GPeripheral*>(read)
                         : nullptr);
    });
    // createAddOn may have counted a use of the module; with no add-on held, that use is given
    // back.
    if (addOn_.isNull()) {
        releaseModule();
    }
    return true;
}

bool GPeripheralProxy::restoreGuts(KitBinaryFile& file) {
    return GPeripheral::restoreGuts(file) && restoreFields(file);
}
bool GPeripheralProxy::restoreGuts(KitVIStream& stream) {
    return GPeripheral::restoreGuts(stream) && restoreFields(stream);
}
void GPeripheralProxy::saveGuts(KitBinaryFile& file) const {
    GPeripheral::saveGuts(file);
    saveFields(file);
}
void GPeripheralProxy::saveGuts(KitVOStream& stream) const {
    GPeripheral::saveGuts(stream);
    saveFields(stream);
}

void GPeripheralProxy::useModule() {
    if (!usesModule_) {
        usesModule_ = true;
        ++module_->users;
    }
}

void GPeripheralProxy::releaseModule() {
    if (usesModule_) {
        usesModule_ = false;
        // With one copy made, users is 2: the first release leaves 1 and the second unloads the
        // library.
        if (--module_->users == 0) {
            module_->library.unload();
        }
    }
}

GPeripheral* GPeripheralProxy::createAddOn() {
    GDynamicLibrary& library = module_->library;
    if (library.fileName().empty() || !library.load()) {
        return nullptr;
    }
    useModule();
    const CreateBlock block{&driverHeap, nullptr, 0};
    const FARREF reference = library.callProcedure(createName_, &block);
    platform::FarReferenceTable& table = platform::FarReferenceTable::global();
    auto* addOn = table.resolveAs<GPeripheral>(reference, GPeripheral::kKindId);
    if (addOn == nullptr) {
        // A proxy that still holds an earlier add-on needs the module for it, so its use stays
        // counted.
        if (addOn_.isNull()) {
            releaseModule();
        }
        return nullptr;
    }
    table.remove(reference);
    return addOn;
}

void GPeripheralProxy::destroyAddOn() {
    if (addOn_.isNull()) {
        return;
    }
    // addOn_ is empty from here on, so a second call, such as the destructor's, returns at once.
    GPeripheral* addOn = addOn_.takeOut();
    GDynamicLibrary& library = module_->library;
    const platform::ModuleExport* entry =
        library.isLoaded() ? platform::GetProcAddress(library.handle(), destroyName_) : nullptr;
    if (entry != nullptr && entry->procedure != nullptr) {
        const DestroyBlock block{&noMemory, addOn};
        entry->procedure(&block);
    } else {
        // Nobody else disposes of it: the proxy does, so that it is not lost.
        delete addOn;
    }
    releaseModule();
}

GCommandPtr GPeripheralProxy::processCommand(GCommandPtr command) {
    if (!addOn_.isNull() && module_->library.isLoaded()) {
        // This extra share keeps the add-on alive through the call even if addOn_ is changed
        // meanwhile.
        GCountedSmrtPtr<GPeripheral> addOn = addOn_;
        return addOn->processCommand(std::move(command));
    }
    if (mode_ != kCreatePerCommand) {
        return command;
    }
    addOn_.reset(createAddOn());
    if (!addOn_.isNull() && module_->library.isLoaded()) {
        // The inner block ends this share before destroyAddOn runs, so that it does not make
        // takeOut hand over a copy.
        GCountedSmrtPtr<GPeripheral> addOn = addOn_;
        command = addOn->processCommand(std::move(command));
    }
    destroyAddOn();
    return command;
}
