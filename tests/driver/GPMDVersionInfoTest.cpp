/*
 * Checks a version record as bytes, as an object restored from streams, and as a value with
 * stepping and comparison rules. A common sample feeds the byte layout and round-trip tests, and
 * the damaged or foreign inputs are laid out in that same stored form.
 */
#include "driver/GPMDVersionInfo.h"

#include "driver/DriverClasses.h"
#include "platform/kit/KitBinaryFile.h"
#include "platform/kit/KitByteSink.h"
#include "platform/kit/KitByteSource.h"
#include "platform/kit/KitClassRegistry.h"
#include "platform/kit/KitRecursiveStore.h"
#include "platform/kit/KitStreamKind.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The arguments are version 1, version 2, flags and object id. The values differ byte by byte so
// that swapped fields or byte order show up, and the empty string checks that a length of zero is
// stored too.
GPMDVersionInfo sample() {
    GPMDVersionInfo info(0x00010005, 0x00020003, 0x0102, 7);
    info.setSerialNumber(9);
    info.setValue1(-2);
    info.setValue2(0x01020304);
    info.appendString("AB");
    info.appendString("");
    return info;
}

TEST(GPMDVersionInfoTest, StoredFormPutsVersionTwoFirst) {
    const GPMDVersionInfo info = sample();
    KitBinaryFile file;
    info.saveGuts(file);
    const std::vector<std::uint8_t> expected = {
        1,    0,    0,    0,    7, 0, 0, 0, 9, 0, 0, 0, // root: version, object id, serial
        1,    0,    0,    0,                            // format version
        3,    0,    2,    0,                            // version 2
        5,    0,    1,    0,                            // version 1
        2,    1,                                        // flags
        0xFE, 0xFF, 0xFF, 0xFF,                         // value 1
        4,    3,    2,    1,                            // value 2
        2,    0,                                        // two strings
        2,    0,    'A',  'B',  0, 0};
    EXPECT_EQ(file.contents(), expected);
    EXPECT_EQ(info.binaryStoreSize(), expected.size());
    // The base part takes 12 bytes and the fixed fields 24. Each string adds a two-byte length and
    // its characters without a terminator, which gives 42 in all.
    EXPECT_EQ(info.binaryStoreSize(), 12u + 24u + (2 + 2) + (0 + 2));
}

TEST(GPMDVersionInfoTest, RoundTripsOnBothStreamKinds) {
    KitClassRegistry registry;
    registry.addRows(driverClassRows());
    // Restoring creates the object from its stored class, so the driver classes must be registered
    // and in scope first.
    KitClassRegistry::Scope scope(registry);
    const GPMDVersionInfo info = sample();

    KitBinaryFile file;
    kitStore(file, &info);
    // Storing leaves the position at the end, so reading has to start over from the beginning.
    file.seek(0);
    std::unique_ptr<KitCollectable> fromFile(kitRestore(file));
    ASSERT_NE(fromFile, nullptr);
    EXPECT_TRUE(info.isEqual(fromFile.get()));

    for (short kind : {kKitPortableStream, kKitBinaryStream}) {
        KitVectorSink sink;
        auto out = KitVOStream::make(kind, sink);
        kitStore(*out, &info);
        KitBufferSource source(sink.bytes().data(), sink.bytes().size());
        auto in = KitVIStream::make(kind, source);
        std::unique_ptr<KitCollectable> read(kitRestore(*in));
        ASSERT_NE(read, nullptr) << kind;
        EXPECT_FALSE(in->failed());
        EXPECT_TRUE(info.isEqual(read.get())) << kind;
        EXPECT_EQ(static_cast<GPMDVersionInfo*>(read.get())->strings(), info.strings());
    }
}

// The format version here is 2 instead of 1. The object id 42 and serial 5 before it are taken,
// restoring then answers false, and the later fields keep the values they had, such as 11.
TEST(GPMDVersionInfoTest, OtherFormatVersionRestoresOnlyTheBasePart) {
    const std::vector<std::uint8_t> bytes = {1, 0, 0, 0, 42, 0, 0, 0, 5, 0,
                                             0, 0, 2, 0, 0,  0, 3, 0, 2, 0};
    KitBinaryFile file(bytes);
    GPMDVersionInfo info;
    info.setValue1(11);
    EXPECT_FALSE(info.restoreGuts(file));
    EXPECT_EQ(info.objectId(), 42);
    EXPECT_EQ(info.serialNumber(), 5u);
    EXPECT_EQ(info.version2(), 0u);
    EXPECT_EQ(info.value1(), 11);
    EXPECT_EQ(info.flags(), 1);
}

TEST(GPMDVersionInfoTest, CutStringListFailsTheRead) {
    KitBinaryFile full;
    sample().saveGuts(full);
    std::vector<std::uint8_t> bytes = full.contents();
    // Removes the empty string's length and the 'B', so the first string still claims two
    // characters but has one.
    bytes.resize(bytes.size() - 3);
    KitBinaryFile cut(bytes);
    GPMDVersionInfo info;
    EXPECT_FALSE(info.restoreGuts(cut));
}

// The high 16 bits are the major number and the low 16 the minor. Steps answer the number before
// the step, and a major step clears the minor: 0x00010006 becomes 0x00020000. At 0xFFFF nothing
// changes, so a minor step does not carry into the major number.
TEST(GPMDVersionInfoTest, VersionStepsSaturate) {
    GPMDVersionInfo info(0x00010005, 0xFFFF0007, 1, 0);
    EXPECT_EQ(info.nextMinor1(), 5);
    EXPECT_EQ(info.version1(), 0x00010006u);
    EXPECT_EQ(info.nextMajor1(), 1);
    EXPECT_EQ(info.version1(), 0x00020000u);
    EXPECT_EQ(info.nextMajor2(), 0xFFFF);
    EXPECT_EQ(info.version2(), 0xFFFF0007u);
    GPMDVersionInfo top(0x0003FFFF, 0, 1, 0);
    EXPECT_EQ(top.nextMinor1(), 0xFFFF);
    EXPECT_EQ(top.version1(), 0x0003FFFFu);
}

TEST(GPMDVersionInfoTest, EqualityAndKinds) {
    GPMDVersionInfo a = sample();
    GPMDVersionInfo b = sample();
    EXPECT_TRUE(a.isEqualTo(b));
    GPMDVersionInfo swapped(0x00010005, 0x00020003, 0x0102, 7);
    swapped.setValue1(-2);
    swapped.setValue2(0x01020304);
    swapped.appendString("");
    swapped.appendString("AB");
    EXPECT_FALSE(a.isEqualTo(swapped));
    b.setValue2(0);
    EXPECT_FALSE(a.isEqualTo(b));
    b = a;
    EXPECT_TRUE(a.isEqualTo(b));
    // The object answers to its own class id 1051 and to 751, but not to the unrelated 3.
    EXPECT_TRUE(a.isKindOf(1051));
    EXPECT_TRUE(a.isKindOf(751));
    EXPECT_FALSE(a.isKindOf(3));
    EXPECT_EQ(a.isA(), 1051);
    GPMDVersionInfo fresh;
    EXPECT_EQ(fresh.flags(), 1);
    EXPECT_TRUE(fresh.strings().empty());
}

} // namespace
