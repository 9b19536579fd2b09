/*
 * Makes, copies, stores, restores and compares the pixel body that bitmap handles share. The
 * format constructor derives row sizes and colour masks first and then turns run-length data into
 * plain rows, because the decoding needs the row size. Pixels and palette are given up together in
 * release, where ownsBits_ decides whether the pixels are freed or just dropped. Null bits with a
 * non-zero byteSize_ are a valid state, reached when pixel memory cannot be had, and are saved as
 * zeros. Saving and restoring are templates over file and stream, which meet the two kinds of
 * input and output in the overloaded pixel data helpers and must keep one field order.
 */
#include "image/GBitmapImp.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

#include "image/HugeMemory.h"
#include "image/RunLengthDecoder.h"
#include "image/StoredValues.h"
#include "platform/kit/KitRecursiveStore.h"

namespace {

// The constructor decodes the two run-length kinds and sets the body to kNoCompression, the one
// value that a restore accepts.
constexpr std::uint16_t kNoCompression = 0;
constexpr std::uint16_t kRunLength4 = 1;
constexpr std::uint16_t kRunLength8 = 2;

// Shift and bit count of a component mask within a pixel of `depth` bits.
GColorMask componentOf(std::uint32_t mask, std::uint8_t depth) {
    // A shift by 32 is undefined for a 32-bit value, so the full depth takes the mask as it is.
    // Below that, bits above the pixel are cut off before counting.
    const std::uint32_t inPixel = depth >= 32 ? mask : mask & ((1u << depth) - 1);
    if (inPixel == 0) {
        // Without set bits countr_zero would answer 32, which is no usable shift; the component
        // gets width 0 and shift 0 instead.
        return GColorMask{mask, 0, 0};
    }
    // The struct order is mask, bits, shift. Mask 0xF800 in a 16-bit pixel has five set bits above
    // eleven clear ones, giving bits 5 and shift 11. The mask itself is kept uncut.
    return GColorMask{mask, static_cast<std::uint8_t>(std::popcount(inPixel)),
                      static_cast<std::uint8_t>(std::countr_zero(inPixel))};
}

// A copy of `size` bytes in pixel memory; null when there is nothing to copy or no memory.
std::uint8_t* duplicateBits(const std::uint8_t* bits, std::uint32_t size) {
    if (bits == nullptr) {
        return nullptr;
    }
    std::uint8_t* copy = allocateBitmapMemory(size);
    if (copy != nullptr) {
        std::memcpy(copy, bits, size);
    }
    return copy;
}

// Reads `size` bytes of pixel data. The data must lie in the rest of the input; pixel memory
// that cannot be had leaves the bits null while the bytes are passed over.
bool readPixelData(KitBinaryFile& file, std::uint32_t size, std::uint8_t*& bits) {
    const std::int32_t position = file.position();
    const std::int32_t end = file.size();
    // The order of the tests matters: the first two make sure that the difference is not negative
    // before it is cast to unsigned. The third also keeps position + size at or below end, so the
    // seek below cannot overflow.
    if (position < 0 || end < position || size > std::uint32_t(end - position)) {
        return false;
    }
    bits = allocateBitmapMemory(size);
    if (bits == nullptr) {
        // Passing over the bytes leaves the file where a full read would have left it, so whatever
        // is stored after this body can still be read.
        return file.seek(position + static_cast<std::int32_t>(size));
    }
    if (!file.readBytes(bits, size)) {
        freeBitmapMemory(bits);
        bits = nullptr;
        return false;
    }
    return true;
}

// A virtual stream does not tell how much is left: read in pieces, so that no more memory is
// taken than the input really holds.
bool readPixelData(KitVIStream& stream, std::uint32_t size, std::uint8_t*& bits) {
    constexpr std::uint32_t kPiece = 65536;
    std::vector<std::uint8_t> data;
    // A size of 150000 is read as 65536, 65536 and 18928 bytes. A false size in a short input
    // therefore costs at most one piece beyond the data present, apart from the vector's own
    // growth.
    while (data.size() < size) {
        const std::size_t piece = std::min<std::size_t>(kPiece, size - data.size());
        data.resize(data.size() + piece);
        if (!stream.getBytes(data.data() + data.size() - piece, piece)) {
            return false;
        }
    }
    // The pixels move to pixel memory because the body later gives them to freeBitmapMemory, which
    // a vector's storage could not go to. Missing memory still counts as success, since the bytes
    // have been consumed.
    bits = duplicateBits(data.data(), size);
    return true;
}

void writePixelData(KitBinaryFile& file, const std::uint8_t* bits, std::uint32_t size) {
    file.writeBytes(bits, size);
}

void writePixelData(KitVOStream& stream, const std::uint8_t* bits, std::uint32_t size) {
    stream.putBytes(bits, size);
}

// A body without bits stores zeros in place of its pixel data, so that the stored form keeps
// byteSize bytes of data and reads back as the same (blank) pixels.
template <class Out> void writeZeros(Out& out, std::uint32_t size) {
    static const std::uint8_t zeros[4096] = {};
    // A size of 10000 goes out as 4096, 4096 and 1808 zeros, so no block of the full size has to
    // be allocated.
    while (size > 0) {
        const std::uint32_t piece = std::min<std::uint32_t>(size, sizeof zeros);
        writePixelData(out, zeros, piece);
        size -= piece;
    }
}

// Only the exact version is accepted; an older or newer form is refused, not converted.
template <class In> bool readVersion(In& in, std::uint32_t expected) {
    std::uint32_t version;
    return readValue(in, version) && version == expected;
}

bool validDepth(std::uint8_t bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        return true;
    default:
        return false;
    }
}

} // namespace

