/*
 * Keeps settings as object bodies in the chunks of a record file and finds them through a disk
 * B-tree that maps a 48-byte key to a chunk offset. The setters wrap their value in a persistent
 * object and go through store(); the getters go through load() and check the class of what comes
 * back. The space manager and the index are opened and closed as a pair, and the index works on
 * the space manager, so it is made last and released first. An error in the space manager is
 * lasting, so store() and load() end a failure by opening the file again, which keeps the other
 * values within reach.
 */
#include "foundation/GFileSettingsManager.h"

#include "foundation/GBinaryData.h"
#include "foundation/GDiskBTree.h"
#include "foundation/GFileSpaceManager.h"
#include "foundation/GPersistableULong.h"
#include "foundation/SystemString.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::int32_t kNone = GFileSpaceManager::kNoOffset;

// All 48 bytes, unsigned; the first differing byte decides.
int16_t compareKeys(const uint8_t* first, const uint8_t* second, uint16_t keyLength) {
    // memcmp promises only the sign of its result. Narrowing it directly could lose that sign:
    // 65536 would become 0 and two different keys would look equal.
    const int order = std::memcmp(first, second, keyLength);
    return int16_t(order < 0 ? -1 : order > 0 ? 1 : 0);
}

} // namespace

GFileSettingsManager::Key GFileSettingsManager::nameKey(const std::string& name) {
    // The key starts as all zeros because the index compares all 48 bytes; leftover bytes behind
    // the name would make equal names differ.
    Key key{};
    // The zero is copied only when it fits: "365" copies 4 bytes, while a name of 30 characters
    // copies its first 24 and no zero.
    std::memcpy(key.data(), name.c_str(), std::min(name.size() + 1, kNameKeyLength));
    return key;
}

GFileSettingsManager::Key GFileSettingsManager::numberKey(std::uint32_t number) {
    // A 32-bit number has at most 10 digits, so with its zero it takes 11 bytes at most and is not
    // cut at 24.
    return nameKey(std::to_string(number));
}

GFileSettingsManager::GFileSettingsManager() = default;

GFileSettingsManager::GFileSettingsManager(const std::string& fileName) {
    open(fileName);
}

GFileSettingsManager::~GFileSettingsManager() {
    close();
}

bool GFileSettingsManager::open(const std::string& fileName) {
    close();
    std::string hostName;
    fromSystemString(fileName, hostName);
    if (hostName.empty()) {
        return false;
    }
    // Set before attach(), which clears it again through close() when the file cannot be used.
    hostName_ = hostName;
    return attach(std::make_unique<GFileSpaceManager>(hostName));
}

bool GFileSettingsManager::openImage(std::vector<std::uint8_t> image) {
    close();
    // Must follow close(), which resets the flag; reopenAfterFailure() relies on it to choose
    // between the image and the file name.
    inMemory_ = true;
    // Taken before the image is moved away, since a moved-from vector no longer tells whether
    // there were bytes.
    const bool existed = !image.empty();
    return attach(std::make_unique<GFileSpaceManager>(
        std::make_unique<KitBinaryFile>(std::move(image)), existed));
}

bool GFileSettingsManager::attach(std::unique_ptr<GFileSpaceManager> space) {
    if (!space->hasFile() || space->hasError()) {
        close();
        return false;
    }
    // The space manager moves into its member first because the index is built on a reference to
    // it.
    space_ = std::move(space);
    index_ = std::make_unique<GDiskBTree>(*space_, kNodeBuffers, kKeyLength, true, kNone,
                                          kHalfOrder, kMinFill);
    index_->setComparison(compareKeys);
    if (index_->failed()) {
        close();
        return false;
    }
    return true;
}

bool GFileSettingsManager::close() {
    // The index goes first, while the space manager it refers to still exists.
    index_.reset();
    space_.reset();
    hostName_.clear();
    inMemory_ = false;
    return true;
}

std::string GFileSettingsManager::fileName() const {
    std::string name;
    if (isOpen()) {
        toSystemString(hostName_, name);
    }
    return name;
}

KitBinaryFile* GFileSettingsManager::file() {
    return space_ ? &space_->file() : nullptr;
}

// A failed transfer leaves the space manager refusing all work. The file still holds every
// value stored before (a new value is linked in only once it is written), so it is opened
// again; a file that cannot be opened again leaves the store closed.
bool GFileSettingsManager::reopenAfterFailure() {
    if (!isOpen()) {
        return false;
    }
    if (!space_->hasError()) {
        return true;
    }
    if (inMemory_) {
        // The bytes are taken out before openImage() closes the store and destroys the file that
        // holds them.
        std::vector<std::uint8_t> image = space_->file().contents();
        return openImage(std::move(image));
    }
    // fileName() returns a string of its own, so the name survives the close() inside open(),
    // which clears hostName_.
    return open(fileName());
}

// After a failed step of a store: true when the file, opened again, has the new chunk linked in
// after all; otherwise the old value stays and the new chunk is given back.
bool GFileSettingsManager::linkedAfterFailure(const Key& key, std::int32_t chunk) {
    if (!reopenAfterFailure()) {
        return false;
    }
    std::int32_t linked = kNone;
    if (index_->find(key.data(), nullptr, &linked) && linked == chunk) {
        return true;
    }
    space_->deallocate(chunk);
    return false;
}

