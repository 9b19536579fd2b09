// What the graphic attributes, paints and raster commands of the command model share: the
// call of their own visit of the peripheral, the reading of the objects they hold by
// reference, and their fixed-width fields.
#pragma once

#include <cstdint>
#include <tuple>

#include "command/GPeripheral.h"
#include "command/RestoredObject.h"
#include "foundation/GBox.h"
#include "foundation/GCountedSmrtPtr.h"
#include "foundation/MAttributeVisitor.h"
#include "foundation/MPersistent.h"
#include "foundation/StoredValue.h"

// The attribute's own visit, when the visitor is a peripheral (others have no such visit: 0).
template <class A>
std::uint16_t visitOwn(MAttributeVisitor& visitor, A& attribute,
                       std::uint16_t (GPeripheral::*visit)(A&)) {
    GPeripheral* peripheral = visitor.asPeripheral();
    return peripheral != nullptr ? (peripheral->*visit)(attribute) : 0;
}

// Reads an object reference into a field that holds a T. The nil object empties the field; a
// T is taken (shared with its other holders when `shared`, else a T read before in this
// restore, which another object may own, is copied); an object of another kind is discarded
// when this restore made it and the field keeps its value. False when the input failed.
template <class T, class In> bool restoreHeld(In& in, GCountedSmrtPtr<T>& field, bool shared) {
    bool created = false;
    MPersistent* object = restorePersistent(in, &created);
    if (in.failed()) {
        return false;
    }
    offerRestored(in, object, created, [&](MPersistent* read) {
        auto* typed = dynamic_cast<T*>(read);
        if (read == nullptr) {
            field.reset();
        } else if (typed != nullptr) {
            field.reset(created || shared ? typed : static_cast<T*>(typed->copy()));
        }
    });
    return true;
}

// Both absent, or both there and equal in value.
inline bool bothAbsentOrEqual(const MPersistent* a, const MPersistent* b) {
    return a == nullptr || b == nullptr ? a == b : a == b || a->isEqualTo(*b);
}

// A part made of its version 1 and 16-bit fields, in order: written, and read (false, the
// fields untouched, for another version or a failed input).
template <class Out> void putField(Out& out, std::int16_t value) {
    stored::putI16(out, value);
}
template <class Out> void putField(Out& out, std::uint16_t value) {
    stored::putU16(out, value);
}
template <class In> bool getField(In& in, std::int16_t& value) {
    return stored::getI16(in, value);
}
template <class In> bool getField(In& in, std::uint16_t& value) {
    return stored::getU16(in, value);
}

template <class Out, class... Fields> void saveShortPart(Out& out, Fields... fields) {
    stored::putU32(out, MPersistent::version());
    (putField(out, fields), ...);
}
template <class In, class... Fields> bool restoreShortPart(In& in, Fields&... fields) {
    std::uint32_t version = 0;
    std::tuple<Fields...> read;
    if (!stored::getU32(in, version) || version != MPersistent::version() ||
        !std::apply([&](auto&... values) { return (getField(in, values) && ...); }, read)) {
        return false;
    }
    std::tie(fields...) = read;
    return true;
}

// A box as four 16-bit values: left, top, right, bottom.
template <class Out> void putBox(Out& out, const GBox& box) {
    stored::putI16(out, box.left);
    stored::putI16(out, box.top);
    stored::putI16(out, box.right);
    stored::putI16(out, box.bottom);
}
template <class In> bool getBox(In& in, GBox& box) {
    return stored::getI16(in, box.left) && stored::getI16(in, box.top) &&
           stored::getI16(in, box.right) && stored::getI16(in, box.bottom);
}
