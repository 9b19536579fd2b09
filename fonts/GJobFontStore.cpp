/*
 * Keeps the font bodies of a job by serial number and moves them, together with the font file
 * pool's part, to and from job files. The table holds one reference to each body it registers or
 * restores, and a body leaves memory when its last reference goes. mergeRule decides what happens
 * to bodies on a purge or a restore, and saveFilter picks the ones to write. The serial counter,
 * the registry semaphore and the save switch are shared by all stores, while the table and the
 * file names belong to one.
 */
#include "fonts/GJobFontStore.h"

#include <optional>

#include "fonts/GFontImp.h"
#include "fonts/GTTFontFilePool.h"
#include "fonts/MFontServices.h"
#include "foundation/GSimpleSemaphore.h"
#include "foundation/StoredValue.h"
#include "foundation/SystemString.h"
#include "platform/kit/KitBinaryFile.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/PlatformFiles.h"

namespace {
// The next number to hand out; nextFontSerial returns it and then steps it, so the first serial is
// 0 unless setNextFontSerial changes it.
std::uint32_t fontSerial = 0;
GSimpleSemaphore* registrySemaphoreSlot = nullptr;
// The save that is to fail, and the saves counted since the switch was set.
std::uint32_t failingSave = 0;
std::uint32_t savesCounted = 0;

// The callers read a null result as a value that is not a font body.
GFontImp* bodyOf(MPersistent* value) {
    return kindCast<GFontImp>(value);
}

void addCount(GFontImp& body, int step) {
    body.setReferenceCount(static_cast<std::int16_t>(body.referenceCount() + step));
}

// The host file of a platform name, or none.
std::optional<std::string> hostName(const std::string& name) {
    std::string system;
    if (!toSystemString(name, system)) {
        return std::nullopt;
    }
    const auto host = platform::hostPath(system);
    return host ? std::optional<std::string>(host->string()) : std::nullopt;
}
} // namespace

// The table calls mergeRule back for its decisions. The owner is used only to obtain the key under
// which the pool files this job's fonts.
GJobFontStore::GJobFontStore(GPrintDriver* owner)
    : fontTable_(std::make_unique<GULongDictionary>(&GJobFontStore::mergeRule)), owner_(owner) {}

GJobFontStore::~GJobFontStore() {
    clear();
}

std::uint32_t GJobFontStore::nextFontSerial() {
    return fontSerial++;
}

void GJobFontStore::setNextFontSerial(std::uint32_t serial) {
    fontSerial = serial;
}

// Does nothing once the semaphore exists. Without font services none is made, and a later call can
// try again.
void GJobFontStore::startFontRegistry() {
    MFontServices* services = MFontServices::currentServices();
    if (registrySemaphoreSlot == nullptr && services != nullptr) {
        services->ensureSemaphore(&registrySemaphoreSlot);
    }
}

void GJobFontStore::stopFontRegistry() {
    delete registrySemaphoreSlot;
    // Set to null so that startFontRegistry can make a new semaphore.
    registrySemaphoreSlot = nullptr;
}

GSimpleSemaphore* GJobFontStore::registrySemaphore() {
    return registrySemaphoreSlot;
}

// With k = 3 the third save from now fails and the ones around it run normally; 0 turns the switch
// off.
void GJobFontStore::failSave(std::uint32_t k) {
    failingSave = k;
    savesCounted = 0;
}

std::uint32_t GJobFontStore::ownerKey() const {
    MFontServices* services = MFontServices::currentServices();
    return services != nullptr ? services->contextNumber(owner_) : 0;
}

// The count rises only when the table takes the body, as the table's own reference. The answer is
// 1 in either case.
std::int16_t GJobFontStore::registerFont(GFontImp* body) {
    if (body != nullptr && fontTable_->insert(body->serial(), body)) {
        addCount(*body, 1);
    }
    return 1;
}

