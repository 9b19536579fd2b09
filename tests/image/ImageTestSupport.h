// Helpers of the image library's tests: a registry with the image classes, stores and
// restores on a memory file and on the virtual streams.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/FoundationClasses.h"
#include "foundation/MPersistent.h"
#include "image/ImageClasses.h"
#include "platform/kit/KitByteSink.h"
#include "platform/kit/KitByteSource.h"
#include "platform/kit/KitRecursiveStore.h"

class ImageClassesTest : public ::testing::Test {
protected:
    ImageClassesTest() {
        registry.addRows(foundationClassRows());
        registry.addRows(imageClassRows());
    }
    KitClassRegistry registry;
    KitClassRegistry::Scope scope{registry};
};

inline std::vector<std::uint8_t> storeOnFile(const MPersistent* object) {
    KitBinaryFile file;
    kitStore(file, object);
    EXPECT_FALSE(file.failed());
    return file.contents();
}

inline std::vector<std::uint8_t> storeOnStream(short kind, const MPersistent* object) {
    KitVectorSink sink;
    auto out = KitVOStream::make(kind, sink);
    kitStore(*out, object);
    EXPECT_FALSE(out->failed());
    return sink.bytes();
}

// The object read back, null on failure; `failed` tells whether the input failed.
template <class T = MPersistent>
std::unique_ptr<T> restoreFromFile(const std::vector<std::uint8_t>& bytes, bool* failed = nullptr) {
    KitBinaryFile file(bytes);
    std::unique_ptr<T> object(restorePersistentAs<T>(file));
    if (failed != nullptr) {
        *failed = file.failed();
    }
    return object;
}

template <class T = MPersistent>
std::unique_ptr<T> restoreFromStream(short kind, const std::vector<std::uint8_t>& bytes,
                                     bool* failed = nullptr) {
    KitBufferSource source(bytes.data(), bytes.size());
    auto in = KitVIStream::make(kind, source);
    std::unique_ptr<T> object(restorePersistentAs<T>(*in));
    if (failed != nullptr) {
        *failed = in->failed();
    }
    return object;
}
