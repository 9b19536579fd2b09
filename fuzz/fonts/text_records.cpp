// Reads a text string and escapements from the input, on the binary file or on a virtual
// stream (the first byte chooses: 0 the file, 1 to 3 the portable, binary and endian-tagged
// streams), then converts the string to every encoding 0 to 55 and stores both again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fonts/FontsClasses.h"
#include "fonts/GCompactMapper.h"
#include "fonts/GTextEscapements.h"
#include "fonts/GTextString.h"
#include "fonts/GUnicodeMapper.h"
#include "foundation/FoundationClasses.h"
#include "fuzz/support/FuzzSetup.h"
#include "platform/kit/KitBinaryFile.h"
#include "platform/kit/KitByteSink.h"
#include "platform/kit/KitByteSource.h"
#include "platform/kit/KitVIStream.h"
#include "platform/kit/KitVOStream.h"
#include "tests/support/FontServicesDouble.h"

namespace {
class Mapper : public GCompactMapper {
public:
    void advanceNextCode() override { ++nextCode_; }
};

template <class Object>
void restore(Object& object, std::uint8_t kind, const std::uint8_t* data, std::size_t size) {
    if (kind == 0) {
        KitBinaryFile file(std::vector<std::uint8_t>(data, data + size));
        object.restoreGuts(file);
    } else {
        KitBufferSource source(data, size);
        auto stream = KitVIStream::make(static_cast<short>(kind - 1), source);
        object.restoreGuts(*stream);
    }
}

void store(const MPersistent& object) {
    KitBinaryFile file;
    object.saveGuts(file);
    if (file.contents().size() != object.binaryStoreSize()) {
        __builtin_trap();
    }
    delete object.copy();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows(), fontsClassRows()});
    static FontServicesDouble services;
    // Opens every code page's converters before the run, so no input keeps memory.
    GUnicodeMapper* mapper = GUnicodeMapper::instance();
    for (int encoding = 0; encoding <= kLastEncoding; ++encoding) {
        mapper->toUnicode(0x41, static_cast<ETextEncoding>(encoding));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::uint8_t kind = data[0] % 4;
    GTextString text;
    restore(text, kind, data + 1, size - 1);
    GTextEscapements escapements;
    restore(escapements, kind, data + 1, size - 1);
    store(text);
    store(escapements);
    text.makeWritable();
    for (std::uint32_t i = 0; i <= text.length(); ++i) {
        text.codeAt(static_cast<std::uint16_t>(i));
        escapements.xAt(static_cast<std::uint16_t>(i));
        escapements.yAt(static_cast<std::uint16_t>(i));
    }
    // A string without codes (a width other than 1 or 2) converts zeros only: a short one shows
    // that as well as a long one does, and a long one would only slow the run.
    if (text.codes() == nullptr && text.length() > 64) {
        return 0;
    }
    Mapper mapper;
    for (int target = 0; target <= kLastEncoding; ++target) {
        GTextString converted(text, static_cast<ETextEncoding>(target), &mapper);
        store(converted);
    }
    return 0;
}