// A body that is found gains a reference for the caller. One older than minimumVersion is treated
// as absent and its count stays as it was.
GFontImp* GJobFontStore::findFont(std::uint32_t serial, std::uint32_t minimumVersion) {
    GFontImp* body = bodyOf(fontTable_->find(serial));
    if (body == nullptr || body->fontVersion() < minimumVersion) {
        return nullptr;
    }
    addCount(*body, 1);
    return body;
}

// Takes the entry out without touching the reference count, unlike releaseFont.
GFontImp* GJobFontStore::removeFont(std::uint32_t serial) {
    return bodyOf(fontTable_->remove(serial));
}

std::int16_t GJobFontStore::releaseFont(std::uint32_t serial) {
    MPersistent* value = fontTable_->remove(serial);
    if (value == nullptr) {
        return 0;
    }
    GFontImp* body = bodyOf(value);
    if (body != nullptr) {
        addCount(*body, -1);
    }
    // A body that handles still refer to lives on outside the table. A value that is no font body
    // has no count and is deleted at once.
    if (body == nullptr || body->referenceCount() <= 0) {
        delete value;
    }
    return 1;
}

std::int16_t GJobFontStore::mergeRule(MPersistent* incoming, MPersistent* stored,
                                      std::int16_t operation) {
    GFontImp* read = bodyOf(incoming);
    GFontImp* held = bodyOf(stored);
    switch (operation) {
    case GULongDictionary::kPurgeQuery:
        // A count of 1 means that only the table holds the body, so it may go; with 2 or more a
        // handle still uses it.
        if (held == nullptr || held->referenceCount() != 1) {
            return 0;
        }
        held->setReferenceCount(0);
        return 1;
    case 2:
        return 1;
    case GULongDictionary::kRestoredInsert:
        // Whatever count the body was stored with, only the table refers to it now.
        if (read != nullptr) {
            read->setReferenceCount(1);
        }
        return 1;
    case GULongDictionary::kRestoredCollision:
        // The newer version wins and a tie keeps the stored body. With version 3 held and 5 read,
        // a held count of 1 lets the read body replace it, while a held count of 2 keeps the held
        // body, which then becomes version 5.
        if (read == nullptr || held == nullptr || held->fontVersion() >= read->fontVersion()) {
            return 0;
        }
        if (held->referenceCount() > 1) {
            // Handles hold the stored body: it stays and learns what the newer copy knows.
            held->takeOver(*read);
            held->setFontVersion(read->fontVersion());
            return 0;
        }
        // The table's reference moves from the old body to the new one.
        addCount(*held, -1);
        read->setReferenceCount(1);
        return 1;
    case 6:
        return read != nullptr && held != nullptr && held->isEqualTo(*read) ? 1 : 0;
    default:
        return 0;
    }
}

// Only bodies whose save flag is 1 are written. The flag is cleared once the value is out, so the
// next save skips the body unless it is flagged again.
std::int16_t GJobFontStore::saveFilter(MPersistent* value, std::int16_t operation, std::uint32_t) {
    GFontImp* body = bodyOf(value);
    if (body == nullptr) {
        return 0;
    }
    if (operation == GULongDictionary::kValueWritten) {
        body->setSaveFlag(0);
        return 0;
    }
    return body->saveFlag() == 1 ? 1 : 0;
}

// Without a pool its part is an empty dictionary, as a pool with nothing registered writes.
template <class Out> std::int16_t GJobFontStore::save(Out& out) {
    GTTFontFilePool* pool = GTTFontFilePool::instance();
    if (pool != nullptr) {
        if (!pool->saveForJob(out, ownerKey())) {
            return 0;
        }
    } else {
        stored::putU16(out, 0);
    }
    // The pool's part must come before the table, because restore reads them in that order.
    // Failure of either part returns before the purge.
    if (!fontTable_->saveTo(out, &GJobFontStore::saveFilter, 0)) {
        return 0;
    }
    purge();
    return 1;
}

