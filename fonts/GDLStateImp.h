// The body of a font's download state: what one font on the printer took. Its name on the
// printer, its kind, the printer memory charged for it, the codes sent and when it was last
// used. Handles (GDLState) share it by count; the last handle deletes it. The owner writer
// is charged and credited as bytes come and go; without an owner nothing is charged.
#pragma once

#include <cstdint>
#include <string>

#include "fonts/GBitField.h"
#include "fonts/TextEncoding.h"

class GDLState;
class MDownloadOwner;

class GDLStateImp {
public:
    // Types: a printer-resident font is never deleted nor evicted; eviction may choose the
    // downloaded bitmap and TrueType fonts. Other values are the writers' own.
    static constexpr std::int16_t kResidentFont = 1;
    static constexpr std::int16_t kDownloadedBitmapFont = 2;
    static constexpr std::int16_t kDownloadedTrueTypeFont = 3;

    explicit GDLStateImp(MDownloadOwner* owner);
    GDLStateImp(const GDLStateImp&) = delete;
    GDLStateImp& operator=(const GDLStateImp&) = delete;

    // The operations in their fixed order; the writers' bodies append after the last.
    virtual ~GDLStateImp() = default;
    // The pool that held the state is gone: the state is stale, and its owner may be gone
    // too, so it is dropped and the state calls no writer any more.
    virtual void clearInUse();
    virtual void setType(std::int16_t type) { type_ = type; }
    // Charges the owner's budget with the bytes (its answer is not needed).
    virtual void addDownloadedBytes(std::uint32_t bytes);
    virtual void setFontReference(std::uintptr_t reference) { fontReference_ = reference; }
    // Frees the font's printer memory: deletes a downloaded font on the printer and credits
    // the budget, then forgets the bytes and the codes sent. Name, type, capacity, encoding,
    // font reference and last use stay, so the font can be sent again under the same name.
    // Nothing happens while no bytes are charged.
    virtual void release();
    virtual void setCharacterCapacity(std::int16_t capacity) { characterCapacity_ = capacity; }
    virtual void addCharacterCount(std::uint16_t count) {
        characterCount_ = static_cast<std::uint16_t>(characterCount_ + count);
    }
    virtual void setLastUse(std::uint32_t useCounter) { lastUse_ = useCounter; }
    virtual void setEncoding(ETextEncoding encoding) { encoding_ = encoding; }
    virtual void addDownloadedCharacter(std::uint32_t code) { downloadedCharacters_.set(code); }
    virtual void removeDownloadedCharacter(std::uint32_t code) {
        downloadedCharacters_.reset(code);
    }
    virtual std::int16_t type() const { return type_; }
    virtual std::uint32_t downloadedBytes() const { return downloadedBytes_; }
    virtual bool isInUse() const { return inUse_ != 0; }
    // The value the writer attached; for a printer-resident font its matched description.
    virtual std::uintptr_t fontReference() const { return fontReference_; }
    virtual std::uint32_t lastUse() const { return lastUse_; }
    virtual std::int16_t characterCapacity() const { return characterCapacity_; }
    virtual std::uint16_t characterCount() const { return characterCount_; }
    virtual ETextEncoding encoding() const { return encoding_; }
    virtual bool isCharacterDownloaded(std::uint32_t code) const {
        return downloadedCharacters_.test(code);
    }
    virtual std::int16_t forEachDownloadedCharacter(GBitField::Callback callback,
                                                    std::uintptr_t userData) const {
        return downloadedCharacters_.forEach(callback, userData);
    }

    const std::string& name() const { return name_; }
    void setName(const std::string& name) { name_ = name; }
    MDownloadOwner* owner() const { return owner_; }
    std::uint16_t referenceCount() const { return referenceCount_; }

private:
    friend class GDLState;

    MDownloadOwner* owner_;
    std::string name_;
    // Pointer-wide: it may hold the address of a device font description.
    std::uintptr_t fontReference_ = 0;
    std::int16_t inUse_ = 1;
    // -1 until the writer sets the codes the downloaded font can hold.
    std::int16_t characterCapacity_ = -1;
    std::uint16_t characterCount_ = 0;
    std::uint32_t downloadedBytes_ = 0;
    std::uint32_t lastUse_ = 0;
    std::int16_t type_ = 0;
    // Each writer sets it right after creating the state.
    ETextEncoding encoding_ = kUnknownEncoding;
    GBitField downloadedCharacters_;
    std::uint16_t referenceCount_ = 0;
};
