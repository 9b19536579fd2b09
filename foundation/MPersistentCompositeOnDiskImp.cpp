/*
 * Keeps the members of a composite as separate bodies in one file and finds them through a keyed
 * index. A stored object gets a record in the in-memory tree index_ and a body whose offset is
 * filed under the record's key. open() reads the saved tree and takes it out of the file, and
 * close() writes it back, so the tree in memory is the one that counts in between. Searches run
 * over index_, with this store passed along to reach the bodies. An error ends up in failed_,
 * which stops further reading and writing until the next open().
 */
#include "foundation/MPersistentCompositeOnDiskImp.h"

#include <algorithm>
#include <new>
#include <vector>

#include "foundation/GRecordProxy.h"
#include "foundation/StoredValue.h"

namespace {

// Means that nothing was stored yet, so it must differ from the class ids that refusedByLimit()
// compares with.
constexpr std::uint16_t kNoClassId = 0xFFFF;
constexpr std::uint16_t kPageEnd = 710;
constexpr std::uint16_t kEndScanLine = 703;
constexpr std::uint16_t kStartScanLine = 702;
constexpr std::uint16_t kScanLineGraphic = 661;

// How many composites storeObject() is inside of: 0 for a top level object, 1 for its members, 2
// for theirs. Shared by all stores without a lock, so storing must stay on one thread.
std::uint16_t storeDepthValue = 0;
std::uint16_t lastStoredClassIdValue = kNoClassId;

// The stores reading a body now, innermost last, and the files whose stores are being opened.
std::vector<const MPersistentCompositeOnDiskImp*> readingStores;
// Both stacks are read by mayOpenNested(), which decides whether a name found in a body may be
// opened.
std::vector<std::string> openingFiles;

// Keeps a value on a stack for the length of a scope, so that early returns pop it too. A copy
// would pop twice and is ruled out.
template <class T> class Pushed {
public:
    Pushed(std::vector<T>& stack, T value) : stack_(stack) { stack_.push_back(std::move(value)); }
    ~Pushed() { stack_.pop_back(); }
    Pushed(const Pushed&) = delete;
    Pushed& operator=(const Pushed&) = delete;

private:
    std::vector<T>& stack_;
};

// Ends by clearing the flag, not by putting back its earlier value, so it may be raised only where
// the flag was just found clear.
class Flag {
public:
    explicit Flag(bool& flag) : flag_(flag) { flag_ = true; }
    ~Flag() { flag_ = false; }
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;

private:
    bool& flag_;
};

// The text up to and including the last separator.
std::string directoryOf(const std::string& name) {
    // Either slash counts: "dir/sub/a.dat" gives "dir/sub/", and "a.dat" gives an empty text.
    const std::size_t separator = name.find_last_of("/\\");
    return separator == std::string::npos ? std::string() : name.substr(0, separator + 1);
}

} // namespace

// Without a name no file is opened; with no space manager, fileUsable() is false.
MPersistentCompositeOnDiskImp::MPersistentCompositeOnDiskImp() = default;

MPersistentCompositeOnDiskImp::MPersistentCompositeOnDiskImp(const std::string& fileName,
                                                             std::int32_t objectId)
    : MPersistent(objectId), fileName_(fileName) {
    open();
}

MPersistentCompositeOnDiskImp::~MPersistentCompositeOnDiskImp() {
    // Done in the destructor's body, while index_ still exists to be written.
    close();
}

MPersistentCompositeOnDiskImp* MPersistentCompositeOnDiskImp::newSpecies() const {
    return new (std::nothrow) MPersistentCompositeOnDiskImp;
}

MPersistentCompositeOnDiskImp* MPersistentCompositeOnDiskImp::copy() const {
    auto* store = new (std::nothrow) MPersistentCompositeOnDiskImp;
    if (store != nullptr) {
        // Only the root part is taken over. The copy has no file name, file or records, so two
        // stores never write one file through copying.
        store->MPersistent::operator=(*this);
    }
    return store;
}

