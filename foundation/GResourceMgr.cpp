/*
 * Files realised brushes, fonts and pens in three hashed dictionaries that share one set of static
 * helpers. The public methods choose the dictionary, and the font methods first pass their key
 * through fontKey; store, take and clear then change entries, while find, objectAt and copyAt read
 * them. An object about to lose its entry goes through untie before its reference is released,
 * since the release may delete it. Fonts exchanged by swapFontsWith stay tied, as they stay filed.
 */
#include "foundation/GResourceMgr.h"

#include <algorithm>
#include <utility>

#include "foundation/GResourceMgrFont.h"
#include "platform/kit/KitClassRegistry.h"

namespace {
GResourceMgrFont* asFont(MPersistent* object) {
    return dynamic_cast<GResourceMgrFont*>(object);
}

// A font that leaves the manager leaves its realised physical font too: the copies that share
// its body (commands still waiting) would otherwise keep a pointer that the font's deletion
// ends. Other objects are untouched.
void untie(MPersistent* object) {
    if (GResourceMgrFont* font = asFont(object)) {
        font->clearPhysicalFont();
    }
}

MPersistent* makeRegistered(std::uint16_t classId) {
    KitCollectable* made = KitClassRegistry::active().create(classId);
    // The cast gives null both when nothing was made and when the object is not an MPersistent; in
    // the second case the object is deleted here, since no caller will see it.
    auto* object = dynamic_cast<MPersistent*>(made);
    if (object == nullptr) {
        delete made;
    }
    return object;
}
} // namespace

GResourceMgr::GResourceMgr(GPrintDriver* owner) : owner_(owner) {}

GResourceMgr::~GResourceMgr() {
    owner_ = nullptr;
    // Fonts need this explicit clear so that each one is untied; destroying the vectors would only
    // drop the references. Brushes and pens need no such step and go with the members.
    clear(fonts_);
}

// The key's bucket and the position of its entry there (the bucket's end when absent).
template <class D> auto GResourceMgr::locate(D& dictionary, std::uint32_t key) {
    // Different keys can share a bucket: 0x1238 and 0x1438 both land in bucket 7 (0x247 % 64 and
    // 0x287 % 64), so the full key is compared inside it.
    auto& bucket = dictionary[bucketOf(key)];
    auto it = std::find_if(bucket.begin(), bucket.end(),
                           [key](const Entry& entry) { return entry.key == key; });
    return std::pair{&bucket, it};
}

// The pointer goes into the bucket's vector, so it must not be kept across a change to that
// bucket.
const GResourceMgr::Entry* GResourceMgr::find(const Dictionary& dictionary, std::uint32_t key) {
    auto [bucket, it] = locate(dictionary, key);
    return it == bucket->end() ? nullptr : &*it;
}

void GResourceMgr::store(Dictionary& dictionary, std::uint32_t key, MPersistent* object) {
    if (object == nullptr) {
        take(dictionary, key);
        return;
    }
    auto [bucket, it] = locate(dictionary, key);
    if (it == bucket->end()) {
        bucket->push_back(Entry{key, GCountedPtr(object)});
    } else if (it->object.get() != object) { // the same object again changes nothing
        // Untied before reset, which may delete the old object. Without the identity test above, a
        // font filed again under its own key would lose its physical font while staying here.
        untie(it->object.get());
        it->object.reset(object);
    }
}

bool GResourceMgr::take(Dictionary& dictionary, std::uint32_t key) {
    auto [bucket, it] = locate(dictionary, key);
    if (it == bucket->end()) {
        return false;
    }
    untie(it->object.get());
    bucket->erase(it);
    return true;
}

void GResourceMgr::clear(Dictionary& dictionary) {
    for (std::vector<Entry>& bucket : dictionary) {
        for (const Entry& entry : bucket) {
            untie(entry.object.get());
        }
        bucket.clear();
    }
}

MPersistent* GResourceMgr::objectAt(const Dictionary& dictionary, std::uint32_t key) {
    const Entry* entry = find(dictionary, key);
    return entry == nullptr ? nullptr : entry->object.get();
}

MPersistent* GResourceMgr::copyAt(const Dictionary& dictionary, std::uint32_t key) {
    MPersistent* object = objectAt(dictionary, key);
    return object == nullptr ? nullptr : object->copy();
}

// Copies references, not objects, so both dictionaries then share each object. An entry of the
// target under the same key is replaced; its other entries stay.
void GResourceMgr::copyInto(const Dictionary& from, Dictionary& to) {
    for (const std::vector<Entry>& bucket : from) {
        for (const Entry& entry : bucket) {
            store(to, entry.key, entry.object.get());
        }
    }
}

