/*
 * Shares font file bodies between handles by reference count. The node list lets a live body be
 * found again but adds nothing to its count, while an entry in the dictionary counts as one hold.
 * Handles give bodies back through release, where the count and the dictionary together decide
 * whether a body stays, leaves the node list or is destroyed. Saving, restoring and purging are
 * driven by the dictionary, which asks the static filter and callback here about the bodies; the
 * callback reaches the pool through instance().
 */
#include "fonts/GTTFontFilePool.h"

#include <algorithm>

#include "fonts/GTTFontFile.h"
#include "fonts/GTTFontFileImp.h"
#include "fonts/GTTFontFilePool95.h"
#include "fonts/MFontServices.h"
#include "foundation/GSimpleSemaphore.h"
#include "foundation/MPersistent.h"

namespace {
std::unique_ptr<GTTFontFilePool>& globalPool() {
    static std::unique_ptr<GTTFontFilePool> pool;
    return pool;
}

GTTFontFileImp* bodyOf(MPersistent* value) {
    return kindCast<GTTFontFileImp>(value);
}

// Lowers the count without destroying the body, even at 0; the caller must test the count and
// delete.
void lowerCount(GTTFontFileImp& body) {
    body.setReferenceCount(static_cast<std::int16_t>(body.referenceCount() - 1));
}
} // namespace

GTTFontFilePool::GTTFontFilePool() : dictionary_(newDictionary()) {
    if (MFontServices* services = MFontServices::currentServices()) {
        services->ensureSemaphore(&semaphore_);
    }
}

// The nodes go first because they hold plain pointers to bodies that dropDictionary may delete.
// Bodies still held by handles survive the pool, and release later counts them down without it.
GTTFontFilePool::~GTTFontFilePool() {
    nodes_.clear();
    dropDictionary();
    delete semaphore_;
}

std::unique_ptr<GULongDictionary> GTTFontFilePool::newDictionary() const {
    return std::make_unique<GULongDictionary>(&GTTFontFilePool::dictionaryCallback);
}

GTTFontFilePool* GTTFontFilePool::instance() {
    return globalPool().get();
}

bool GTTFontFilePool::createGlobalPool() {
    if (globalPool() == nullptr) {
        globalPool().reset(new (std::nothrow) GTTFontFilePool95);
    }
    return globalPool() != nullptr;
}

// unique_ptr clears its pointer before it deletes, so instance() already answers null while the
// pool's destructor runs.
void GTTFontFilePool::destroyGlobalPool() {
    globalPool().reset();
}

std::int16_t GTTFontFilePool::release(GTTFontFileImp* body) {
    if (body == nullptr) {
        return 0;
    }
    if (GTTFontFilePool* pool = instance()) {
        return pool->releaseBody(body);
    }
    // Without a pool there is no node or dictionary entry to tidy up, so the count alone decides.
    lowerCount(*body);
    if (body->referenceCount() > 0) {
        return 0;
    }
    delete body;
    return 1;
}

void GTTFontFilePool::addNode(std::unique_ptr<GTTFontFileNode> node) {
    nodes_.push_back(std::move(node));
}

void GTTFontFilePool::removeNode(GTTFontFileImp* body) {
    auto found = std::find_if(nodes_.begin(), nodes_.end(),
                              [body](const auto& node) { return node->body() == body; });
    if (found != nodes_.end()) {
        nodes_.erase(found);
    }
}

std::int16_t GTTFontFilePool::releaseBody(GTTFontFileImp* body) {
    if (body == nullptr) {
        return 0;
    }
    switch (body->referenceCount()) {
    // At 2, one hold remains after this release. If it is the dictionary's, the node goes and a
    // later open no longer finds this body; if it is another handle's, the node stays. Pointers
    // are compared because a different body may be registered under the same key.
    case 2:
        if (dictionary_->find(body->key()) == body) {
            removeNode(body);
        }
        lowerCount(*body);
        return 0;
    // This was the last hold, so the node must go before the body, or the list would keep a
    // dangling pointer.
    case 1:
        removeNode(body);
        body->setReferenceCount(0);
        delete body;
        return 1;
    default:
        lowerCount(*body);
        return 0;
    }
}

std::int16_t GTTFontFilePool::registerBody(GTTFontFileImp* body) {
    // The count rises only when insert reports success, so the dictionary's hold and its entry
    // stay in step. The result is 1 in every case, even for null.
    if (body != nullptr && dictionary_->insert(body->key(), body)) {
        body->setReferenceCount(static_cast<std::int16_t>(body->referenceCount() + 1));
    }
    return 1;
}

