/*
 * Keeps commands as records in a file behind store_ and counts them in commands_, so that a replay
 * can tell whether all of them came back. Inserting checks the kind, writes the record and raises
 * the count; the composite's removals lower it through uncount. createIterator loads the companion
 * fonts and then opens a second handle on the same file by name, giving the iterator the count of
 * that moment. After a forward walk to the end, replayIncomplete compares the commands read with
 * that count.
 */
#include "command/GCommandCompositeOnDisk.h"

#include <charconv>
#include <new>

#include "command/GDriverLayer.h"
#include "foundation/GStringAttribute.h"
#include "foundation/SettingLookup.h"
#include "foundation/StoredValue.h"
#include "foundation/SystemString.h"
#include "platform/kit/KitRecursiveStore.h"

namespace {
// A driver key written as hexadecimal text: digits only, and no more than 32 bits.
bool parseDriverKey(const std::string& text, std::uint32_t& key) {
    // Parsing into 64 bits lets a value that is too wide be seen instead of cut: 1FFFFFFFF parses
    // but fails the range test. Empty text gives an error status, and 0x1F is refused because
    // parsing stops at the x. The key is written only on success.
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [stop, status] = std::from_chars(text.data(), end, value, 16);
    if (status != std::errc() || stop != end || value > 0xFFFFFFFFu) {
        return false;
    }
    key = static_cast<std::uint32_t>(value);
    return true;
}
} // namespace

GCommandCompositeOnDisk::GCommandCompositeOnDisk(const std::string& fileName,
                                                 std::int16_t deleteOnDestroy,
                                                 std::int32_t objectId)
    : GCommand(objectId), store_(fileName, deleteOnDestroy, objectId) {
    countFromEmpty();
}

GCommandCompositeOnDisk::GCommandCompositeOnDisk(const std::string& fileName, GState* state,
                                                 std::int16_t deleteOnDestroy,
                                                 std::int32_t objectId)
    : GCommand(state, objectId), store_(fileName, deleteOnDestroy, objectId) {
    countFromEmpty();
}

GCountedSmrtPtr<MPersistent>
GCommandCompositeOnDisk::uncount(GCountedSmrtPtr<MPersistent> removed) {
    // A removed record may be a state set, which was never counted, hence the kind test. The test
    // for more than 0 keeps -1 (not known) as it is and stops a count of 0 from turning into -1.
    if (removed && removed->isKindOf(GCommand::kKindId) && commands_ > 0) {
        --commands_;
    }
    return removed;
}

void GCommandCompositeOnDisk::countFromEmpty() {
    const MPersistentCompositeOnDiskImp* records = store_.store().get();
    // A file that already has records leaves the count at -1: the number of top-level records
    // cannot stand in for it, since a stored state set is one of them.
    if (records != nullptr && store_.error() == 0 && records->index().childCount() == 0) {
        commands_ = 0;
    }
}

GCommandCompositeOnDisk* GCommandCompositeOnDisk::newSpecies() const {
    return new (std::nothrow) GCommandCompositeOnDisk;
}

GCommandCompositeOnDisk* GCommandCompositeOnDisk::copy() const {
    // The count and the refusal mark are copied as values, while the file is shared.
    return new (std::nothrow) GCommandCompositeOnDisk(*this);
}

std::uint32_t GCommandCompositeOnDisk::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    return GCommand::binaryStoreSize() + 4 + query.member(&store_);
}

template <class In> bool GCommandCompositeOnDisk::restorePart(In& in) {
    // The count is not restored, so an object from newSpecies keeps -1 and its replay is not
    // checked against a number.
    return GCommand::restoreGuts(in) && restoreVersion(in) && kitRestoreInto(in, store_);
}

template <class Out> void GCommandCompositeOnDisk::savePart(Out& out) const {
    GCommand::saveGuts(out);
    stored::putU32(out, version());
    kitStore(out, &store_);
}

bool GCommandCompositeOnDisk::restoreGuts(KitBinaryFile& file) {
    return restorePart(file);
}
bool GCommandCompositeOnDisk::restoreGuts(KitVIStream& stream) {
    return restorePart(stream);
}
void GCommandCompositeOnDisk::saveGuts(KitBinaryFile& file) const {
    savePart(file);
}
void GCommandCompositeOnDisk::saveGuts(KitVOStream& stream) const {
    savePart(stream);
}

bool GCommandCompositeOnDisk::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || GCommand::isKindOf(kindId);
}

bool GCommandCompositeOnDisk::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    // The handles are compared here; the class test before them makes the cast valid.
    return other.isA() == isA() && GCommand::isEqualTo(other) &&
           store_.isEqualTo(static_cast<const GCommandCompositeOnDisk&>(other).store_);
}