std::uint32_t MPersistentCompositeOnDiskImp::binaryStoreSize() const {
    // The 4 bytes are the version word; the members are no part of this body.
    return MPersistent::binaryStoreSize() + 4;
}

bool MPersistentCompositeOnDiskImp::restoreGuts(KitBinaryFile& file) {
    return MPersistent::restoreGuts(file) && restoreVersion(file);
}

bool MPersistentCompositeOnDiskImp::restoreGuts(KitVIStream& stream) {
    return MPersistent::restoreGuts(stream) && restoreVersion(stream);
}

void MPersistentCompositeOnDiskImp::saveGuts(KitBinaryFile& file) const {
    MPersistent::saveGuts(file);
    stored::putU32(file, version());
}

void MPersistentCompositeOnDiskImp::saveGuts(KitVOStream& stream) const {
    MPersistent::saveGuts(stream);
    stored::putU32(stream, version());
}

bool MPersistentCompositeOnDiskImp::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || MPersistent::isKindOf(kindId);
}

bool MPersistentCompositeOnDiskImp::isEqualTo(const MPersistent& other) const {
    if (other.isA() != isA() || !MPersistent::isEqualTo(other)) {
        return false;
    }
    const auto& store = static_cast<const MPersistentCompositeOnDiskImp&>(other);
    return entries() == store.entries() && index_.children() == store.index_.children();
}

// ---- the composite operations ----

void MPersistentCompositeOnDiskImp::insertShared(const GCountedSmrtPtr<MPersistent>& object) {
    if (object) {
        // The returned record is not looked at: an object turned away by the limit is left out
        // without an error.
        storeObject(object, false);
    }
}

void MPersistentCompositeOnDiskImp::prependShared(const GCountedSmrtPtr<MPersistent>& object) {
    insertShared(object);
}

GCountedSmrtPtr<MPersistent>
MPersistentCompositeOnDiskImp::removeSharedByClassId(std::uint16_t classId) {
    // A search asked for while another one runs on this store gets an empty answer, since it could
    // change the children that the first is walking through. The other searching operations follow
    // the same rule.
    if (searching_) {
        return {};
    }
    Flag searching(searching_);
    return index_.removeFromChildren(GRecord::Match::byClassId(classId), *this);
}

GCountedSmrtPtr<MPersistent> MPersistentCompositeOnDiskImp::removeSharedById(std::int32_t id) {
    if (searching_) {
        return {};
    }
    Flag searching(searching_);
    return index_.removeFromChildren(GRecord::Match::byId(id), *this);
}

GCountedSmrtPtr<MPersistent>
MPersistentCompositeOnDiskImp::removeShared(const MPersistent* object) {
    if (searching_ || object == nullptr) {
        return {};
    }
    Flag searching(searching_);
    // The match is by equality, so the object need not be the very one that was stored; a
    // separately read copy will do.
    return index_.removeFromChildren(GRecord::Match::equalTo(*object), *this);
}

bool MPersistentCompositeOnDiskImp::replaceSharedByClassId(
    std::uint16_t classId, const GCountedSmrtPtr<MPersistent>& object) {
    if (searching_ || !object) {
        return false;
    }
    Flag searching(searching_);
    return index_.replaceInChildren(GRecord::Match::byClassId(classId), object, *this);
}

bool MPersistentCompositeOnDiskImp::replaceSharedById(std::int32_t id,
                                                      const GCountedSmrtPtr<MPersistent>& object) {
    // A null replacement is turned away before the search, so the old object stays in place.
    if (searching_ || !object) {
        return false;
    }
    Flag searching(searching_);
    return index_.replaceInChildren(GRecord::Match::byId(id), object, *this);
}

bool MPersistentCompositeOnDiskImp::replaceShared(const MPersistent& object,
                                                  const GCountedSmrtPtr<MPersistent>& replacement) {
    if (searching_ || !replacement) {
        return false;
    }
    Flag searching(searching_);
    return index_.replaceInChildren(GRecord::Match::equalTo(object), replacement, *this);
}