GTTFontFileImp* GTTFontFilePool::lookupRestored(std::uint32_t key, std::uint32_t changeCount) {
    GTTFontFileImp* body = bodyOf(dictionary_->find(key));
    // A body with change count 3 satisfies a request for 3 but not one for 5. The raised count on
    // success is a hold that the caller has to give back.
    if (body == nullptr || body->changeCount() < changeCount) {
        return nullptr;
    }
    body->setReferenceCount(static_cast<std::int16_t>(body->referenceCount() + 1));
    return body;
}

std::int16_t GTTFontFilePool::saveFilter(MPersistent* value, std::int16_t operation,
                                         std::uint32_t owner) {
    GTTFontFileImp* body = bodyOf(value);
    if (body == nullptr) {
        return 0;
    }
    switch (operation) {
    // Counting and writing apply the same owner test, so that the number counted agrees with the
    // bodies written.
    case GULongDictionary::kCountValue:
        return body->hasOwner(owner) ? 1 : 0;
    case GULongDictionary::kWriteValue:
        if (!body->hasOwner(owner)) {
            return 0;
        }
        body->setInUse(1);
        return 1;
    // Any other operation ends the owner's registration and clears the mark set for writing.
    default:
        body->removeOwner(owner);
        body->setInUse(0);
        return 0;
    }
}

bool GTTFontFilePool::saveForJob(KitBinaryFile& file, std::uint32_t owner) {
    return dictionary_->saveTo(file, &GTTFontFilePool::saveFilter, owner);
}

bool GTTFontFilePool::saveForJob(KitVOStream& stream, std::uint32_t owner) {
    return dictionary_->saveTo(stream, &GTTFontFilePool::saveFilter, owner);
}

bool GTTFontFilePool::restore(KitBinaryFile& file) {
    return dictionary_->restoreFrom(file);
}

bool GTTFontFilePool::restore(KitVIStream& stream) {
    return dictionary_->restoreFrom(stream);
}

void GTTFontFilePool::purgeForJob(std::uint32_t owner) {
    // The callback gets no owner argument, so this member carries it and opens the gate for
    // purging. Back at 0, purge queries are refused again.
    purgeOwner_ = owner;
    dictionary_->purge();
    purgeOwner_ = 0;
}

std::int16_t GTTFontFilePool::dictionaryCallback(MPersistent* newValue, MPersistent* existing,
                                                 std::int16_t operation) {
    GTTFontFilePool* pool = instance();
    GTTFontFileImp* read = bodyOf(newValue);
    GTTFontFileImp* held = bodyOf(existing);
    switch (operation) {
    case GULongDictionary::kPurgeQuery:
        // A count of 1 means that the dictionary is the sole holder; bodies with handles are kept.
        if (pool == nullptr || pool->purgeOwner_ == 0 || held == nullptr ||
            held->referenceCount() != 1) {
            return 0;
        }
        pool->removeNode(held);
        held->setReferenceCount(0);
        return 1;
    case GULongDictionary::kRestoredInsert:
        // A body just read has no handles yet, so its count is exactly the dictionary's hold.
        if (read != nullptr) {
            read->setReferenceCount(1);
        }
        return 1;
    case GULongDictionary::kRestoredCollision:
        if (read == nullptr || held == nullptr || read->changeCount() <= held->changeCount()) {
            return 0;
        }
        // Handles still point at the held body, so it takes over the newer contents in place and
        // keeps its address and count. With change counts 5 read and 3 held, the held body ends at
        // 5.
        if (held->referenceCount() > 1) {
            held->copyFrom(*read);
            held->setChangeCount(read->changeCount());
            return 0;
        }
        // No handle depends on the held body, so the one read may take its place, with the
        // dictionary's hold moved over to it.
        if (held->referenceCount() == 1) {
            if (pool != nullptr) {
                pool->removeNode(held);
            }
            lowerCount(*held);
            read->setReferenceCount(1);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

void GTTFontFilePool::dropDictionary() {
    // The keys are copied out first, because the loop removes entries as it goes.
    std::unique_ptr<std::uint32_t[]> keys;
    const std::size_t count = dictionary_->keys(keys);
    for (std::size_t i = 0; i < count; ++i) {
        MPersistent* value = dictionary_->remove(keys[i]);
        GTTFontFileImp* body = bodyOf(value);
        if (body == nullptr) {
            delete value;
            continue;
        }
        // A count of 1 falls to 0 and the body is destroyed; a count of 2 falls to 1 and the body
        // lives on with its remaining holder.
        lowerCount(*body);
        if (body->referenceCount() <= 0) {
            removeNode(body);
            delete body;
        }
    }
}

void GTTFontFilePool::reset() {
    nodes_.clear();
    dropDictionary();
    dictionary_ = newDictionary();
    nextKey_ = 0;
}
