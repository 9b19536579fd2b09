/*
 * Lets several handles work on one record store for each file name. A static list holds an entry,
 * the name with a counted pointer, for every opening: open() looks the name up there and shares
 * the store found or builds one, and close() takes one entry out and drops the handle's own
 * pointer once no entry carries the name. The composite operations reach the store through
 * openStore(), so even a const lookup may open a file. Saving writes the name and flags but no
 * members; restoring reopens the handle on the saved name.
 */
#include "foundation/MPersistentCompositeOnDisk.h"

#include <algorithm>
#include <new>
#include <vector>

#include "foundation/StoredValue.h"
#include "platform/win16/PlatformFiles.h"

namespace {

struct OpenEntry {
    std::string name;
    GCountedSmrtPtr<MPersistentCompositeOnDiskImp> store;
};

// Releasing a store may destroy handles (those of its proxy records), which take their own
// entries out of the list: the entries are moved out of the list before they are released.
struct OpenList {
    std::vector<OpenEntry> entries;
    void releaseAll() {
        std::vector<OpenEntry> released;
        released.swap(entries);
        // A handle destroyed in here still runs close(): it finds no entry, skips the erase and
        // resets its own pointer, since the count for its name is 0.
        released.clear();
    }
    ~OpenList() { releaseAll(); }
};

OpenList& openList() {
    // Built at the first call, so it is ready in whatever order other static objects are set up.
    static OpenList list;
    return list;
}

// Names are compared byte for byte, so two spellings of one path get two stores. The iterator is
// no longer valid once the list grows or shrinks.
auto firstNamed(const std::string& name) {
    auto& entries = openList().entries;
    return std::find_if(entries.begin(), entries.end(),
                        [&](const OpenEntry& entry) { return entry.name == name; });
}

// These overloads let store() and restore() be written once for files and streams. The string must
// already have the size to be read.
bool getBytes(KitBinaryFile& file, std::string& text) {
    return file.readBytes(text.data(), text.size());
}
bool getBytes(KitVIStream& stream, std::string& text) {
    return stream.getBytes(text.data(), text.size());
}
void putBytes(KitBinaryFile& file, const char* data, std::size_t count) {
    file.writeBytes(data, count);
}
void putBytes(KitVOStream& stream, const char* data, std::size_t count) {
    stream.putBytes(data, count);
}

// The stored count has 16 bits, so a name of 65540 bytes is cut to its first 65535. Size and
// contents both use this value and so agree.
std::uint16_t storedNameLength(const std::string& name) {
    return static_cast<std::uint16_t>(std::min<std::size_t>(name.size(), 0xFFFF));
}

} // namespace

MPersistentCompositeOnDisk::MPersistentCompositeOnDisk(std::int16_t deleteOnDestroy)
    : deleteOnDestroy_(deleteOnDestroy) {}

MPersistentCompositeOnDisk::MPersistentCompositeOnDisk(const std::string& fileName,
                                                       std::int16_t deleteOnDestroy,
                                                       std::int32_t objectId)
    : MPersistent(objectId), fileName_(fileName), deleteOnDestroy_(deleteOnDestroy) {
    open();
}

// The copy starts closed, so that opening gives it an entry of its own.
MPersistentCompositeOnDisk::MPersistentCompositeOnDisk(const MPersistentCompositeOnDisk& other)
    : MPersistent(other), fileName_(other.fileName_), store_(other.store_),
      deleteOnDestroy_(other.deleteOnDestroy_), lastError_(other.lastError_) {
    // state_ is not among the initializers and so is kClosed; open() then puts the listed store,
    // or a new one, in place of the copied pointer.
    open();
}

MPersistentCompositeOnDisk::~MPersistentCompositeOnDisk() {
    close();
    // close() returns early on a handle closed before, which may still point to a store that other
    // entries kept open at the time. For that case the store's count word is asked as well.
    const bool storeClosed =
        openEntries(fileName_) == 0 && (store_.isNull() || store_->countWord() == 0);
    // Let go before the delete: if this is the last reference, the store's destructor still writes
    // its index to the file and closes it.
    store_.reset();
    if (deleteOnDestroy_ == 1 && storeClosed && !fileName_.empty()) {
        platform::deleteFile(fileName_);
    }
}

MPersistentCompositeOnDisk* MPersistentCompositeOnDisk::newSpecies() const {
    // Without a name and closed, so making one touches no file; null if memory runs out.
    return new (std::nothrow) MPersistentCompositeOnDisk(0);
}

MPersistentCompositeOnDisk* MPersistentCompositeOnDisk::copy() const {
    return new (std::nothrow) MPersistentCompositeOnDisk(*this);
}

std::uint32_t MPersistentCompositeOnDisk::binaryStoreSize() const {
    // The 2 is the name's byte count; the 8 is the version (4), the state (2) and deleteOnDestroy
    // (2). A 12 byte name adds 22 bytes to the root part.
    return MPersistent::binaryStoreSize() + 2 + storedNameLength(fileName_) + 8;
}

