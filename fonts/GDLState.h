// A handle on a font's download state. The font keeps one and the writer's pool another, both
// on the same counted body; the last handle deleted deletes the body, releasing nothing on the
// printer. Each writer's handle class makes its copies (clone) and may append operations.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "fonts/GDLStateImp.h"

class GTextString;

class GDLState {
public:
    GDLState(const GDLState&) = delete;
    GDLState& operator=(const GDLState&) = delete;

    // The operations in their fixed order; every one but clone is the body's.
    virtual ~GDLState();
    virtual std::int16_t type() const { return body_->type(); }
    virtual std::uint32_t downloadedBytes() const { return body_->downloadedBytes(); }
    virtual std::uintptr_t fontReference() const { return body_->fontReference(); }
    virtual std::int16_t characterCapacity() const { return body_->characterCapacity(); }
    virtual std::uint16_t characterCount() const { return body_->characterCount(); }
    virtual std::uint32_t lastUse() const { return body_->lastUse(); }
    virtual ETextEncoding encoding() const { return body_->encoding(); }
    virtual bool isCharacterDownloaded(std::uint32_t code) const {
        return body_->isCharacterDownloaded(code);
    }
    virtual std::int16_t forEachDownloadedCharacter(GBitField::Callback callback,
                                                    std::uintptr_t userData) const {
        return body_->forEachDownloadedCharacter(callback, userData);
    }
    virtual bool isInUse() const { return body_->isInUse(); }
    // The distinct codes of the text that are not downloaded yet.
    std::uint16_t newCharacterCount(const GTextString& codes) const;
    virtual void clearInUse() { body_->clearInUse(); }
    // A new handle of the writer's own class on the same body.
    virtual std::unique_ptr<GDLState> clone() const = 0;
    virtual void setType(std::int16_t type) { body_->setType(type); }
    virtual void addDownloadedBytes(std::uint32_t bytes) { body_->addDownloadedBytes(bytes); }
    virtual void setFontReference(std::uintptr_t reference) { body_->setFontReference(reference); }
    virtual void release() { body_->release(); }
    virtual void setCharacterCapacity(std::int16_t capacity) {
        body_->setCharacterCapacity(capacity);
    }
    virtual void addCharacterCount(std::uint16_t count) { body_->addCharacterCount(count); }
    virtual void setLastUse(std::uint32_t useCounter) { body_->setLastUse(useCounter); }
    virtual void setEncoding(ETextEncoding encoding) { body_->setEncoding(encoding); }
    virtual void addDownloadedCharacter(std::uint32_t code) { body_->addDownloadedCharacter(code); }
    virtual void removeDownloadedCharacter(std::uint32_t code) {
        body_->removeDownloadedCharacter(code);
    }

    const std::string& name() const { return body_->name(); }
    void setName(const std::string& name) { body_->setName(name); }
    GDLStateImp& body() const { return *body_; }

protected:
    // Takes a share of the body: a new one of the writer's own class, or the body of the
    // handle being cloned.
    explicit GDLState(GDLStateImp* body);

private:
    GDLStateImp* body_;
};
