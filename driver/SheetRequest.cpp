/*
 * Keeps the fixed-offset request block and the far reference table in step. The constructor files
 * each object in the global table and writes the resulting 32-bit value into the block; the
 * getters read the field and resolve it again under the expected kind, so they follow whatever the
 * block holds at that moment. The destructor takes the request's own references out of the table,
 * and fromReference() leads from such a reference back to the object.
 */
#include "driver/SheetRequest.h"

#include "driver/GDriver.h"
#include "driver/GDriverServer.h"
#include "foundation/MPersistent.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/FarReferenceTable.h"

namespace {

platform::FarReferenceTable& table() {
    return platform::FarReferenceTable::global();
}

} // namespace

SheetRequest::SheetRequest(GDriver& driver, const OSVersion& record,
                           std::unique_ptr<MPersistent> settings, DWORD instance, WORD parent)
    : settings_(std::move(settings)) {
    // record_ is packed without padding: type in bytes 0 and 1, Windows version in 2 to 5, DOS
    // version in 6 to 9. record() decodes the same offsets, so both must change together.
    kitEncodeU16(record_.data(), record.type);
    kitEncodeU32(record_.data() + 2, record.windowsVersion);
    kitEncodeU32(record_.data() + 6, record.dosVersion);
    kitEncodeU16(bytes_.data(), kSize);
    setField32(kDriverOffset, table().add(&driver, GDriverServer::kDriverReferenceKind));
    setField32(kRecordOffset, table().add(record_.data(), kRecordKind, record_.size()));
    // Kept apart from the field at offset 10, which setSettingsReference() can overwrite; the
    // destructor can then still end the reference made here.
    settingsReference_ = table().add(settings_.get(), kSettingsKind);
    setField32(kSettingsOffset, settingsReference_);
    // Without a device tree the field stays 0 from the zeroed block, and the destructor skips it.
    if (driver.deviceTree() != nullptr) {
        setField32(kTreeOffset, table().add(driver.deviceTree(), kSettingsKind));
    }
    setField32(kInstanceOffset, instance);
    kitEncodeU16(bytes_.data() + kParentOffset, parent);
    kitEncodeU16(bytes_.data() + kResultOffset, kPending);
    self_ = table().add(this, kRequestKind);
}

SheetRequest::~SheetRequest() {
    // The host block at offset 46 is not in this list, as the request makes no reference for it.
    // The body runs before the members are destroyed, so the references end while record_ and
    // settings_ still exist.
    for (const std::size_t offset :
         {kDriverOffset, kRecordOffset, kTreeOffset, kReleaseOffset, kAddPageOffset}) {
        if (const DWORD reference = field32(offset); reference != 0) {
            table().remove(reference);
        }
    }
    // A settings tree written back by the launcher is the module's, and so its reference.
    table().remove(settingsReference_);
    table().remove(self_);
}

SheetRequest* SheetRequest::fromReference(FARREF reference) {
    return table().resolveAs<SheetRequest>(reference, kRequestKind);
}

GDriver* SheetRequest::driver() const {
    return table().resolveAs<GDriver>(field32(kDriverOffset), GDriverServer::kDriverReferenceKind);
}

OSVersion SheetRequest::record() const {
    std::size_t size = 0;
    const BYTE* bytes = table().resolveBlock(field32(kRecordOffset), kRecordKind, size);
    OSVersion record;
    // A reference that no longer resolves, or a block under 10 bytes, leaves the
    // default-constructed record as the answer.
    if (bytes != nullptr && size >= kRecordSize) {
        record.type = kitDecodeU16(bytes);
        record.windowsVersion = kitDecodeU32(bytes + 2);
        record.dosVersion = kitDecodeU32(bytes + 6);
    }
    return record;
}

MPersistent* SheetRequest::settings() const {
    return table().resolveAs<MPersistent>(field32(kSettingsOffset), kSettingsKind);
}

MPersistent* SheetRequest::deviceTree() const {
    return table().resolveAs<MPersistent>(field32(kTreeOffset), kSettingsKind);
}

SheetRequest::ReleaseCallback SheetRequest::releaseCallback() const {
    return reinterpret_cast<ReleaseCallback>(table().resolve(field32(kReleaseOffset), kCodeKind));
}

SheetRequest::AddPageCallback SheetRequest::addPageCallback() const {
    return reinterpret_cast<AddPageCallback>(table().resolve(field32(kAddPageOffset), kCodeKind));
}

void SheetRequest::setReleaseCallback(ReleaseCallback callback) {
    setCode(kReleaseOffset, reinterpret_cast<void*>(callback));
}

void SheetRequest::setAddPageCallback(AddPageCallback callback) {
    setCode(kAddPageOffset, reinterpret_cast<void*>(callback));
}

WORD SheetRequest::sizeField() const {
    return kitDecodeU16(bytes_.data());
}

void SheetRequest::setSizeField(WORD size) {
    kitEncodeU16(bytes_.data(), size);
}

WORD SheetRequest::parentWindow() const {
    return kitDecodeU16(bytes_.data() + kParentOffset);
}

WORD SheetRequest::result() const {
    return kitDecodeU16(bytes_.data() + kResultOffset);
}

void SheetRequest::setResult(WORD result) {
    kitEncodeU16(bytes_.data() + kResultOffset, result);
}

DWORD SheetRequest::field32(std::size_t offset) const {
    return kitDecodeU32(bytes_.data() + offset);
}

void SheetRequest::setField32(std::size_t offset, DWORD value) {
    kitEncodeU32(bytes_.data() + offset, value);
}

void SheetRequest::setCode(std::size_t offset, void* code) {
    // The old reference goes first, so replacing a callback leaves no entry behind in the table.
    if (const DWORD old = field32(offset); old != 0) {
        table().remove(old);
    }
    setField32(offset, code != nullptr ? table().add(code, kCodeKind) : 0);
}