GBitmapImp::GBitmapImp() = default;

GBitmapImp::GBitmapImp(std::uint16_t ownsBits, std::uint8_t* bits, std::uint32_t byteSize,
                       std::uint8_t scanlineAlignment, GBox bounds, std::uint8_t bitsPerPixel,
                       std::uint8_t planes, std::uint16_t rgbOrder, std::uint16_t compression,
                       GPaletteTable* palette, std::uint16_t bottomUp, std::uint16_t mirrored,
                       std::uint16_t masksGiven, std::uint32_t redMask, std::uint32_t greenMask,
                       std::uint32_t blueMask, std::uint16_t segmentStep,
                       std::uint16_t scansPerSegment, std::uint16_t fillBytes)
    : ownsBits_(ownsBits), byteSize_(byteSize), bounds_(bounds), bitsPerPixel_(bitsPerPixel),
      planes_(planes), compression_(compression), rgbOrder_(rgbOrder), bottomUp_(bottomUp),
      bits_(bits), scanlineAlignment_(scanlineAlignment == 0 ? 1 : scanlineAlignment),
      palette_(palette), scansPerSegment_(scansPerSegment), fillBytes_(fillBytes),
      segmentStep_(segmentStep), masksGiven_(masksGiven), mirrored_(mirrored) {
    // The steps build on each other: padding needs rowBytes_, the masks need the depth and
    // masksGiven_ set above, and the decoder writes rows of paddedRowBytes_. An alignment of 0 has
    // already become 1, as a restore refuses 0.
    rowBytes_ = computeRowBytes(bounds_.right - bounds_.left, bitsPerPixel_);
    paddedRowBytes_ = padRowBytes(rowBytes_, scanlineAlignment_);
    setComponentMasks(redMask, greenMask, blueMask);
    if (compression_ == kRunLength4 || compression_ == kRunLength8) {
        decodeRunLengthBits();
    }
}

GBitmapImp::GBitmapImp(const GBitmapImp& other) : MPersistent(other) {
    copyFrom(other);
}

GBitmapImp& GBitmapImp::operator=(const GBitmapImp& other) {
    // Assigning a body to itself must do nothing, since release would free the very bits and
    // palette that are to be copied.
    if (this != &other) {
        release();
        MPersistent::operator=(other);
        // copyFrom sets the count to 1 for a new body. Here other handles may already share this
        // one, so their count is put back afterwards; otherwise the body could be deleted while
        // still in use.
        const std::uint32_t handles = refCount_;
        copyFrom(other);
        refCount_ = handles;
    }
    return *this;
}

GBitmapImp::~GBitmapImp() {
    release();
}

// The palette is deleted whatever ownsBits_ says, because it is adopted in every case. byteSize_
// and the format stay behind, so a caller that keeps the body must fill them in again.
void GBitmapImp::release() {
    if (ownsBits_ != 0) {
        freeBitmapMemory(bits_);
    }
    bits_ = nullptr;
    delete palette_;
    palette_ = nullptr;
}