// The order of the fields must stay in step with restore().
template <class Out> void MPersistentCompositeOnDisk::store(Out& out) const {
    MPersistent::saveGuts(out);
    stored::putU32(out, version());
    stored::putI16(out, state_);
    const std::uint16_t length = storedNameLength(fileName_);
    stored::putU16(out, length);
    putBytes(out, fileName_.data(), length);
    stored::putI16(out, deleteOnDestroy_);
}

template <class In> bool MPersistentCompositeOnDisk::restore(In& in) {
    if (!MPersistent::restoreGuts(in) || !restoreVersion(in)) {
        return false;
    }
    // Everything is read into locals first, so a short or refused input leaves the handle on its
    // old file with its old name and flag.
    std::int16_t state = 0;
    std::uint16_t length = 0;
    std::int16_t deleteOnDestroy = 0;
    if (!stored::getI16(in, state) || !stored::getU16(in, length)) {
        return false;
    }
    // At most 65535 bytes, whatever the input says, because the count has 16 bits.
    std::string name(length, '\0');
    if (!getBytes(in, name) || !stored::getI16(in, deleteOnDestroy)) {
        return false;
    }
    if (!MPersistentCompositeOnDiskImp::mayOpenNested(name)) {
        // The bytes themselves were read without error, so the input is marked failed here to stop
        // whatever reads on from it.
        in.setFailed();
        return false;
    }
    // Always open on the restored name, whatever state was stored.
    close();
    // Changed only after close(), which finds the handle's entry by fileName_; with the new name
    // in place it would take out another handle's entry or none.
    fileName_ = name;
    deleteOnDestroy_ = deleteOnDestroy;
    // The result does not depend on this opening; error() tells how the store fared.
    open();
    return true;
}

bool MPersistentCompositeOnDisk::restoreGuts(KitBinaryFile& file) {
    return restore(file);
}
bool MPersistentCompositeOnDisk::restoreGuts(KitVIStream& stream) {
    return restore(stream);
}
void MPersistentCompositeOnDisk::saveGuts(KitBinaryFile& file) const {
    store(file);
}
void MPersistentCompositeOnDisk::saveGuts(KitVOStream& stream) const {
    store(stream);
}

bool MPersistentCompositeOnDisk::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || MPersistent::isKindOf(kindId);
}

bool MPersistentCompositeOnDisk::isEqualTo(const MPersistent& other) const {
    if (other.isA() != isA()) {
        return false;
    }
    const auto& handle = static_cast<const MPersistentCompositeOnDisk&>(other);
    // The root part, with the object id, is not compared.
    return fileName_ == handle.fileName_ && state_ == handle.state_ && store_ == handle.store_ &&
           deleteOnDestroy_ == handle.deleteOnDestroy_;
}

// ---- opening and closing ----

void MPersistentCompositeOnDisk::open() {
    if (state_ == kOpen) {
        return;
    }
    // Set before the store is built and kept if that fails: the handle then holds a store in its
    // error state, which error() reports.
    state_ = kOpen;
    auto& entries = openList().entries;
    if (auto found = firstNamed(fileName_); found != entries.end()) {
        store_ = found->store;
        // All entries of a name hold the same store, so only their number matters: three openings
        // need three closings before the count is 0.
        entries.insert(found + 1, OpenEntry{fileName_, store_});
        return;
    }
    // Building the store reads its index, which may open nested stores (and add entries).
    GCountedSmrtPtr<MPersistentCompositeOnDiskImp> made(
        new MPersistentCompositeOnDiskImp(fileName_, objectId()));
    store_ = made;
    // Listed only now, so a nested handle of the same name would not have found this store during
    // its building; mayOpenNested() refuses such a name.
    openList().entries.push_back(OpenEntry{fileName_, std::move(made)});
}

void MPersistentCompositeOnDisk::close() {
    if (state_ == kClosed) {
        return;
    }
    state_ = kClosed;
    if (auto found = firstNamed(fileName_); found != openList().entries.end()) {
        // Taken out of the list before it is released: releasing may reach the list again.
        OpenEntry entry = std::move(*found);
        openList().entries.erase(found);
    }
    // With two handles open, closing the first leaves a count of 1 and the first keeps its
    // pointer; closing the second gives 0 and resets only the second's. The store then lives until
    // the first is reopened or destroyed.
    if (openEntries(fileName_) == 0) {
        store_.reset();
    }
}

std::size_t MPersistentCompositeOnDisk::openEntries(const std::string& fileName) {
    const auto& entries = openList().entries;
    return std::size_t(std::count_if(entries.begin(), entries.end(), [&](const OpenEntry& entry) {
        return entry.name == fileName;
    }));
}