GCountedSmrtPtr<MPersistent>
MPersistentCompositeOnDiskImp::findEqualShared(const MPersistent& object) const {
    // Finding is const for callers, but it raises searching_ and may note a file error, hence the
    // cast.
    auto& self = const_cast<MPersistentCompositeOnDiskImp&>(*this);
    if (searching_) {
        return {};
    }
    Flag searching(self.searching_);
    return self.index_.findInChildren(GRecord::Match::equalTo(object), self);
}

GCountedSmrtPtr<MPersistent>
MPersistentCompositeOnDiskImp::findByClassIdShared(std::uint16_t classId) const {
    auto& self = const_cast<MPersistentCompositeOnDiskImp&>(*this);
    if (searching_) {
        return {};
    }
    Flag searching(self.searching_);
    return self.index_.findInChildren(GRecord::Match::byClassId(classId), self);
}

GCountedSmrtPtr<MPersistent> MPersistentCompositeOnDiskImp::findByIdShared(std::int32_t id) const {
    auto& self = const_cast<MPersistentCompositeOnDiskImp&>(*this);
    if (searching_) {
        return {};
    }
    Flag searching(self.searching_);
    return self.index_.findInChildren(GRecord::Match::byId(id), self);
}

std::unique_ptr<MPersistentIterator> MPersistentCompositeOnDiskImp::createIterator() const {
    return const_cast<MPersistentCompositeOnDiskImp&>(*this).createRecordIterator();
}

std::unique_ptr<MPersistentCompositeOnDiskImpIterator>
MPersistentCompositeOnDiskImp::createRecordIterator() {
    return std::make_unique<MPersistentCompositeOnDiskImpIterator>(*this);
}

void MPersistentCompositeOnDiskImp::clear() {
    bool done = spaceManager_ != nullptr && fileUsable();
    if (done) {
        // Each step runs only if the one before it worked; the first failure leads to failed_ at
        // the end.
        done = keyIndex_->clear() && !spaceManager_->hasError();
    }
    // The tree goes before the erase, because it writes its header through the space manager as it
    // closes.
    keyIndex_.reset();
    if (done) {
        done = spaceManager_->erase();
    }
    // Gives up the file before open() makes a new manager for the same name.
    spaceManager_.reset();
    if (done) {
        open();
    } else {
        failed_ = true;
    }
}

// ---- opening and closing ----

void MPersistentCompositeOnDiskImp::open() {
    failed_ = false;
    index_.clear();
    // The file reaches the disk when opened and when closed, not at every small write nor at
    // every record: until the close has stored the index of records the file is no store
    // anyone could read, so an earlier flush would only cost a system call per record.
    spaceManager_ = std::make_unique<GFileSpaceManager>(fileName_, false);
    if (!spaceManager_->hasFile()) {
        failed_ = true;
        // keyIndex_ stays null here, which is why fileUsable() tests both pointers.
        return;
    }
    if (!spaceManager_->hasError()) {
        keyIndex_ =
            std::make_unique<GDiskBTree>(*spaceManager_, kNodeBuffers, kKeyLength, false,
                                         GFileSpaceManager::kNoOffset, kHalfOrder, kMinFill);
        // The store's comparison is the tree's default for string keys.
        keyIndex_->setComparison(GDiskBTree::compareStringKeys);
    }
    // The saved index is read before its key is removed, so that a file whose index cannot be
    // read keeps it.
    std::int32_t offset = GFileSpaceManager::kNoOffset;
    // Stays false for a new file and for one whose saved index could not be taken out; both are
    // flushed below.
    bool indexTakenOut = false;
    if (spaceManager_->existed() && fileUsable() && keyIndex_->find(kIndexKey, nullptr, &offset) &&
        spaceManager_->seekTo(offset)) {
        // On both stacks during the read: nested handles inside the index may then open files in
        // this store's directory, but not this file again.
        Pushed<std::string> opening(openingFiles, fileName_);
        Pushed<const MPersistentCompositeOnDiskImp*> reading(readingStores, this);
        if (spaceManager_->readObjectBodyInto(index_) && fileUsable() &&
            keyIndex_->remove(kIndexKey, nullptr, &offset)) {
            // Freed only after the key is gone, so that no key points to free space. close()
            // allocates anew, as the index may have another size by then.
            spaceManager_->deallocate(offset);
            indexTakenOut = true;
        }
    }
    // The index's own fields take part in no search.
    index_.clearFields();
    // What opening wrote is on disk at once (a new structure: a full disk fails the open), but
    // for a saved index taken out: that waits for the close, which puts an index back, so that
    // a store only read writes nothing, its bytes being those it had.
    if (!indexTakenOut) {
        spaceManager_->flush();
    }
    if (spaceManager_->hasError()) {
        failed_ = true;
        // A store that failed to open shows no records instead of some part of them.
        index_.clear();
    }
}