void GBitmapImp::copyFrom(const GBitmapImp& o) {
    // The copy owns its bits even when the source only borrows them, because duplicateBits makes a
    // new block.
    ownsBits_ = 1;
    byteSize_ = o.byteSize_;
    bounds_ = o.bounds_;
    bitsPerPixel_ = o.bitsPerPixel_;
    planes_ = o.planes_;
    compression_ = o.compression_;
    rgbOrder_ = o.rgbOrder_;
    bottomUp_ = o.bottomUp_;
    // Without memory this is null while byteSize_ keeps the source's value; code that reads the
    // pixels must test the pointer, not the size.
    bits_ = duplicateBits(o.bits_, o.byteSize_);
    scanlineAlignment_ = o.scanlineAlignment_;
    palette_ = o.palette_ != nullptr ? o.palette_->copy() : nullptr;
    refCount_ = 1;
    scansPerSegment_ = o.scansPerSegment_;
    fillBytes_ = o.fillBytes_;
    segmentStep_ = o.segmentStep_;
    cachedSize_ = o.cachedSize_;
    cachedSizeValid_ = o.cachedSizeValid_;
    rowBytes_ = o.rowBytes_;
    paddedRowBytes_ = o.paddedRowBytes_;
    masksGiven_ = o.masksGiven_;
    red_ = o.red_;
    green_ = o.green_;
    blue_ = o.blue_;
    mirrored_ = o.mirrored_;
    grayConverter_ = o.grayConverter_;
}

// Rounds the bits up to whole bytes: 10 pixels of 4 bits are 40 bits, (40 + 7) / 8 = 5 bytes. This
// is the row of one plane.
std::uint16_t GBitmapImp::computeRowBytes(std::int32_t width, std::uint8_t bitsPerPixel) {
    return static_cast<std::uint16_t>((width * bitsPerPixel + 7) / 8);
}

// With alignment 4, a row of 5 bytes leaves a remainder of 1 and grows by 3 to 8, while a row of 8
// stays. Alignment 0 is tested first because it would otherwise divide by zero.
std::uint16_t GBitmapImp::padRowBytes(std::uint16_t rowBytes, std::uint8_t alignment) {
    if (alignment == 0 || rowBytes % alignment == 0) {
        return rowBytes;
    }
    return static_cast<std::uint16_t>(rowBytes + (alignment - rowBytes % alignment));
}

// Shifts and widths are worked out for 16- and 32-bit pixels alone. Other depths just keep the
// masks they were given, with width and shift 0.
void GBitmapImp::setComponentMasks(std::uint32_t redMask, std::uint32_t greenMask,
                                   std::uint32_t blueMask) {
    if (bitsPerPixel_ != 16 && bitsPerPixel_ != 32) {
        red_ = GColorMask{redMask, 0, 0};
        green_ = GColorMask{greenMask, 0, 0};
        blue_ = GColorMask{blueMask, 0, 0};
    } else if (masksGiven_ != 0) {
        red_ = componentOf(redMask, bitsPerPixel_);
        green_ = componentOf(greenMask, bitsPerPixel_);
        blue_ = componentOf(blueMask, bitsPerPixel_);
    } else if (bitsPerPixel_ == 16) {
        // Without given masks a 16-bit pixel is read as five bits per component with the top bit
        // unused: in 0x7C00 red is 0x7C00 >> 10 = 31, green and blue are 0.
        red_ = GColorMask{0x7C00, 5, 10};
        green_ = GColorMask{0x03E0, 5, 5};
        blue_ = GColorMask{0x001F, 5, 0};
    } else {
        red_ = GColorMask{0xFF0000, 8, 16};
        green_ = GColorMask{0xFF00, 8, 8};
        blue_ = GColorMask{0xFF, 8, 0};
    }
}

// The decoded rows take one row more than the height, all cleared first, so that pixels the
// data skips read as index 0.
void GBitmapImp::decodeRunLengthBits() {
    const std::uint32_t width =
        static_cast<std::uint32_t>(std::max(0, bounds_.right - bounds_.left));
    const std::uint32_t height =
        static_cast<std::uint32_t>(std::max(0, bounds_.bottom - bounds_.top));
    // A height of 10 with padded rows of 8 bytes takes 11 * 8 = 88 bytes. Bounds turned upside
    // down count as height 0 and still get the one extra row.
    const std::uint32_t size = (height + 1) * paddedRowBytes_;
    std::uint8_t* rows = allocateBitmapMemory(size);
    if (rows != nullptr) {
        decodeRunLength(compression_ == kRunLength4, bits_, byteSize_, width, height,
                        paddedRowBytes_, rows);
    }
    // Must follow the decoding, which still reads the encoded data that this frees when it was
    // owned. Without memory for the rows the body ends up with null bits and byteSize_ 0.
    replaceBits(rows, rows != nullptr ? size : 0);
    compression_ = kNoCompression;
}