template <class In> std::int16_t GJobFontStore::restore(In& in) {
    purge();
    GTTFontFilePool* pool = GTTFontFilePool::instance();
    std::uint16_t noFiles = 1;
    // Without a pool there is nowhere to put font files, so only a count of 0 can be accepted
    // here.
    const bool filesRead =
        pool != nullptr ? pool->restore(in) : stored::getU16(in, noFiles) && noFiles == 0;
    if (!filesRead) {
        return 0;
    }
    // The result is kept until the end, so that foreign entries are removed even after a failed
    // read.
    const bool read = fontTable_->restoreFrom(in);
    // An entry of another class than a font body is dropped.
    std::unique_ptr<std::uint32_t[]> keys;
    // The keys are copied out first because the loop removes entries from the table.
    const std::size_t count = fontTable_->keys(keys);
    for (std::size_t i = 0; i < count; ++i) {
        if (bodyOf(fontTable_->find(keys[i])) == nullptr) {
            delete fontTable_->remove(keys[i]);
        }
    }
    return read ? 1 : 0;
}

std::int16_t GJobFontStore::saveTo(KitBinaryFile& file) {
    return save(file);
}

std::int16_t GJobFontStore::saveTo(KitVOStream& stream) {
    return save(stream);
}

std::int16_t GJobFontStore::restoreFrom(KitBinaryFile& file) {
    return restore(file);
}

std::int16_t GJobFontStore::restoreFrom(KitVIStream& stream) {
    return restore(stream);
}

std::int16_t GJobFontStore::saveToFile(const std::string& name) {
    const auto host = hostName(name);
    return host ? saveToFile(name, *host) : 0;
}

std::int16_t GJobFontStore::saveToFile(const std::string& name, const std::string& hostFile) {
    if (hostFile.empty()) {
        return 0;
    }
    // Thousands of small values: buffered, not flushed one by one. Every write still meets the
    // faults of a full disk, and the flush below fails the save when the rest cannot go out.
    KitBinaryFile file(hostFile, KitBinaryFile::Mode::Create, KitBinaryFile::Access::Buffered);
    if (!file.isOpen()) {
        return 0;
    }
    // The counter moves only while the switch is set. A save chosen to fail has already created
    // its file and writes nothing into it.
    const bool switchedOff = failingSave != 0 && ++savesCounted == failingSave;
    std::int16_t answer = switchedOff ? 0 : saveTo(file);
    if (!file.flush()) {
        answer = 0;
    }
    // Recorded even when the save failed, so that clear also deletes an incomplete file.
    writtenFiles_.push_back(name);
    return answer;
}

std::int16_t GJobFontStore::loadFromFile(const std::string& name) {
    // The file restored last is not read again; its name alone answers 1.
    if (!currentFile_.empty() && name == currentFile_) {
        return 1;
    }
    const auto host = hostName(name);
    if (!host) {
        return 0;
    }
    // Read whole in one call: the restore then takes its many small values from memory.
    KitBinaryFile file(*host, KitBinaryFile::Mode::ReadOnly, KitBinaryFile::Access::Image);
    if (!file.isOpen()) {
        return 0;
    }
    const std::int16_t answer = restoreFrom(file);
    // A failed restore forgets the name, so the next request for that file reads it again.
    currentFile_ = answer == 1 ? name : std::string();
    return answer;
}

void GJobFontStore::purge() {
    fontTable_->purge();
    if (GTTFontFilePool* pool = GTTFontFilePool::instance()) {
        pool->purgeForJob(ownerKey());
    }
}

void GJobFontStore::clear() {
    std::unique_ptr<std::uint32_t[]> keys;
    const std::size_t count = fontTable_->keys(keys);
    for (std::size_t i = 0; i < count; ++i) {
        // Drops the table's reference to each body; those still held by handles survive the store.
        releaseFont(keys[i]);
    }
    // The table is empty now: only the pool has anything to purge.
    purge();
    for (const std::string& name : writtenFiles_) {
        // Names are kept in platform form and turned into host names again here; one that no
        // longer converts is skipped.
        if (const auto host = hostName(name)) {
            platform::deleteFile(*host);
        }
    }
    writtenFiles_.clear();
    currentFile_.clear();
}
