/*
 * Checks a registry that makes objects by number or by name. The first row to claim a number keeps
 * it, while a later row with the same number can still be reached by its own name. A scope makes
 * one registry the active one for as long as the scope lives.
 */
#include "platform/kit/KitClassRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>

#include "platform/kit/KitCollectable.h"

TEST(KitClassRegistry, FirstRegistrationOfAnIdWins) {
    struct First : KitCollectable {
        std::uint16_t isA() const override { return 1; }
    };
    struct Second : KitCollectable {
        std::uint16_t isA() const override { return 2; }
    };
    const KitClassRow rows[] = {
        {551, "First", [] { return static_cast<KitCollectable*>(new First); }},
        {551, "Second", [] { return static_cast<KitCollectable*>(new Second); }},
    };
    KitClassRegistry registry;
    registry.addRows(rows);
    std::unique_ptr<KitCollectable> byId(registry.create(551));
    EXPECT_EQ(byId->isA(), 1);
    std::unique_ptr<KitCollectable> byName(registry.create("Second"));
    EXPECT_EQ(byName->isA(), 2) << "names are registered apart";
    // Passes just the second row, whose number belongs to the first, so that number has to stay
    // registered.
    registry.removeRows(std::span(rows).subspan(1));
    EXPECT_TRUE(registry.hasId(551)) << "the loser's removal leaves the winner";
    {
        KitClassRegistry::Scope scope(registry);
        EXPECT_EQ(&KitClassRegistry::active(), &registry);
    }
    EXPECT_NE(&KitClassRegistry::active(), &registry);
}
