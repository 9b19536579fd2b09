/*
 * Writes linked objects to a binary file or virtual stream, reads them back, and works out their
 * binary size. The outermost store or restore puts a reference table in the slot of the file or
 * stream; calls made from inside saveGuts or restoreGuts find it there, share its indices and
 * depth, and skip the opening. Store, restore and size query must enter objects in the same order,
 * or a back-reference would name the wrong one. Errors travel as the failed state of the file or
 * stream, and the outermost call turns bad_alloc into it.
 */
#include "platform/kit/KitRecursiveStore.h"

#include <new>

#include "platform/kit/KitBinaryFile.h"
#include "platform/kit/KitClassRegistry.h"
#include "platform/kit/KitCollectable.h"
#include "platform/kit/KitReferenceTables.h"
#include "platform/kit/KitVIStream.h"
#include "platform/kit/KitVOStream.h"

namespace {
constexpr std::uint16_t kReferenceTag = 0xFFFF;
constexpr char kVReference = '@';
constexpr char kVObject = ':';
constexpr char kVOpen = '{';
constexpr char kVClose = '}';

void storeNested(KitBinaryFile& file, KitStoreTable& table, const KitCollectable* object) {
    if (file.failed()) {
        return;
    }
    // A null pointer is found as index 0 and leaves by this branch, so the calls through object
    // below need no null check.
    long index = table.find(object);
    if (index >= 0) {
        file.writeU16(kReferenceTag);
        file.writeU16(static_cast<std::uint16_t>(index));
        return;
    }
    // The object is entered before its saveGuts runs, so an owner is numbered ahead of its members
    // and a cycle ends in a back-reference. If A holds B twice, A is 1, B is 2, and the second B
    // is written as 0xFFFF, 2.
    if (table.depth >= kKitMaxNesting || !table.add(object)) {
        file.setFailed();
        return;
    }
    file.writeU16(object->isA());
    ++table.depth;
    object->saveGuts(file);
    --table.depth;
}

void storeNested(KitVOStream& stream, KitStoreTable& table, const KitCollectable* object) {
    if (stream.failed()) {
        return;
    }
    long index = table.find(object);
    if (index >= 0) {
        stream.putChar(kVReference);
        // An index above 32767 goes out negative and is cast back on reading: 40000 is written as
        // -25536 and becomes 40000 again.
        stream.putI16(static_cast<std::int16_t>(index));
        return;
    }
    if (table.depth >= kKitMaxNesting || !table.add(object)) {
        stream.setFailed();
        return;
    }
    // In the portable text form, class id 300 with a saveGuts that puts the 16-bit value 5 gives
    // ":300", a line feed, "\[5", a line feed and "\]", because putChar escapes the braces.
    stream.putChar(kVObject);
    stream.putU16(object->isA());
    stream.putChar(kVOpen);
    ++table.depth;
    object->saveGuts(stream);
    --table.depth;
    stream.putChar(kVClose);
}

// Runs a store as the outermost call when no table is active on the file or stream.
template <class Out, class Opening>
void store(Out& out, const KitCollectable* object, Opening opening) {
    KitStoreTable*& slot = out.tableSlots().store;
    if (slot != nullptr) {
        storeNested(out, *slot, object);
        return;
    }
    KitStoreTable table;
    slot = &table;
    try {
        opening(out);
        storeNested(out, table, object);
    } catch (const std::bad_alloc&) {
        // Nested levels let the exception pass without lowering depth; that does no harm, as the
        // table ends with this call.
        out.setFailed();
    }
    slot = nullptr;
}

// A back-reference: the object it names, or a failure.
template <class In>
KitCollectable* resolveReference(In& in, KitRestoreTable& table, std::uint16_t index,
                                 KitHolding holding) {
    KitCollectable* object = nullptr;
    if (!table.resolve(index, holding, object)) {
        table.failure = KitRestoreTable::Failure::BadReference;
        in.setFailed();
    }
    return object;
}

// A new object of the class id: created, entered, then its fields read by readBody.
template <class In, class ReadBody>
KitCollectable* restoreNew(In& in, KitRestoreTable& table, std::uint16_t id, KitHolding holding,
                           bool* created, ReadBody readBody) {
    // Bounds the recursion by the limit, not by the input: the outermost object is read at depth
    // 0, its members at depth 1.
    if (table.depth >= kKitMaxNesting) {
        in.setFailed();
        return nullptr;
    }
    // An id from the named range is refused without asking the registry, and is reported like an
    // id that has no creator.
    KitCollectable* object =
        kitIsNamedClassId(id) ? nullptr : KitClassRegistry::active().create(id);
    if (object == nullptr) {
        table.failure = KitRestoreTable::Failure::NoCreator;
        table.failedClassId = id;
    }
    std::size_t index = 0;
    // Entered before its fields are read, to take the same index that the store gave it.
    if (object == nullptr || !table.begin(object, index, holding)) {
        delete object;
        in.setFailed();
        return nullptr;
    }
    ++table.depth;
    readBody(object);
    --table.depth;
    if (in.failed()) {
        // The table lets go before the delete, because the object's destructor may also delete
        // members that were entered after it.
        table.dropFrom(index);
        delete object;
        return nullptr;
    }
    // Up to this call a back-reference to the object is refused, so a half-read object is not
    // handed out.
    table.finish(index);
    if (created != nullptr) {
        *created = true;
    }
    return object;
}

KitCollectable* restoreNested(KitBinaryFile& file, KitRestoreTable& table, KitHolding holding,
                              bool* created) {
    std::uint16_t tag;
    if (file.failed() || !file.readU16(tag)) {
        return nullptr;
    }
    // The first 16 bits decide the form: 0xFFFF announces an index, and another value is itself
    // the class id.
    if (tag == kReferenceTag) {
        std::uint16_t index;
        return file.readU16(index) ? resolveReference(file, table, index, holding) : nullptr;
    }
    return restoreNew(file, table, tag, holding, created,
                      [&](KitCollectable* object) { object->restoreGuts(file); });
}

KitCollectable* restoreNested(KitVIStream& stream, KitRestoreTable& table, KitHolding holding,
                              bool* created) {
    char marker;
    if (stream.failed() || !stream.getChar(marker)) {
        return nullptr;
    }
    if (marker == kVReference) {
        std::int16_t index;
        return stream.getI16(index)
                   ? resolveReference(stream, table, static_cast<std::uint16_t>(index), holding)
                   : nullptr;
    }
    std::uint16_t id;
    char open;
    // The reads follow the stored order and stop at the first mismatch, so id and open are used
    // only once they have been read.
    if (marker != kVObject || !stream.getU16(id) || !stream.getChar(open) || open != kVOpen) {
        stream.setFailed();
        return nullptr;
    }
    return restoreNew(stream, table, id, holding, created, [&](KitCollectable* object) {
        char close;
        object->restoreGuts(stream);
        // Checked inside the body reader, so that restoreNew sees a wrong closing mark as a failed
        // read and deletes the object.
        if (stream.getChar(close) && close != kVClose) {
            stream.setFailed();
        }
    });
}

// Runs read with the table active on the file or stream, or, as the outermost call when none
// is, with a table of its own after the opening.
template <class Result, class In, class Opening, class Read>
Result withRestoreTable(In& in, Opening opening, Read read) {
    KitRestoreTable*& slot = in.tableSlots().restore;
    // A call from inside a restoreGuts: the opening was already read by the outermost call, and
    // reading it again would swallow the member's data.
    if (slot != nullptr) {
        return read(*slot);
    }
    Result result{};
    try {
        KitRestoreTable table;
        slot = &table;
        if (opening(in)) {
            result = read(table);
        }
    } catch (const std::bad_alloc&) {
        in.setFailed();
        result = Result{};
    }
    slot = nullptr;
    return result;
}

template <class In, class Opening>
KitCollectable* restore(In& in, bool* created, KitHolding holding, Opening opening) {
    // Cleared up front, because the back-reference and failure paths do not touch it.
    if (created != nullptr) {
        *created = false;
    }
    return withRestoreTable<KitCollectable*>(in, opening, [&](KitRestoreTable& table) {
        return restoreNested(in, table, holding, created);
    });
}

// The object's entry in the table while its fields are read in place; afterwards it is
// dropped, so that it is never deleted by the table nor handed out by a back-reference.
class InPlaceEntry {
public:
    InPlaceEntry(KitRestoreTable& table, KitCollectable& object) : table_(table) {
        // Depth rises even when the table refuses the object, since the destructor lowers it in
        // either case.
        entered_ = table.begin(&object, index_);
        ++table_.depth;
    }
    // Also runs when restoreGuts throws. The table lives in an outer frame and still exists then,
    // and must let go of an object it does not own.
    ~InPlaceEntry() {
        --table_.depth;
        if (entered_) {
            table_.drop(index_);
        }
    }
    InPlaceEntry(const InPlaceEntry&) = delete;
    InPlaceEntry& operator=(const InPlaceEntry&) = delete;
    bool entered() const { return entered_; }

private:
    KitRestoreTable& table_;
    std::size_t index_ = 0;
    bool entered_;
};

bool restoreIntoNested(KitBinaryFile& file, KitRestoreTable& table, KitCollectable& object) {
    std::uint16_t tag;
    if (file.failed() || !file.readU16(tag)) {
        return false;
    }
    // A back-reference gets no branch of its own: its tag is refused here as a class id that does
    // not match.
    if (tag != object.isA() || table.depth >= kKitMaxNesting) {
        file.setFailed();
        return false;
    }
    InPlaceEntry entry(table, object);
    if (!entry.entered()) {
        file.setFailed();
        return false;
    }
    object.restoreGuts(file);
    // On failure the object keeps the fields that were already read; nothing here puts the old
    // values back.
    return !file.failed();
}

bool restoreIntoNested(KitVIStream& stream, KitRestoreTable& table, KitCollectable& object) {
    char marker, open, close;
    std::uint16_t id;
    if (stream.failed() || !stream.getChar(marker)) {
        return false;
    }
    if (marker != kVObject || !stream.getU16(id) || id != object.isA() || !stream.getChar(open) ||
        open != kVOpen || table.depth >= kKitMaxNesting) {
        stream.setFailed();
        return false;
    }
    InPlaceEntry entry(table, object);
    if (!entry.entered()) {
        stream.setFailed();
        return false;
    }
    object.restoreGuts(stream);
    if (stream.getChar(close) && close != kVClose) {
        stream.setFailed();
    }
    return !stream.failed();
}
} // namespace

