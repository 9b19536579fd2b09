// Storing persistent objects through the recursive store on a binary file in memory and on the
// virtual streams, and reading them back, for tests of stored forms.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/FoundationClasses.h"
#include "foundation/MPersistent.h"
#include "platform/kit/KitBinaryFile.h"
#include "platform/kit/KitByteSink.h"
#include "platform/kit/KitByteSource.h"
#include "platform/kit/KitClassRegistry.h"
#include "platform/kit/KitRecursiveStore.h"
#include "platform/kit/KitVIStream.h"
#include "platform/kit/KitVOStream.h"

// A fixture whose active registry holds the foundation's classes.
class FoundationRegistryTest : public ::testing::Test {
protected:
    FoundationRegistryTest() { registry.addRows(foundationClassRows()); }
    KitClassRegistry registry;
    KitClassRegistry::Scope scope{registry};
};

// The outermost recursive store of the object on a binary file (magic included).
inline std::vector<std::uint8_t> storeOnFile(const MPersistent* object) {
    KitBinaryFile file;
    kitStore(file, object);
    EXPECT_FALSE(file.failed());
    return file.contents();
}

// The bytes that the object's own saveGuts writes on a binary file.
inline std::vector<std::uint8_t> saveGutsOnFile(const MPersistent& object) {
    KitBinaryFile file;
    object.saveGuts(file);
    return file.contents();
}

inline std::vector<std::uint8_t> storeOnStream(short kind, const MPersistent* object) {
    KitVectorSink sink;
    auto out = KitVOStream::make(kind, sink);
    kitStore(*out, object);
    EXPECT_FALSE(out->failed());
    return sink.bytes();
}

inline std::unique_ptr<MPersistent> restoreFromFile(const std::vector<std::uint8_t>& bytes,
                                                    bool* failed = nullptr) {
    KitBinaryFile file(bytes);
    std::unique_ptr<MPersistent> object(restorePersistent(file));
    if (failed != nullptr) {
        *failed = file.failed();
    }
    return object;
}

inline std::unique_ptr<MPersistent>
restoreFromStream(short kind, const std::vector<std::uint8_t>& bytes, bool* failed = nullptr) {
    KitBufferSource source(bytes.data(), bytes.size());
    auto in = KitVIStream::make(kind, source);
    std::unique_ptr<MPersistent> object(restorePersistent(*in));
    if (failed != nullptr) {
        *failed = in->failed();
    }
    return object;
}
