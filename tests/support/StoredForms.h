// Storing an object through the recursive store on a binary file or on a virtual stream of a
// given kind, and reading one back from such bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/MPersistent.h"
#include "platform/kit/KitBinaryFile.h"
#include "platform/kit/KitByteSink.h"
#include "platform/kit/KitByteSource.h"
#include "platform/kit/KitRecursiveStore.h"
#include "platform/kit/KitVIStream.h"
#include "platform/kit/KitVOStream.h"

// The stream kind used for the binary file in tables that cover every kind.
constexpr short kBinaryFileKind = -1;

inline std::vector<std::uint8_t> storeOnFile(const MPersistent* object) {
    KitBinaryFile file;
    kitStore(file, object);
    return file.failed() ? std::vector<std::uint8_t>{} : file.contents();
}

inline std::vector<std::uint8_t> storeOnStream(short kind, const MPersistent* object) {
    KitVectorSink sink;
    auto out = KitVOStream::make(kind, sink);
    kitStore(*out, object);
    return out->failed() ? std::vector<std::uint8_t>{} : sink.bytes();
}

// On the binary file for kBinaryFileKind, else on a virtual stream of the kind.
inline std::vector<std::uint8_t> storeAs(short kind, const MPersistent* object) {
    return kind == kBinaryFileKind ? storeOnFile(object) : storeOnStream(kind, object);
}

// The object read (owned by the caller), and whether the file or stream failed.
inline std::unique_ptr<MPersistent> restoreAs(short kind, const std::vector<std::uint8_t>& bytes,
                                              bool* failed = nullptr) {
    std::unique_ptr<MPersistent> object;
    bool hasFailed;
    if (kind == kBinaryFileKind) {
        KitBinaryFile file(bytes);
        object.reset(restorePersistent(file));
        hasFailed = file.failed();
    } else {
        KitBufferSource source(bytes.data(), bytes.size());
        auto in = KitVIStream::make(kind, source);
        object.reset(restorePersistent(*in));
        hasFailed = in->failed();
    }
    if (failed != nullptr) {
        *failed = hasFailed;
    }
    return object;
}
