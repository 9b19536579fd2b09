#include "win16/ClassStartupTable.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/FoundationClasses.h"
#include "platform/kit/KitCollectable.h"

TEST(ClassStartupTable, RegistersEveryLibraryAndUnregistersAgain) {
    KitClassRegistry registry;
    registerStartupClasses(registry);
    std::unique_ptr<KitCollectable> composite(registry.create(752));
    ASSERT_NE(composite, nullptr);
    EXPECT_EQ(composite->isA(), 752);
    EXPECT_TRUE(registry.hasName("MPersistentComposite"));
    EXPECT_TRUE(registry.hasId(773));
    EXPECT_TRUE(registry.hasName("GMedia")) << "the job library's classes";
    EXPECT_TRUE(registry.hasName("GSpoolerProvider")) << "the driver library's classes";
    EXPECT_EQ(registry.create(773), nullptr) << "a counted pointer is never created";
    unregisterStartupClasses(registry);
    EXPECT_EQ(registry.size(), 0u);
    EXPECT_FALSE(registry.hasName("MPersistentComposite"));
}