// The store answers nothing; a refusal shows as a top-level record that did not come.
void GCommandCompositeOnDisk::insertShared(const GCountedSmrtPtr<MPersistent>& object) {
    // Null and objects that are not commands are passed over without setting the refusal mark, so
    // error stays as it was.
    if (!object || !object->isKindOf(GCommand::kKindId)) {
        return;
    }
    // The handle is opened before the insert because the number of records must be read first.
    store_.open();
    const MPersistentCompositeOnDiskImp* records = store_.store().get();
    const std::uint16_t before = records != nullptr ? records->index().childCount() : 0;
    store_.insertShared(object);
    // With 12 records before, 13 afterwards means stored and 12 means refused. Having no store at
    // all counts as a refusal too.
    if (records == nullptr || records->index().childCount() == before) {
        refused_ = true;
    } else if (commands_ >= 0) {
        // An unknown count stays unknown; adding 1 to -1 would give 0, which reads as a known
        // count.
        ++commands_;
    }
}

GCountedSmrtPtr<MPersistent> GCommandCompositeOnDisk::removeSharedByClassId(std::uint16_t classId) {
    // An id or class id can match a record that is not a command, so the removals leave it to
    // uncount to decide whether the count drops.
    return uncount(store_.removeSharedByClassId(classId));
}

GCountedSmrtPtr<MPersistent> GCommandCompositeOnDisk::removeSharedById(std::int32_t id) {
    return uncount(store_.removeSharedById(id));
}

GCountedSmrtPtr<MPersistent> GCommandCompositeOnDisk::removeShared(const MPersistent* object) {
    return uncount(store_.removeShared(object));
}

bool GCommandCompositeOnDisk::replaceSharedByClassId(std::uint16_t classId,
                                                     const GCountedSmrtPtr<MPersistent>& object) {
    // One record takes the place of another, so the replacements leave the count alone.
    return store_.replaceSharedByClassId(classId, object);
}

bool GCommandCompositeOnDisk::replaceSharedById(std::int32_t id,
                                                const GCountedSmrtPtr<MPersistent>& object) {
    return store_.replaceSharedById(id, object);
}

GCountedSmrtPtr<MPersistent>
GCommandCompositeOnDisk::findEqualShared(const MPersistent& object) const {
    return store_.findEqualShared(object);
}

GCountedSmrtPtr<MPersistent>
GCommandCompositeOnDisk::findByClassIdShared(std::uint16_t classId) const {
    return store_.findByClassIdShared(classId);
}

GCountedSmrtPtr<MPersistent> GCommandCompositeOnDisk::findByIdShared(std::int32_t id) const {
    return store_.findByIdShared(id);
}

bool GCommandCompositeOnDisk::replaceShared(const MPersistent& object,
                                            const GCountedSmrtPtr<MPersistent>& replacement) {
    return store_.replaceShared(object, replacement);
}

// Only when both texts are there, the key names a driver and that driver has a font store; the
// store's answer is not needed: a font file that cannot be loaded does not stop the replay.
void GCommandCompositeOnDisk::loadCompanionFonts() const {
    // This reads the in-memory set of the command part. getState would be wrong here, as it takes
    // the other set out of the file.
    const GState* set = state();
    const GDriverLayer* layer = GDriverLayer::installed();
    if (set == nullptr || layer == nullptr) {
        return;
    }
    const std::string* fontFile = settingText(set, kFontFileId);
    const std::string* keyText = settingText(set, kDriverKeyId);
    std::uint32_t key = 0;
    if (fontFile == nullptr || fontFile->empty() || keyText == nullptr ||
        !parseDriverKey(*keyText, key)) {
        return;
    }
    MJobServices* driver = layer->findPrintDriver(key);
    std::string systemName;
    if (driver != nullptr && toSystemString(*fontFile, systemName)) {
        layer->loadJobFontFile(*driver, systemName);
    }
}

std::unique_ptr<MPersistentIterator> GCommandCompositeOnDisk::createIterator() const {
    // The fonts are loaded at every call, before the first record is read.
    loadCompanionFonts();
    return createRecordIterator();
}

std::unique_ptr<GCommandCompositeOnDiskIterator>
GCommandCompositeOnDisk::createRecordIterator() const {
    return std::unique_ptr<GCommandCompositeOnDiskIterator>(
        new (std::nothrow)
            GCommandCompositeOnDiskIterator(store_.givenName(), store_.objectId(), commands_));
}

void GCommandCompositeOnDisk::setState(GCountedSmrtPtr<GState>& set) {
    // The old record goes first, since inserting adds a record and would leave two with the same
    // id. A null set therefore just clears the stored one.
    store_.removeSharedById(kStoredStateId);
    if (set) {
        // The id is set on the caller's own object, which the caller still shares.
        set->setObjectId(kStoredStateId);
        // The store is called directly because insertShared of this class turns away what is not a
        // command, and a state set must not be counted.
        store_.insertShared(GCountedSmrtPtr<MPersistent>(set));
    }
}