bool GFileSettingsManager::store(const Key& key, const MPersistent* object) {
    if (!isOpen() || object == nullptr) {
        return false;
    }
    std::int32_t old = kNone;
    const bool present = index_->find(key.data(), nullptr, &old);
    // find() answers false both for an absent key and for a failed read; only failed() tells them
    // apart. Going on after a failed read could insert a key that exists already.
    if (index_->failed()) {
        reopenAfterFailure();
        return false;
    }
    const std::int32_t chunk = space_->allocate(space_->objectBodySize(object));
    if (chunk == kNone) {
        reopenAfterFailure();
        return false;
    }
    if (!space_->seekTo(chunk) || !space_->writeObjectBody(object) || space_->hasError()) {
        // The index does not point at the chunk yet, so the answer does not matter here; the call
        // serves to open the file again and give the chunk back.
        linkedAfterFailure(key, chunk);
        return false;
    }
    const bool linked = present ? index_->replaceValue(key.data(), chunk, nullptr)
                                : index_->insert(key.data(), chunk);
    // The index can report a failure although the new offset already reached the file. In that
    // case the store counts as done and the old chunk is freed below.
    if (!linked && !linkedAfterFailure(key, chunk)) {
        return false;
    }
    // The new value is stored; a failure here only loses the old chunk's space.
    if (present && !space_->deallocate(old)) {
        reopenAfterFailure();
    }
    return true;
}

// Gives a new object that the caller must delete, or null when the store is closed, the key is
// absent or the body cannot be read. A merely absent key costs no reopening, since
// reopenAfterFailure() returns early when the space manager has no error.
MPersistent* GFileSettingsManager::load(const Key& key) {
    if (!isOpen()) {
        return nullptr;
    }
    std::int32_t offset = kNone;
    MPersistent* object = nullptr;
    if (index_->find(key.data(), nullptr, &offset) && space_->seekTo(offset)) {
        object = space_->readObjectBody();
    }
    if (object == nullptr) {
        reopenAfterFailure();
    }
    return object;
}

bool GFileSettingsManager::setNumber(const std::string& name, std::uint32_t value) {
    const GPersistableULong number(value);
    return store(nameKey(name), &number);
}

bool GFileSettingsManager::setString(const std::string& name, const std::string& text) {
    const GBinaryData bytes(reinterpret_cast<std::uint8_t*>(const_cast<char*>(text.c_str())),
                            std::uint32_t(text.size() + 1), false);
    // The limit counts the terminating zero: with a maximum of 65535 bytes, the longest text has
    // 65534 characters.
    return text.size() < GBinaryData::kMaxLength && store(nameKey(name), &bytes);
}

bool GFileSettingsManager::setBinary(const std::string& name, const void* bytes,
                                     std::uint32_t length) {
    if (length > GBinaryData::kMaxLength || (bytes == nullptr && length != 0)) {
        return false;
    }
    const GBinaryData block(static_cast<std::uint8_t*>(const_cast<void*>(bytes)), length, false);
    return store(nameKey(name), &block);
}

bool GFileSettingsManager::setObject(std::uint32_t key, const MPersistent* object) {
    return store(numberKey(key), object);
}

bool GFileSettingsManager::setObject(const std::string& name, const MPersistent* object) {
    return store(nameKey(name), object);
}

std::uint32_t GFileSettingsManager::getNumber(const std::string& name, std::uint32_t defaultValue) {
    std::unique_ptr<MPersistent> object(load(nameKey(name)));
    const auto* number = dynamic_cast<const GPersistableULong*>(object.get());
    // The class id is compared as well as the C++ type, so an object of a derived class with an id
    // of its own gives the default.
    return number != nullptr && number->isA() == GPersistableULong::kClassId ? number->value()
                                                                             : defaultValue;
}

std::string GFileSettingsManager::getString(const std::string& name,
                                            const std::string& defaultValue) {
    std::unique_ptr<MPersistent> object(load(nameKey(name)));
    const auto* bytes = dynamic_cast<const GBinaryData*>(object.get());
    if (bytes == nullptr || bytes->isA() != GBinaryData::kClassId) {
        return defaultValue;
    }
    return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->length());
}

bool GFileSettingsManager::getBinary(const std::string& name, void* buffer, std::uint32_t capacity,
                                     std::uint32_t& length) {
    // Cleared first, so that a missing or unsuitable value reports length 0.
    length = 0;
    std::unique_ptr<MPersistent> object(load(nameKey(name)));
    const auto* bytes = dynamic_cast<const GBinaryData*>(object.get());
    if (bytes == nullptr || bytes->isA() != GBinaryData::kClassId) {
        return false;
    }
    // Set before the capacity is checked: a 10-byte value with capacity 4 gives false and length
    // 10, which tells the caller how large a buffer to bring.
    length = bytes->length();
    if (buffer == nullptr || capacity == 0) {
        return true;
    }
    if (length > capacity) {
        return false;
    }
    if (length != 0) {
        std::memcpy(buffer, bytes->data(), length);
    }
    return true;
}

MPersistent* GFileSettingsManager::getObject(std::uint32_t key) {
    return load(numberKey(key));
}

MPersistent* GFileSettingsManager::getObject(const std::string& name) {
    return load(nameKey(name));
}
