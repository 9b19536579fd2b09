/*
 * Loads a registered module through the library object, calls procedures of two shapes in it, and
 * checks when the module is loaded and freed. The two free functions act as the module's exports,
 * and the fixture registers them as ADDON.DLL before each test. The module counters are the
 * evidence: a library object frees what it loaded itself, while copies and restored objects start
 * out unloaded. The last test fixes the stored form, which carries the file name and not the
 * loaded state.
 */
#include "foundation/GDynamicLibrary.h"

#include "platform/kit/KitStreamKind.h"
#include "platform/win16/Modules.h"
#include "tests/support/HexBytes.h"
#include "tests/support/PersistentRoundTrip.h"
#include "tests/support/PlatformTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The arguments arrive as one untyped block, read here as two consecutive DWORDs: {40, 2} gives
// 42.
DWORD sumOfTwo(const void* arguments) {
    const auto* words = static_cast<const DWORD*>(arguments);
    return words[0] + words[1];
}

// Writes its input through the pointer as well as returning the double, so a test can see that
// both arguments arrived: 21 gives seen 21 and result 42.
WORD twice(WORD value, void* pointer) {
    *static_cast<WORD*>(pointer) = value;
    return WORD(value * 2);
}

class DynamicLibrary : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        registry.addRows(foundationClassRows());
        platform::ModuleImage image;
        image.exports["Sum"].procedure = sumOfTwo;
        image.exports["Twice"].apiProcedure = twice;
        platform::registerModule("ADDON.DLL", image);
    }
    KitClassRegistry registry;
    // Takes the registry above, so it must be declared after it: members are built in order and
    // destroyed in reverse.
    KitClassRegistry::Scope scope{registry};
};

TEST_F(DynamicLibrary, LoadsOnceCallsAndFrees) {
    {
        GDynamicLibrary library("C:\\WINDOWS\\SYSTEM\\addon.dll");
        EXPECT_TRUE(library.load());
        // A second load on a loaded library succeeds without loading again; the counter below
        // stays at 1.
        EXPECT_TRUE(library.load());
        // In 16-bit Windows a module handle below 32 is an error code, so 32 is the lowest value
        // that means success.
        EXPECT_GE(library.handle(), 32);
        const DWORD arguments[2] = {40, 2};
        EXPECT_EQ(library.callProcedure("Sum", arguments), 42u);
        WORD seen = 0;
        EXPECT_EQ(library.callApiProcedure("Twice", 21, &seen), 42);
        EXPECT_EQ(seen, 21);
        EXPECT_EQ(library.callProcedure("Twice", arguments), 0u); // the other shape
        EXPECT_EQ(library.callApiProcedure("Missing", 1, &seen), 0);
        EXPECT_EQ(platform::moduleCounters().loads, 1);
    }
    EXPECT_EQ(platform::moduleCounters().frees, 1);
}

TEST_F(DynamicLibrary, MissingFileLooksNothingUp) {
    GDynamicLibrary library("NOSUCH.DLL");
    // Calling tries to load the file first. When that fails the call answers 0 and no procedure is
    // looked up, hence the lookup count of 0 below.
    EXPECT_EQ(library.callProcedure("Sum", nullptr), 0u);
    EXPECT_EQ(library.callApiProcedure("Twice", 1, nullptr), 0);
    EXPECT_FALSE(library.isLoaded());
    // The handle keeps the error code of the failed load, so unload() must not treat a non-zero
    // handle as a module to free.
    EXPECT_EQ(library.handle(), platform::ERROR_FILE_NOT_FOUND16);
    library.unload();
    EXPECT_EQ(platform::moduleCounters().lookups, 0);
    EXPECT_EQ(platform::moduleCounters().frees, 0);
}

TEST_F(DynamicLibrary, CopiesLoadAndFreeOnTheirOwn) {
    GDynamicLibrary original("ADDON.DLL");
    original.setObjectId(7);
    ASSERT_TRUE(original.load());
    {
        GDynamicLibrary copy(original);
        EXPECT_FALSE(copy.isLoaded());
        EXPECT_EQ(copy.fileName(), "ADDON.DLL");
        // The copy constructor does not take the object id, while assignment does: 0 here, 7
        // below.
        EXPECT_EQ(copy.objectId(), 0);
        GDynamicLibrary assigned;
        assigned = original;
        EXPECT_EQ(assigned.objectId(), 7);
        EXPECT_FALSE(assigned.isLoaded());
        EXPECT_FALSE(assigned.isEqualTo(original)); // one loaded, one not
        EXPECT_TRUE(assigned.load());
        EXPECT_TRUE(assigned.isEqualTo(original));
    }
    // Of the two objects that just went out of scope only the assigned one had loaded the module,
    // so there is one free, and the original's own load is untouched.
    EXPECT_EQ(platform::moduleCounters().frees, 1);
    const DWORD arguments[2] = {1, 2};
    EXPECT_EQ(original.callProcedure("Sum", arguments), 3u); // still loaded
}

TEST_F(DynamicLibrary, StoredFormIsTheFileName) {
    // Fixes the serial number of the next object so that the bytes can be compared: 0x0A0B0C0D is
    // stored low byte first as 0D 0C 0B 0A.
    MPersistent::setSerialCounter(0x0A0B0C0D);
    GDynamicLibrary stored("ADDON.DLL");
    EXPECT_EQ(hexString(saveGutsOnFile(stored)),
              hexString(hexBytes("01 00 00 00 00 00 00 00 0D 0C 0B 0A | 01 00 00 00 | 09 00 "
                                 "41 44 44 4F 4E 2E 44 4C 4C")));
    EXPECT_EQ(stored.binaryStoreSize(), 12u + 4 + 2 + 9);

    GDynamicLibrary loaded("OTHER.DLL");
    platform::registerModule("OTHER.DLL", {});
    ASSERT_TRUE(loaded.load());
    KitBinaryFile file(saveGutsOnFile(stored));
    // Restoring into a loaded library gives up the module it held, which is the one free counted
    // below, and leaves the new file name unloaded.
    ASSERT_TRUE(loaded.restoreGuts(file));
    EXPECT_FALSE(loaded.isLoaded());
    EXPECT_EQ(loaded.fileName(), "ADDON.DLL");
    EXPECT_EQ(platform::moduleCounters().frees, 1);

    std::unique_ptr<MPersistent> read =
        restoreFromStream(kKitPortableStream, storeOnStream(kKitPortableStream, &stored));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(static_cast<GDynamicLibrary&>(*read).fileName(), "ADDON.DLL");
}

} // namespace
