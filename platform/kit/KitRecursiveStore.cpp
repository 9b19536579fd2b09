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
    long index = table.find(object);
    if (index >= 0) {
        file.writeU16(kReferenceTag);
        file.writeU16(static_cast<std::uint16_t>(index));
        return;
    }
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
        stream.putI16(static_cast<std::int16_t>(index));
        return;
    }
    if (table.depth >= kKitMaxNesting || !table.add(object)) {
        stream.setFailed();
        return;
    }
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
        out.setFailed();
    }
    slot = nullptr;
}

// A back-reference: the object it names, or a failure.
template <class In>
KitCollectable* resolveReference(In& in, KitRestoreTable& table, std::uint16_t index) {
    KitCollectable* object = nullptr;
    if (!table.resolve(index, object)) {
        table.failure = KitRestoreTable::Failure::BadReference;
        in.setFailed();
    }
    return object;
}

// A new object of the class id: created, entered, then its fields read by readBody.
template <class In, class ReadBody>
KitCollectable* restoreNew(In& in, KitRestoreTable& table, std::uint16_t id, bool* created,
                           ReadBody readBody) {
    if (table.depth >= kKitMaxNesting) {
        in.setFailed();
        return nullptr;
    }
    KitCollectable* object =
        kitIsNamedClassId(id) ? nullptr : KitClassRegistry::active().create(id);
    if (object == nullptr) {
        table.failure = KitRestoreTable::Failure::NoCreator;
        table.failedClassId = id;
    }
    std::size_t index = 0;
    if (object == nullptr || !table.begin(object, index)) {
        delete object;
        in.setFailed();
        return nullptr;
    }
    ++table.depth;
    readBody(object);
    --table.depth;
    if (in.failed()) {
        table.drop(index);
        delete object;
        return nullptr;
    }
    table.finish(index);
    if (created != nullptr) {
        *created = true;
    }
    return object;
}

KitCollectable* restoreNested(KitBinaryFile& file, KitRestoreTable& table, bool* created) {
    std::uint16_t tag;
    if (file.failed() || !file.readU16(tag)) {
        return nullptr;
    }
    if (tag == kReferenceTag) {
        std::uint16_t index;
        return file.readU16(index) ? resolveReference(file, table, index) : nullptr;
    }
    return restoreNew(file, table, tag, created,
                      [&](KitCollectable* object) { object->restoreGuts(file); });
}

KitCollectable* restoreNested(KitVIStream& stream, KitRestoreTable& table, bool* created) {
    char marker;
    if (stream.failed() || !stream.getChar(marker)) {
        return nullptr;
    }
    if (marker == kVReference) {
        std::int16_t index;
        return stream.getI16(index)
                   ? resolveReference(stream, table, static_cast<std::uint16_t>(index))
                   : nullptr;
    }
    std::uint16_t id;
    char open;
    if (marker != kVObject || !stream.getU16(id) || !stream.getChar(open) || open != kVOpen) {
        stream.setFailed();
        return nullptr;
    }
    return restoreNew(stream, table, id, created, [&](KitCollectable* object) {
        char close;
        object->restoreGuts(stream);
        if (stream.getChar(close) && close != kVClose) {
            stream.setFailed();
        }
    });
}

// Runs a restore as the outermost call when no table is active on the file or stream.
template <class In, class Opening>
KitCollectable* restore(In& in, bool* created, Opening opening) {
    if (created != nullptr) {
        *created = false;
    }
    KitRestoreTable*& slot = in.tableSlots().restore;
    if (slot != nullptr) {
        return restoreNested(in, *slot, created);
    }
    KitCollectable* result = nullptr;
    try {
        KitRestoreTable table;
        slot = &table;
        if (opening(in)) {
            result = restoreNested(in, table, created);
        }
    } catch (const std::bad_alloc&) {
        in.setFailed();
        result = nullptr;
    }
    slot = nullptr;
    return result;
}
} // namespace

void kitStore(KitBinaryFile& file, const KitCollectable* object) {
    store(file, object, [](KitBinaryFile& f) { f.writeU32(kKitStoreMagic); });
}

void kitStore(KitVOStream& stream, const KitCollectable* object) {
    store(stream, object, [](KitVOStream&) {});
}

KitCollectable* kitRestore(KitBinaryFile& file, bool* created) {
    return restore(file, created, [](KitBinaryFile& f) {
        std::uint32_t magic;
        if (!f.readU32(magic)) {
            return false;
        }
        if (magic != kKitStoreMagic) {
            f.setFailed();
            return false;
        }
        return true;
    });
}

KitCollectable* kitRestore(KitVIStream& stream, bool* created) {
    return restore(stream, created, [](KitVIStream& s) { return !s.failed(); });
}

std::uint32_t kitRecursiveStoreSize(const KitCollectable* object) {
    // The table of the outermost size query, which nested queries of members share.
    static KitStoreTable* active = nullptr;
    if (active == nullptr) {
        KitStoreTable table;
        struct Activation {
            explicit Activation(KitStoreTable& t) { active = &t; }
            ~Activation() { active = nullptr; }
        } activation(table);
        return 4 + kitRecursiveStoreSize(object);
    }
    if (active->find(object) >= 0 || !active->add(object)) {
        return 4;
    }
    return 2 + object->binaryStoreSize();
}
