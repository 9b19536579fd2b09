// The font tests' class registry (foundation and font classes), the stored forms of an object
// on the binary file and on the virtual streams, and the bytes its saveGuts writes after the
// persistent root part.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "fonts/FontsClasses.h"
#include "foundation/FoundationClasses.h"
#include "platform/kit/KitStreamKind.h"
#include "tests/support/FontServicesDouble.h"
#include "tests/support/StoredForms.h"

class TextStoreTest : public ::testing::Test {
protected:
    TextStoreTest() {
        registry.addRows(foundationClassRows());
        registry.addRows(fontsClassRows());
    }

    // What saveGuts writes after the root part, on the binary file and on a binary stream
    // (checked to be the same bytes).
    static std::vector<std::uint8_t> ownPart(const MPersistent& object) {
        KitBinaryFile file;
        object.saveGuts(file);
        KitVectorSink sink;
        auto stream = KitVOStream::make(kKitBinaryStream, sink);
        object.saveGuts(*stream);
        EXPECT_EQ(file.contents(), sink.bytes());
        EXPECT_EQ(file.contents().size(), object.binaryStoreSize());
        const std::size_t root = rootSize(object);
        return {file.contents().begin() + static_cast<std::ptrdiff_t>(root), file.contents().end()};
    }
    // The object's stored form on the binary file with the 16-bit field that starts fromEnd
    // bytes before the end set to the value, then the last cut bytes dropped.
    static std::vector<std::uint8_t> patched(const MPersistent& object, std::size_t fromEnd,
                                             std::uint16_t value, std::size_t cut = 0) {
        std::vector<std::uint8_t> bytes = storeOnFile(&object);
        bytes[bytes.size() - fromEnd] = static_cast<std::uint8_t>(value & 0xFF);
        bytes[bytes.size() - fromEnd + 1] = static_cast<std::uint8_t>(value >> 8);
        bytes.resize(bytes.size() - cut);
        return bytes;
    }
    static std::size_t rootSize(const MPersistent& object) {
        return object.MPersistent::binaryStoreSize();
    }

    static constexpr short kKinds[] = {kBinaryFileKind, kKitPortableStream, kKitBinaryStream,
                                       kKitEndianTaggedStream};

    KitClassRegistry registry;
    KitClassRegistry::Scope scope{registry};
    FontServicesDouble services;
};