void kitStore(KitBinaryFile& file, const KitCollectable* object) {
    store(file, object, [](KitBinaryFile& f) { f.writeU32(kKitStoreMagic); });
}

void kitStore(KitVOStream& stream, const KitCollectable* object) {
    store(stream, object, [](KitVOStream&) {});
}

namespace {
bool openFile(KitBinaryFile& file) {
    std::uint32_t magic;
    if (!file.readU32(magic)) {
        return false;
    }
    if (magic != kKitStoreMagic) {
        file.setFailed();
        return false;
    }
    return true;
}

bool openStream(KitVIStream& stream) {
    return !stream.failed();
}
} // namespace

KitCollectable* kitRestore(KitBinaryFile& file, bool* created, KitHolding holding) {
    return restore(file, created, holding, openFile);
}

KitCollectable* kitRestore(KitVIStream& stream, bool* created, KitHolding holding) {
    return restore(stream, created, holding, openStream);
}

bool kitRestoreInto(KitBinaryFile& file, KitCollectable& object) {
    return withRestoreTable<bool>(file, openFile, [&](KitRestoreTable& table) {
        return restoreIntoNested(file, table, object);
    });
}

bool kitRestoreInto(KitVIStream& stream, KitCollectable& object) {
    return withRestoreTable<bool>(stream, openStream, [&](KitRestoreTable& table) {
        return restoreIntoNested(stream, table, object);
    });
}