std::uint32_t GResourceMgr::fontKey(std::uint32_t key, std::uint32_t) const {
    // The font methods all get their key here, so an override that uses the qualifier keeps
    // adding, finding and removing in step.
    return key;
}

void GResourceMgr::addBrush(std::uint32_t key, MPersistent* object) {
    store(brushes_, key, object);
}

void GResourceMgr::addFont(std::uint32_t key, MPersistent* font, std::uint32_t qualifier) {
    // An object that is not a font is filed as it is, and a null goes on to store, which removes
    // the entry.
    if (GResourceMgrFont* f = asFont(font)) {
        f->setFontNumber(0);
    }
    store(fonts_, fontKey(key, qualifier), font);
}

void GResourceMgr::addPen(std::uint32_t key, MPersistent* object) {
    store(pens_, key, object);
}

bool GResourceMgr::releaseBrush(std::uint32_t key) {
    return takeBrush(key);
}

bool GResourceMgr::releaseFont(std::uint32_t key, std::uint32_t qualifier) {
    const std::uint32_t k = fontKey(key, qualifier);
    // take unties it.
    return asFont(objectAt(fonts_, k)) != nullptr && take(fonts_, k);
}

bool GResourceMgr::releasePen(std::uint32_t key) {
    return takePen(key);
}

bool GResourceMgr::takeBrush(std::uint32_t key) {
    return take(brushes_, key);
}

bool GResourceMgr::takeFont(std::uint32_t key, std::uint32_t qualifier) {
    // Unlike releaseFont, this removes the entry whatever kind of object it holds.
    return take(fonts_, fontKey(key, qualifier));
}

bool GResourceMgr::takePen(std::uint32_t key) {
    return take(pens_, key);
}

MPersistent* GResourceMgr::copyBrush(std::uint32_t key) const {
    return copyAt(brushes_, key);
}

MPersistent* GResourceMgr::copyFont(std::uint32_t key, std::uint32_t qualifier) const {
    return copyAt(fonts_, fontKey(key, qualifier));
}

MPersistent* GResourceMgr::copyPen(std::uint32_t key) const {
    return copyAt(pens_, key);
}

MPersistent* GResourceMgr::penAt(std::uint32_t key) const {
    return objectAt(pens_, key);
}

MPersistent* GResourceMgr::brushAt(std::uint32_t key) const {
    return objectAt(brushes_, key);
}

MPersistent* GResourceMgr::makeNoBrush() const {
    return makeRegistered(kNoBrushClassId);
}

MPersistent* GResourceMgr::makeNoPen() const {
    return makeRegistered(kNoPenClassId);
}

void GResourceMgr::clearAll() {
    clear(brushes_);
    clear(fonts_);
    clear(pens_);
}

bool GResourceMgr::hasFont(std::uint32_t key, std::uint32_t qualifier) const {
    return find(fonts_, fontKey(key, qualifier)) != nullptr;
}

bool GResourceMgr::hasBrush(std::uint32_t key) const {
    return find(brushes_, key) != nullptr;
}

bool GResourceMgr::hasPen(std::uint32_t key) const {
    return find(pens_, key) != nullptr;
}

void GResourceMgr::handOverTo(GResourceMgr& other) {
    // The other manager now shares the pens and brushes, so clearAll drops just this side's
    // references. It has to come last: after the swap it unties and releases the fonts the other
    // manager had, while the moved fonts stay tied.
    copyPensTo(other);
    copyBrushesTo(other);
    swapFontsWith(other);
    clearAll();
}

void GResourceMgr::copyBrushesTo(GResourceMgr& other) const {
    copyInto(brushes_, other.brushes_);
}

void GResourceMgr::copyPensTo(GResourceMgr& other) const {
    copyInto(pens_, other.pens_);
}

void GResourceMgr::swapFontsWith(GResourceMgr& other) {
    // The swap exchanges whole bucket vectors, so no reference count changes and nothing is
    // untied. The fonts received here keep the owner they had; handOverTo clears them right
    // afterwards.
    std::swap(fonts_, other.fonts_);
    for (const std::vector<Entry>& bucket : other.fonts_) {
        for (const Entry& entry : bucket) {
            if (GResourceMgrFont* font = asFont(entry.object.get())) {
                font->setOwner(other.owner_);
            }
        }
    }
}