void MPersistentCompositeOnDiskImp::close() {
    if (spaceManager_ && keyIndex_ && fileUsable()) {
        // The size is taken now, with all records of the session in the index.
        const std::int32_t offset = spaceManager_->allocate(spaceManager_->objectBodySize(&index_));
        // The key is inserted last, so it exists only if the body was written in full.
        const bool saved =
            offset != GFileSpaceManager::kNoOffset && spaceManager_->seekTo(offset) &&
            spaceManager_->writeObjectBody(&index_) && keyIndex_->insert(kIndexKey, offset);
        // The keyed index writes its header as it closes: before the flush, so that the header
        // reaches the disk with the rest or the store fails.
        keyIndex_.reset();
        if (saved) {
            spaceManager_->flush();
        }
        noteFileError();
    }
    // Also reached when nothing could be saved. The tree works on the space manager and must go
    // first; a second close() finds both null and does nothing.
    keyIndex_.reset();
    spaceManager_.reset();
}

// ---- storing, reading, extracting, replacing ----

bool MPersistentCompositeOnDiskImp::refusedByLimit(std::uint16_t classId) const {
    // The hard maximum holds for every class, page ends included.
    if (index_.childCount() >= GRecordComposite::kMaxChildren) {
        return true;
    }
    if (index_.childCount() < kTopLevelLimit || classId == kPageEnd) {
        return false;
    }
    // At the top level limit a 703 is accepted if the last stored class was 702 or 661 and refused
    // after a 710; a 661 is refused whatever came before.
    return !(classId == kEndScanLine && (lastStoredClassIdValue == kStartScanLine ||
                                         lastStoredClassIdValue == kScanLineGraphic));
}