void GBitmapImp::ownBits() {
    // A borrowed block is only let go, never freed, as it belongs to the caller. A second call
    // finds ownsBits_ 1 and does nothing.
    if (ownsBits_ == 0) {
        bits_ = duplicateBits(bits_, byteSize_);
        ownsBits_ = 1;
    }
}

// The new block must come from allocateBitmapMemory, since from here on the body frees it.
void GBitmapImp::replaceBits(std::uint8_t* bits, std::uint32_t byteSize) {
    if (ownsBits_ != 0) {
        freeBitmapMemory(bits_);
    }
    bits_ = bits;
    byteSize_ = byteSize;
    ownsBits_ = 1;
}

GBitmapImp* GBitmapImp::newSpecies() const {
    return new (std::nothrow) GBitmapImp();
}

GBitmapImp* GBitmapImp::copy() const {
    // Null means that there was no memory for the body itself. A body that could be made may still
    // lack its pixels, see copyFrom.
    return new (std::nothrow) GBitmapImp(*this);
}

std::uint32_t GBitmapImp::binaryStoreSize() const {
    const KitSizeQuery query(*this);
    // The 65 covers the fields of fixed size in saveBody, so a field added there must be counted
    // here too. Pixel data counts in full even when bits_ is null, because zeros are then written
    // for it.
    return MPersistent::binaryStoreSize() + 65 + query.member(palette_) + byteSize_;
}

template <class Out> void GBitmapImp::saveBody(Out& out) const {
    // The order here is the stored form: restoreBody reads the same fields in the same order and
    // widths, and any change needs a new version.
    writeValues(out, version(), ownsBits_, byteSize_, bounds_.left, bounds_.top, bounds_.right,
                bounds_.bottom, bitsPerPixel_, planes_, rgbOrder_, compression_, bottomUp_,
                scanlineAlignment_, scansPerSegment_, fillBytes_, segmentStep_, cachedSize_,
                cachedSizeValid_, paddedRowBytes_, rowBytes_, masksGiven_);
    for (const GColorMask* c : {&red_, &green_, &blue_}) {
        // Shift goes out before bits, the reverse of their order in GColorMask, so the struct
        // cannot be written as one block.
        writeValues(out, c->mask, c->shift, c->bits);
    }
    kitStore(out, palette_);
    writeValue(out, mirrored_);
    if (byteSize_ == 0) {
        return;
    }
    if (bits_ != nullptr) {
        writePixelData(out, bits_, byteSize_);
    } else {
        writeZeros(out, byteSize_);
    }
}

// Everything is read into locals first and taken over only when the whole stored form is
// sound; the body is left as it was otherwise. The count of the handles sharing the body stays
// (1 for a body the restore has just made).
template <class In> bool GBitmapImp::restoreBody(In& in) {
    if (!readVersion(in, version())) {
        return false;
    }
    std::uint16_t owns;
    std::uint32_t byteSize;
    GBox bounds{};
    std::uint8_t bitsPerPixel, planes, alignment;
    std::uint16_t rgbOrder, compression, bottomUp, scans, fill, step, cachedValid, padded, rowBytes,
        masksGiven, mirrored;
    std::uint32_t cachedSize;
    GColorMask masks[3];
    if (!readValues(in, owns, byteSize, bounds.left, bounds.top, bounds.right, bounds.bottom,
                    bitsPerPixel, planes, rgbOrder, compression, bottomUp, alignment, scans, fill,
                    step, cachedSize, cachedValid, padded, rowBytes, masksGiven)) {
        return false;
    }
    for (GColorMask& c : masks) {
        if (!readValues(in, c.mask, c.shift, c.bits)) {
            return false;
        }
    }
    // Row sizes follow from bounds, depth and alignment, so the stored ones serve only as a check:
    // a width of 10 at 4 bits with alignment 4 must give 5 and 8.
    const std::uint16_t expectedRowBytes =
        computeRowBytes(bounds.right - bounds.left, bitsPerPixel);
    if (!validDepth(bitsPerPixel) || (planes != 1 && planes != 3) || alignment == 0 ||
        compression != kNoCompression || rowBytes != expectedRowBytes ||
        padded != padRowBytes(expectedRowBytes, alignment)) {
        in.setFailed();
        return false;
    }
    bool created = false;
    KitCollectable* object = kitRestore(in, &created);
    auto* palette = dynamic_cast<GPaletteTable*>(object);
    // The body will delete its palette, so it takes only one that this call has created; an object
    // already restored elsewhere has another holder and would be deleted twice. A null object is
    // fine and means no palette.
    if (in.failed() || (object != nullptr && (!created || palette == nullptr))) {
        // An object made here but of the wrong class has no owner yet and would leak.
        if (created) {
            delete object;
        }
        in.setFailed();
        return false;
    }
    std::uint8_t* bits = nullptr;
    // The palette is still held by the local pointer alone, so a failure here must delete it. The
    // bits need no such care, as readPixelData leaves none behind when it fails.
    if (!readValue(in, mirrored) || (byteSize != 0 && !readPixelData(in, byteSize, bits))) {
        delete palette;
        in.setFailed();
        return false;
    }
    // Nothing below can fail, so the old pixels and palette may go now. refCount_ and
    // grayConverter_ are not part of the stored form and keep their values.
    release();
    // The stored value has been read only to keep the position; the bits were allocated just now,
    // so this body owns them.
    ownsBits_ = 1;
    byteSize_ = byteSize;
    bounds_ = bounds;
    bitsPerPixel_ = bitsPerPixel;
    planes_ = planes;
    rgbOrder_ = rgbOrder;
    compression_ = compression;
    bottomUp_ = bottomUp;
    scanlineAlignment_ = alignment;
    scansPerSegment_ = scans;
    fillBytes_ = fill;
    segmentStep_ = step;
    cachedSize_ = cachedSize;
    cachedSizeValid_ = cachedValid;
    paddedRowBytes_ = padded;
    rowBytes_ = rowBytes;
    masksGiven_ = masksGiven;
    red_ = masks[0];
    green_ = masks[1];
    blue_ = masks[2];
    mirrored_ = mirrored;
    palette_ = palette;
    bits_ = bits;
    return true;
}

