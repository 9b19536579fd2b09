/*
 * Builds, copies, compares and stores a tray together with the medium it owns. Copying goes
 * through the medium's own copy(), so a tray and its copy do not share one medium object. Both
 * kinds of file run through one pair of templates, saveFields and restoreFields, which must keep
 * the same order of parts; binaryStoreSize adds up those same parts and has to change with them.
 */
#include "media/GTray.h"

#include <new>

#include "platform/kit/KitRecursiveStore.h"

namespace {
std::unique_ptr<GMedia> copyOf(const GMedia* media) {
    return std::unique_ptr<GMedia>(media != nullptr ? media->copy() : nullptr);
}
} // namespace

GTray::GTray(std::string name, std::int16_t id, std::int32_t attributeId)
    : GPaperPathAttribute(attributeId, std::move(name), id, 0, 0, -1, -1, GDisplayString()) {}

GTray::GTray(std::string name, std::int16_t id, std::int16_t firstWord, std::int16_t secondWord,
             std::int32_t capacity, std::int32_t level, std::unique_ptr<GMedia> media,
             std::int32_t attributeId)
    : GPaperPathAttribute(attributeId, std::move(name), id, firstWord, secondWord, capacity, level,
                          GDisplayString()),
      media_(std::move(media)) {}

GTray::GTray(std::int16_t displayResourceId, std::string name, std::int16_t id,
             std::int16_t firstWord, std::int16_t secondWord, std::int32_t capacity,
             std::int32_t level, std::unique_ptr<GMedia> media, const char* text,
             const char* moduleName, std::int32_t attributeId)
    : GPaperPathAttribute(attributeId, std::move(name), id, firstWord, secondWord, capacity, level,
                          GDisplayString(displayResourceId, text, moduleName)),
      media_(std::move(media)) {}

GTray::GTray(const GTray& other) : GPaperPathAttribute(other), media_(copyOf(other.media_.get())) {}

GTray& GTray::operator=(const GTray& other) {
    if (this != &other) {
        GPaperPathAttribute::operator=(other);
        media_ = copyOf(other.media_.get());
    }
    return *this;
}

GTray* GTray::newSpecies() const {
    // Without memory for the object the answer is null, not an exception, so callers have to test
    // it; copy() works the same way.
    return new (std::nothrow) GTray;
}

GTray* GTray::copy() const {
    return new (std::nothrow) GTray(*this);
}

std::uint32_t GTray::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    // The 2 is the presence word, which is written for an empty tray too.
    return sharedStoreSize() + 2 + (media_ != nullptr ? query.member(media_.get()) : 0) +
           displayStoreSize(query);
}

template <class In> bool GTray::restoreFields(In& in) {
    std::uint32_t version;
    std::int16_t present;
    if (!restoreSharedPart(in, version) || !stored::getI16(in, present)) {
        return false;
    }
    // The old medium is dropped before the new one is read, so a failure while reading the medium
    // leaves the tray empty, with the shared fields already replaced.
    media_.reset();
    // Only 1 announces a medium; with another value the next thing read is the display string.
    if (present == 1) {
        auto media = std::unique_ptr<GMedia>(new (std::nothrow) GMedia);
        // The medium is read into a separate object and adopted only once it is complete.
        if (media == nullptr || !kitRestoreInto(in, *media)) {
            return false;
        }
        media_ = std::move(media);
    }
    return restoreDisplayString(in, version);
}

template <class Out> void GTray::saveFields(Out& out) const {
    saveSharedPart(out);
    // The word has to come before the medium, because restoreFields decides by it whether to read
    // one.
    stored::putI16(out, media_ != nullptr ? 1 : 0);
    if (media_ != nullptr) {
        kitStore(out, media_.get());
    }
    saveDisplayString(out);
}

bool GTray::restoreGuts(KitBinaryFile& file) {
    return restoreFields(file);
}

bool GTray::restoreGuts(KitVIStream& stream) {
    return restoreFields(stream);
}

void GTray::saveGuts(KitBinaryFile& file) const {
    saveFields(file);
}

void GTray::saveGuts(KitVOStream& stream) const {
    saveFields(stream);
}

bool GTray::isKindOf(std::uint16_t kindId) const {
    // GPaperPathAttribute declares no kind id of its own, so the question passes straight to
    // GAttribute.
    return kindId == kKindId || GAttribute::isKindOf(kindId);
}

bool GTray::isEqualTo(const MPersistent& other) const {
    if (this == &other) {
        return true;
    }
    if (!sharedPartEquals(other)) {
        return false;
    }
    const GMedia* theirs = static_cast<const GTray&>(other).media_.get();
    // Two empty trays match and an empty one never matches a loaded one; past this test both
    // pointers can be dereferenced.
    if (media_ == nullptr || theirs == nullptr) {
        return media_ == nullptr && theirs == nullptr;
    }
    return media_->isEqualTo(*theirs);
}

std::uint16_t GTray::applyToPeripheral(MAttributeVisitor& peripheral) {
    return peripheral.visitTray(*this);
}
