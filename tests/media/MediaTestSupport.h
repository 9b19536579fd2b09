// The media library's test fixture (the foundation's and this library's classes registered) and
// the stored-form checks every class of the library passes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/FoundationClasses.h"
#include "media/MediaClasses.h"
#include "platform/kit/KitStreamKind.h"
#include "tests/support/OwnPartInStore.h"
#include "tests/support/PersistentRoundTrip.h"

class MediaRegistryTest : public ::testing::Test {
protected:
    MediaRegistryTest() {
        registry.addRows(foundationClassRows());
        registry.addRows(mediaClassRows());
    }
    KitClassRegistry registry;
    KitClassRegistry::Scope scope{registry};
};

// The store size is what a store writes for the object's own part, and the object comes back equal,
// with its class and serial number, from the binary file and from every virtual-stream kind.
inline void expectRoundTrips(const MPersistent& object, const std::string& label) {
    EXPECT_EQ(object.binaryStoreSize(), ownPartInStore(object).size()) << label;
    bool failed = true;
    std::unique_ptr<MPersistent> back = restoreFromFile(storeOnFile(&object), &failed);
    ASSERT_NE(back, nullptr) << label;
    EXPECT_FALSE(failed) << label;
    EXPECT_EQ(back->isA(), object.isA()) << label;
    EXPECT_EQ(back->serialNumber(), object.serialNumber()) << label;
    EXPECT_TRUE(back->isEqualTo(object)) << label << " on the file";
    for (short kind : {kKitPortableStream, kKitBinaryStream, kKitEndianTaggedStream}) {
        back = restoreFromStream(kind, storeOnStream(kind, &object), &failed);
        ASSERT_NE(back, nullptr) << label << " kind " << kind;
        EXPECT_FALSE(failed) << label << " kind " << kind;
        EXPECT_TRUE(back->isEqualTo(object)) << label << " kind " << kind;
    }
}

// Every cut of the stored form on the file gives null and a failed file; on the streams it
// gives null or an equal object, and never a crash.
inline void expectCutsFailCleanly(const MPersistent& object, const std::string& label) {
    std::vector<std::uint8_t> file = storeOnFile(&object);
    for (std::size_t n = 0; n < file.size(); ++n) {
        bool failed = false;
        std::vector<std::uint8_t> cut(file.begin(), file.begin() + n);
        EXPECT_EQ(restoreFromFile(cut, &failed), nullptr) << label << " cut " << n;
        EXPECT_TRUE(failed) << label << " cut " << n;
    }
    for (short kind : {kKitPortableStream, kKitBinaryStream}) {
        std::vector<std::uint8_t> stream = storeOnStream(kind, &object);
        for (std::size_t n = 0; n < stream.size(); ++n) {
            std::vector<std::uint8_t> cut(stream.begin(), stream.begin() + n);
            std::unique_ptr<MPersistent> back = restoreFromStream(kind, cut);
            EXPECT_TRUE(back == nullptr || back->isEqualTo(object))
                << label << " kind " << kind << " cut " << n;
        }
    }
}