bool GBitmapImp::restoreGuts(KitBinaryFile& file) {
    // The root part comes first, as in saveGuts, and the body is not read when it fails.
    return MPersistent::restoreGuts(file) && restoreBody(file);
}

bool GBitmapImp::restoreGuts(KitVIStream& stream) {
    return MPersistent::restoreGuts(stream) && restoreBody(stream);
}

void GBitmapImp::saveGuts(KitBinaryFile& file) const {
    MPersistent::saveGuts(file);
    saveBody(file);
}

void GBitmapImp::saveGuts(KitVOStream& stream) const {
    MPersistent::saveGuts(stream);
    saveBody(stream);
}

bool GBitmapImp::isKindOf(std::uint16_t kindId) const {
    return kindId == kClassId || MPersistent::isKindOf(kindId);
}

bool GBitmapImp::isEqualTo(const MPersistent& other) const {
    if (&other == this) {
        return true;
    }
    const auto* o = dynamic_cast<const GBitmapImp*>(&other);
    // The cast alone would let an object of a derived class equal one of this class; comparing isA
    // in addition demands the same class on both sides.
    if (o == nullptr || other.isA() != isA()) {
        return false;
    }
    // ownsBits_, refCount_ and grayConverter_ are left out: how a body is held and shared does not
    // make it a different bitmap.
    const bool fieldsEqual =
        byteSize_ == o->byteSize_ && cachedSize_ == o->cachedSize_ &&
        bounds_.left == o->bounds_.left && bounds_.top == o->bounds_.top &&
        bounds_.right == o->bounds_.right && bounds_.bottom == o->bounds_.bottom &&
        bitsPerPixel_ == o->bitsPerPixel_ && planes_ == o->planes_ && rgbOrder_ == o->rgbOrder_ &&
        compression_ == o->compression_ && bottomUp_ == o->bottomUp_ &&
        scanlineAlignment_ == o->scanlineAlignment_ && scansPerSegment_ == o->scansPerSegment_ &&
        fillBytes_ == o->fillBytes_ && segmentStep_ == o->segmentStep_ &&
        cachedSizeValid_ == o->cachedSizeValid_ && paddedRowBytes_ == o->paddedRowBytes_ &&
        rowBytes_ == o->rowBytes_ && masksGiven_ == o->masksGiven_ && red_ == o->red_ &&
        green_ == o->green_ && blue_ == o->blue_ && mirrored_ == o->mirrored_;
    if (!fieldsEqual) {
        return false;
    }
    if (palette_ != nullptr && o->palette_ != nullptr && !palette_->isEqual(o->palette_)) {
        return false;
    }
    // Bodies without bits equal each other but never one that has bits, even if those are all
    // zero.
    if (bits_ == nullptr || o->bits_ == nullptr) {
        return bits_ == o->bits_;
    }
    // Both blocks hold byteSize_ bytes, since the sizes were found equal above. Padding bytes at
    // the row ends are compared as well.
    return std::memcmp(bits_, o->bits_, byteSize_) == 0;
}