namespace {
template <class In> void discardRestored(In& in, KitCollectable* object) {
    KitRestoreTable* table = in.tableSlots().restore;
    // When keepDiscarded accepts the object, the running restore looks after it, and deleting it
    // here as well would free it twice.
    if (object != nullptr && (table == nullptr || !table->keepDiscarded(object))) {
        delete object;
    }
}
} // namespace

void kitDiscardRestored(KitBinaryFile& file, KitCollectable* object) {
    discardRestored(file, object);
}

void kitDiscardRestored(KitVIStream& stream, KitCollectable* object) {
    discardRestored(stream, object);
}

namespace {

// The table of the outermost size query, which nested queries of members share.
KitStoreTable* activeSizeTable = nullptr;

// A size table made active for as long as it lives.
struct ActiveSizeTable {
    ActiveSizeTable() { activeSizeTable = &table; }
    // Null is the right value to go back to, because this type is created only when no size table
    // is active.
    ~ActiveSizeTable() { activeSizeTable = nullptr; }
    ActiveSizeTable(const ActiveSizeTable&) = delete;
    ActiveSizeTable& operator=(const ActiveSizeTable&) = delete;
    KitStoreTable table;
};

std::uint32_t nestedStoreSize(const KitCollectable* object) {
    if (activeSizeTable->find(object) >= 0 || !activeSizeTable->add(object)) {
        return 4;
    }
    // Follows the steps of storeNested: an object whose binaryStoreSize() is 10 counts 12 the
    // first time and 4 each time after. It is entered before its members are sized, as in a store.
    return 2 + object->binaryStoreSize();
}

} // namespace

KitSizeQuery::KitSizeQuery(const KitCollectable& object) {
    if (activeSizeTable == nullptr) {
        own_ = std::make_unique<KitStoreTable>();
        own_->add(&object);
        // Made active last: if add throws, own_ is freed without the destructor running, and the
        // global must not be left pointing at it.
        activeSizeTable = own_.get();
    }
}

KitSizeQuery::~KitSizeQuery() {
    // An empty own_ means the table belongs to an outer query that is still using it.
    if (own_ != nullptr) {
        activeSizeTable = nullptr;
    }
}

std::uint32_t KitSizeQuery::member(const KitCollectable* object) const {
    // Works on the active table, so it must be called while this query is alive.
    return nestedStoreSize(object);
}

std::uint32_t kitRecursiveStoreSize(const KitCollectable* object) {
    if (activeSizeTable != nullptr) {
        return nestedStoreSize(object);
    }
    ActiveSizeTable outermost;
    // The 4 is the magic, counted once. A null pointer alone gives 4 + 4 = 8; an object whose
    // binaryStoreSize() is 10 gives 4 + 2 + 10 = 16.
    return 4 + nestedStoreSize(object);
}