GCountedSmrtPtr<GRecord>
MPersistentCompositeOnDiskImp::storeObject(const GCountedSmrtPtr<MPersistent>& object,
                                           bool skipLimit) {
    if (failed_ || !object) {
        return {};
    }
    const std::uint16_t classId = object->isA();
    // Members of an accepted composite are never refused.
    if (storeDepthValue == 0 && (skipLimit ? index_.childCount() >= GRecordComposite::kMaxChildren
                                           : refusedByLimit(classId))) {
        // failed_ is left alone, so the store stays usable. With skipLimit, as for replacements,
        // only the hard maximum counts.
        return {};
    }
    // Set after the limit test, so refused objects do not count: with 702 stored last, a 661
    // refused at the limit is followed by a 703 that still gets in. Members of composites do
    // count, as they pass here too.
    lastStoredClassIdValue = classId;

    GCountedSmrtPtr<GRecord> record;
    // The object whose body goes into the file; it differs from the given one only for composites.
    GCountedSmrtPtr<MPersistent> written = object;
    // Tested before isComposite(): such an object keeps its members in its own file, so only its
    // handle is stored here and its members are not walked.
    if (GRecordProxy::isOnDiskComposite(classId)) {
        record.reset(new GRecordProxy(*object));
    } else if (object->isComposite()) {
        auto* composite = new GRecordComposite(*object);
        record.reset(composite);
        // The raised depth frees the members from the limit and keeps their records out of index_;
        // they become children of this composite's record.
        ++storeDepthValue;
        std::unique_ptr<MPersistentIterator> members = object->createIterator();
        while (!failed_ && members->advance()) {
            if (GCountedSmrtPtr<GRecord> child = storeObject(members->currentShared(), skipLimit)) {
                composite->insertChild(child);
            }
        }
        members.reset();
        // The members live on as the children; the body is an empty object of the class.
        if (!failed_) {
            written.reset(object->newSpecies());
            if (written) {
                // The empty object takes the identity of the original, so the body read back later
                // carries the same id and serial number.
                written->setObjectId(object->objectId());
                written->setSerialNumber(object->serialNumber());
            } else {
                failed_ = true;
            }
        }
        // Lowered before the return on failure; otherwise the next top level object would be taken
        // for a member and never reach index_.
        --storeDepthValue;
        if (failed_) {
            return {};
        }
    } else {
        record.reset(new GRecord(*object));
    }

    if (!failed_) {
        if (storeDepthValue == 0) {
            // Only top level records go here; a member's record is returned to the loop above,
            // which adds it to its composite.
            index_.insertChild(record);
        }
        writeRecordBody(*record, *written);
        // Writing may have drawn a new serial number. For a composite it was set on the empty
        // object, so the caller's object needs it from the record.
        object->setSerialNumber(record->serialNumber());
    }
    return record;
}

void MPersistentCompositeOnDiskImp::writeRecordBody(GRecord& record, MPersistent& object) {
    if (!fileUsable()) {
        noteFileError();
        return;
    }
    // A serial number that is a key already would leave this body unreachable.
    while (keyIndex_->find(record.key().c_str(), nullptr, nullptr)) {
        // The key follows from the record, so it is built again on each turn until an unused one
        // is found. Record and object both take the number, to agree in what is written below.
        const std::uint32_t serial = drawSerial();
        record.setSerialNumber(serial);
        object.setSerialNumber(serial);
    }
    const std::int32_t offset = spaceManager_->allocate(spaceManager_->objectBodySize(&object));
    if (offset != GFileSpaceManager::kNoOffset && spaceManager_->seekTo(offset) &&
        spaceManager_->writeObjectBody(&object)) {
        // Inserted last, so that no key leads to a body that was not written in full.
        keyIndex_->insert(record.key().c_str(), offset);
    }
    noteFileError();
}

GCountedSmrtPtr<MPersistent> MPersistentCompositeOnDiskImp::extractObject(GRecord& record) {
    return takeObject(record, Take::Extract);
}

GCountedSmrtPtr<MPersistent> MPersistentCompositeOnDiskImp::readObject(GRecord& record) {
    return takeObject(record, Take::Read);
}