// A record of that id that is not a state set is taken out all the same, and dropped.
GCountedSmrtPtr<GState> GCommandCompositeOnDisk::getState() const {
    GCountedSmrtPtr<MPersistent> stored = store_.removeSharedById(kStoredStateId);
    // The cast gives null for a missing record or another class. The result is built while the
    // local pointer still holds the object, so the object outlives this call.
    return GCountedSmrtPtr<GState>(dynamic_cast<GState*>(stored.get()));
}

GCountedSmrtPtr<GState> GCommandCompositeOnDisk::storedState() const {
    GCountedSmrtPtr<MPersistent> stored = store_.findByIdShared(kStoredStateId);
    return GCountedSmrtPtr<GState>(dynamic_cast<GState*>(stored.get()));
}

std::uint16_t GCommandCompositeOnDisk::applyToPeripheral(GPeripheral&) {
    return 0;
}

std::int16_t GCommandCompositeOnDisk::error() {
    std::int16_t fileError = store_.error();
    // An error of the file takes precedence over an earlier refusal.
    return fileError != 0 ? fileError : refused_ ? kRefusedError : 0;
}

GCommandCompositeOnDiskIterator::GCommandCompositeOnDiskIterator(const std::string& fileName,
                                                                 std::int32_t objectId,
                                                                 std::int32_t expected)
    : expected_(expected), handle_(fileName, 0, objectId),
      records_(handle_.createRecordIterator()) {}

GCommandCompositeOnDiskIterator::~GCommandCompositeOnDiskIterator() {
    // The handle is closed in this body, before the member destructors run, so the object and the
    // record iterator have to be let go by hand first.
    current_.reset();
    records_.reset();
    handle_.close();
}

bool GCommandCompositeOnDiskIterator::step(bool forward) {
    // Cleared at the start, so that current answers null once the walk has run off either end.
    current_.reset();
    while (records_ != nullptr && (forward ? records_->advance() : records_->retreat())) {
        GCountedSmrtPtr<MPersistent> read = records_->currentShared();
        if (!read) {
            unreadable_ = true;
        } else if (read->isKindOf(GCommand::kKindId)) {
            // Only forward steps count, and stepping back subtracts nothing: 3 commands forward,
            // one step back and one forward again make 4. Call reset before a walk whose
            // completeness is to be checked. A state set read on the way is skipped uncounted.
            read_ += forward ? 1 : 0;
            current_ = read;
            return true;
        }
    }
    return false;
}

bool GCommandCompositeOnDiskIterator::incomplete() {
    // With 3 commands expected and 2 read the answer is true, also when the walk is merely
    // unfinished. An expected count of -1 turns off the comparison, leaving the file error and
    // unreadable records to decide.
    return records_ == nullptr || handle_.error() != 0 || unreadable_ ||
           (expected_ >= 0 && read_ != expected_);
}

bool replayIncomplete(MPersistentIterator* members) {
    // Iterators of other classes answer false, and so does null, so a caller tests for a failed
    // createIterator separately.
    auto* records = dynamic_cast<GCommandCompositeOnDiskIterator*>(members);
    return records != nullptr && records->incomplete();
}

void GCommandCompositeOnDiskIterator::reset() {
    current_.reset();
    // The tally and the unreadable mark start afresh for the next walk, while the expected count
    // stays.
    read_ = 0;
    unreadable_ = false;
    if (records_ != nullptr) {
        records_->reset();
    }
}

void GCommandCompositeOnDiskIterator::replaceCurrent(MPersistent* object) {
    // The temporary counted pointer takes the object over, so if the write fails the object is
    // released when the pointer goes.
    replaceCurrentShared(GCountedSmrtPtr<MPersistent>(object));
}

GCountedSmrtPtr<MPersistent> GCommandCompositeOnDiskIterator::removeCurrent() {
    // Nothing is current after this until the next step. The tally is kept, because the command
    // was already read in this walk.
    current_.reset();
    return records_ != nullptr ? records_->removeCurrent() : GCountedSmrtPtr<MPersistent>();
}

bool GCommandCompositeOnDiskIterator::replaceCurrentShared(
    const GCountedSmrtPtr<MPersistent>& replacement) {
    // A replacement needs a current command, so it is refused before the first advance and after
    // removeCurrent. The current object changes only once the write has succeeded.
    if (records_ == nullptr || !current_ || !records_->replaceCurrentShared(replacement)) {
        return false;
    }
    current_ = replacement;
    return true;
}