void MPersistentCompositeOnDisk::closeAll() {
    // Open handles keep their state and their own pointer, so a store closes here only if nothing
    // else holds it.
    openList().releaseAll();
}

const std::string& MPersistentCompositeOnDisk::fileName() {
    MPersistentCompositeOnDiskImp* store = openStore();
    // The string belongs to the store or to this handle, so the reference must not outlive its
    // owner.
    return store != nullptr ? store->fileName() : fileName_;
}

std::int16_t MPersistentCompositeOnDisk::error() {
    // close() does not refresh the kept value, so a closed handle answers with what the last call
    // on the open handle saw.
    if (state_ == kOpen && store_) {
        lastError_ = store_->errorState() ? 1 : 0;
    }
    return lastError_;
}

// ---- the operations passed to the store ----

MPersistentCompositeOnDiskImp* MPersistentCompositeOnDisk::openStore() const {
    // The cast lets const lookups open the handle, which changes state_, store_ and the shared
    // list.
    const_cast<MPersistentCompositeOnDisk*>(this)->open();
    return store_.get();
}

void MPersistentCompositeOnDisk::insertShared(const GCountedSmrtPtr<MPersistent>& object) {
    if (auto* store = openStore()) {
        store->insertShared(object);
    }
}

void MPersistentCompositeOnDisk::prependShared(const GCountedSmrtPtr<MPersistent>& object) {
    if (auto* store = openStore()) {
        store->prependShared(object);
    }
}

GCountedSmrtPtr<MPersistent>
MPersistentCompositeOnDisk::removeSharedByClassId(std::uint16_t classId) {
    auto* store = openStore();
    return store != nullptr ? store->removeSharedByClassId(classId)
                            : GCountedSmrtPtr<MPersistent>();
}

GCountedSmrtPtr<MPersistent> MPersistentCompositeOnDisk::removeSharedById(std::int32_t id) {
    auto* store = openStore();
    return store != nullptr ? store->removeSharedById(id) : GCountedSmrtPtr<MPersistent>();
}

GCountedSmrtPtr<MPersistent> MPersistentCompositeOnDisk::removeShared(const MPersistent* object) {
    auto* store = openStore();
    return store != nullptr ? store->removeShared(object) : GCountedSmrtPtr<MPersistent>();
}

bool MPersistentCompositeOnDisk::replaceSharedByClassId(
    std::uint16_t classId, const GCountedSmrtPtr<MPersistent>& object) {
    auto* store = openStore();
    return store != nullptr && store->replaceSharedByClassId(classId, object);
}

bool MPersistentCompositeOnDisk::replaceSharedById(std::int32_t id,
                                                   const GCountedSmrtPtr<MPersistent>& object) {
    auto* store = openStore();
    return store != nullptr && store->replaceSharedById(id, object);
}

bool MPersistentCompositeOnDisk::replaceShared(const MPersistent& object,
                                               const GCountedSmrtPtr<MPersistent>& replacement) {
    auto* store = openStore();
    return store != nullptr && store->replaceShared(object, replacement);
}

void MPersistentCompositeOnDisk::clear() {
    if (auto* store = openStore()) {
        store->clear();
    }
}

GCountedSmrtPtr<MPersistent>
MPersistentCompositeOnDisk::findEqualShared(const MPersistent& object) const {
    auto* store = openStore();
    return store != nullptr ? store->findEqualShared(object) : GCountedSmrtPtr<MPersistent>();
}

GCountedSmrtPtr<MPersistent>
MPersistentCompositeOnDisk::findByClassIdShared(std::uint16_t classId) const {
    auto* store = openStore();
    return store != nullptr ? store->findByClassIdShared(classId) : GCountedSmrtPtr<MPersistent>();
}

GCountedSmrtPtr<MPersistent> MPersistentCompositeOnDisk::findByIdShared(std::int32_t id) const {
    auto* store = openStore();
    return store != nullptr ? store->findByIdShared(id) : GCountedSmrtPtr<MPersistent>();
}

std::uint16_t MPersistentCompositeOnDisk::entries() const {
    auto* store = openStore();
    return store != nullptr ? store->entries() : 0;
}

std::uint16_t MPersistentCompositeOnDisk::totalEntries() const {
    auto* store = openStore();
    return store != nullptr ? store->totalEntries() : 0;
}

std::unique_ptr<MPersistentIterator> MPersistentCompositeOnDisk::createIterator() const {
    auto* store = openStore();
    if (store == nullptr) {
        // Unlike createRecordIterator(), which gives null without a store, this falls back on the
        // root class's iterator.
        return MPersistent::createIterator();
    }
    return store->createIterator();
}

std::unique_ptr<MPersistentCompositeOnDiskImpIterator>
MPersistentCompositeOnDisk::createRecordIterator() {
    auto* store = openStore();
    return store != nullptr ? store->createRecordIterator() : nullptr;
}