// Reads the body of a record, then those of its children, and puts the members back into it,
// reversing what storeObject() took apart. Extract also removes the keys and frees the space,
// while Read leaves both. A missing key gives an empty pointer.
GCountedSmrtPtr<MPersistent> MPersistentCompositeOnDiskImp::takeObject(GRecord& record, Take take) {
    if (!fileUsable()) {
        return {};
    }
    const std::string key = record.key();
    std::int32_t offset = GFileSpaceManager::kNoOffset;
    const bool present = take == Take::Extract ? keyIndex_->remove(key.c_str(), nullptr, &offset)
                                               : keyIndex_->find(key.c_str(), nullptr, &offset);
    if (!present) {
        noteFileError();
        return {};
    }
    GCountedSmrtPtr<MPersistent> object;
    if (spaceManager_->seekTo(offset)) {
        // A body that is a handle opens its own file while being restored, which mayOpenNested()
        // allows only with a store on this stack.
        Pushed<const MPersistentCompositeOnDiskImp*> reading(readingStores, this);
        object.reset(spaceManager_->readObjectBody());
    }
    if (take == Take::Extract && !spaceManager_->hasError()) {
        // Freed only after the body was read, and kept if the reading failed.
        spaceManager_->deallocate(offset);
    }
    // The body must be of the kind the record stands for.
    if (object) {
        // The same order of tests as in storeObject(), so an object gets the kind of record it was
        // stored with. A plain body under a composite's record, for example, is an error.
        const bool proxy = GRecordProxy::isOnDiskComposite(object->isA());
        const bool composite = !proxy && object->isComposite();
        const std::uint16_t kind = proxy       ? GRecordProxy::kClassId
                                   : composite ? GRecordComposite::kClassId
                                               : GRecord::kClassId;
        if (object->isA() != record.classId() || kind != record.isA()) {
            spaceManager_->fail("[RECORD] Body of key " + key + " does not fit its record");
        }
    }
    if (GRecordComposite* composite = record.asComposite(); composite && object && fileUsable()) {
        for (const GCountedSmrtPtr<GRecord>& child : composite->children()) {
            GCountedSmrtPtr<MPersistent> member = takeObject(*child, take);
            if (!member) {
                // A child without a key is passed over and the rest is still built. A file error
                // sets failed_ instead, so the remaining children give nothing and the whole
                // result is dropped below.
                continue;
            }
            if (GRecordProxy::isOnDiskComposite(member->isA())) {
                object->insertShared(member);
            } else {
                object->insert(member.takeOut());
            }
        }
    }
    noteFileError();
    if (failed_) {
        // An object that may lack members is not handed out.
        return {};
    }
    return object;
}

bool MPersistentCompositeOnDiskImp::replaceObject(GRecord& record,
                                                  const GCountedSmrtPtr<MPersistent>& replacement) {
    if (!fileUsable() || !replacement || !keyIndex_->find(record.key().c_str(), nullptr, nullptr)) {
        // The key is looked up before anything is removed, so a record without a body costs
        // nothing.
        noteFileError();
        return false;
    }
    // Removes the old body with those of its members; the returned object is not needed.
    extractObject(record);
    // At depth 0 this also adds the new record to index_. It is kept here until
    // takeReplacementRecord() fetches it.
    replacement_ = storeObject(replacement, true);
    return !replacement_.isNull();
}

GCountedSmrtPtr<GRecord> MPersistentCompositeOnDiskImp::takeReplacementRecord() {
    // Empties the field, so a record is handed out once.
    return std::exchange(replacement_, {});
}

// ---- state ----

bool MPersistentCompositeOnDiskImp::fileUsable() const {
    return !failed_ && spaceManager_ && keyIndex_ && !spaceManager_->hasError();
}

void MPersistentCompositeOnDiskImp::noteFileError() {
    // Only ever sets the flag; open() is what clears it.
    if (spaceManager_ == nullptr || spaceManager_->hasError()) {
        failed_ = true;
    }
}

bool MPersistentCompositeOnDiskImp::errorState() const {
    // While there is a file the space manager's own state is the answer; after a close or a failed
    // clear() the manager is gone and failed_ is used.
    return spaceManager_ && spaceManager_->hasFile() ? spaceManager_->hasError() : failed_;
}

std::uint16_t MPersistentCompositeOnDiskImp::storeDepth() {
    return storeDepthValue;
}

std::uint16_t MPersistentCompositeOnDiskImp::lastStoredClassId() {
    return lastStoredClassIdValue;
}

void MPersistentCompositeOnDiskImp::resetSharedValues() {
    // Must not run during a storing: the depth counted down afterwards would wrap from 0 to 65535.
    storeDepthValue = 0;
    lastStoredClassIdValue = kNoClassId;
}

bool MPersistentCompositeOnDiskImp::mayOpenNested(const std::string& fileName) {
    // An empty name opens no file.
    if (fileName.empty()) {
        return true;
    }
    // Outside the reading of a body there is no directory to compare with, so any name is refused.
    // The size test bounds a chain of files that open one another.
    if (readingStores.empty() || openingFiles.size() >= kMaxOpenNesting) {
        return false;
    }
    const std::string directory = directoryOf(fileName);
    const std::string leaf = fileName.substr(directory.size());
    // With "data/a.dat" being read, "data/b.dat" passes, while "data/sub/b.dat", "b.dat" and
    // "data/.." do not. The directories must match as text.
    if (directory != directoryOf(readingStores.back()->fileName()) || leaf.empty() || leaf == "." ||
        leaf == "..") {
        return false;
    }
    // Refuses a ring: if a opens b and b names a again, a is still on the stack.
    return std::find(openingFiles.begin(), openingFiles.end(), fileName) == openingFiles.end();
}

// ---- the iterator ----

void MPersistentCompositeOnDiskImpIterator::replaceCurrent(MPersistent* object) {
    replaceCurrentShared(GCountedSmrtPtr<MPersistent>(object));
}

void MPersistentCompositeOnDiskImpIterator::reset() {
    // Before the first record, so that a step forward reaches 0.
    position_ = -1;
    record_.reset();
}

std::int32_t MPersistentCompositeOnDiskImpIterator::locate() const {
    const auto& records = store_.index().children();
    if (!record_) {
        return -1;
    }
    // The usual case, without a search. If an earlier record was removed, a record remembered at 3
    // is found at 2 by the search below.
    if (position_ >= 0 && std::size_t(position_) < records.size() &&
        records[std::size_t(position_)] == record_) {
        return position_;
    }
    const auto found = std::find(records.begin(), records.end(), record_);
    return found == records.end() ? -1 : std::int32_t(found - records.begin());
}

bool MPersistentCompositeOnDiskImpIterator::step(int direction) {
    const auto& records = store_.index().children();
    const auto size = std::int32_t(records.size());
    std::int32_t at;
    if (!record_) {
        // Without a record the position is -1 or the size at the time. The clamp covers an index
        // that shrank: position 5 with 3 records left steps back to 2.
        at = std::min(position_, size) + direction;
    } else if (const std::int32_t found = locate(); found >= 0) {
        at = found + direction;
    } else {
        // The record was removed: the one that followed it moved into its position.
        at = direction > 0 ? position_ : position_ - 1;
    }
    if (at < 0 || at >= size) {
        record_.reset();
        // Stops just outside the end that was passed, so a step the other way lands on the nearest
        // record.
        position_ = at < 0 ? -1 : size;
        return false;
    }
    position_ = at;
    // The counted pointer keeps the record alive after its removal, so locate() cannot mistake a
    // new record at the same address for it.
    record_ = records[std::size_t(at)];
    return true;
}

GCountedSmrtPtr<MPersistent> MPersistentCompositeOnDiskImpIterator::currentShared() const {
    if (locate() < 0) {
        return {};
    }
    // Each call reads the body again and gives a new object.
    return store_.readObject(*record_);
}

GCountedSmrtPtr<MPersistent> MPersistentCompositeOnDiskImpIterator::removeCurrent() {
    GCountedSmrtPtr<MPersistent> object = currentShared();
    // The record is found by comparing with the object just read, not by position. record_ stays
    // set, and the next step() sees that it is gone and goes on from position_.
    return object ? store_.removeShared(object.get()) : GCountedSmrtPtr<MPersistent>();
}

bool MPersistentCompositeOnDiskImpIterator::replaceCurrentShared(
    const GCountedSmrtPtr<MPersistent>& replacement) {
    GCountedSmrtPtr<MPersistent> object = currentShared();
    if (!object || !store_.replaceShared(*object, replacement)) {
        return false;
    }
    // The new record stands where the old one stood.
    const auto& records = store_.index().children();
    // If the old record is still in the index it stays the current one.
    if (locate() < 0 && position_ >= 0 && std::size_t(position_) < records.size()) {
        record_ = records[std::size_t(position_)];
    }
    return true;
}
