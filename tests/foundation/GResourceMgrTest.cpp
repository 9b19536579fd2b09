// The resource manager's dictionaries of realised brushes, fonts and pens.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <optional>

#include "foundation/GResourceMgrFont.h"
#include "foundation/GWin16ResourceMgr.h"
#include "platform/kit/KitClassRegistry.h"

namespace {
// A filed object that counts its deletions.
class Filed : public MPersistent {
public:
    explicit Filed(int* deleted = nullptr, std::int32_t id = 0)
        : MPersistent(id), deleted_(deleted) {}
    Filed(const Filed& other) : MPersistent(other), deleted_(nullptr) {} // copies are not counted
    ~Filed() override {
        if (deleted_ != nullptr) {
            ++*deleted_;
        }
    }
    Filed* newSpecies() const override { return new (std::nothrow) Filed; }
    Filed* copy() const override { return new (std::nothrow) Filed(*this); }
    std::uint16_t isA() const override { return 202; }

private:
    int* deleted_;
};

// A filed object that also has the font side and records what the manager tells it. copy and
// newSpecies come from Filed, so they yield a plain Filed rather than a Font.
class Font : public Filed, public GResourceMgrFont {
public:
    using Filed::Filed;
    void setFontNumber(std::uint16_t n) override { number = n; }
    void clearPhysicalFont() override { physicalCleared = true; }
    GPrintDriver* setOwner(GPrintDriver* o) override { return std::exchange(owner, o); }

    // Starts at 77 so that the 0 set on filing can be told from an untouched number.
    std::uint16_t number = 77;
    bool physicalCleared = false;
    GPrintDriver* owner = nullptr;
};

// Made-up addresses that serve as two distinct owners for comparison; no driver lies behind them,
// so they must not be dereferenced.
GPrintDriver* const ownerA = reinterpret_cast<GPrintDriver*>(0x1000);
GPrintDriver* const ownerB = reinterpret_cast<GPrintDriver*>(0x2000);

TEST(ResourceMgr, KeysDifferingInTheLowBitsShareABucket) {
    // The results fit key / 8 modulo 64: 0x10007 / 8 is 8192 and gives 0, 0x10008 / 8 is 8193 and
    // gives 1, and 64 steps of 8 come round to 0 again.
    EXPECT_EQ(GResourceMgr::bucketOf(0x10000), 0u);
    EXPECT_EQ(GResourceMgr::bucketOf(0x10007), 0u);
    EXPECT_EQ(GResourceMgr::bucketOf(0x10008), 1u);
    EXPECT_EQ(GResourceMgr::bucketOf(0x80000 + 63 * 8), 63u);
    EXPECT_EQ(GResourceMgr::bucketOf(0x80000 + 64 * 8), 0u);

    GResourceMgr mgr(ownerA);
    auto* a = new Filed(nullptr, 1);
    auto* b = new Filed(nullptr, 2);
    auto* c = new Filed(nullptr, 3);
    mgr.addBrush(0x10000, a);
    mgr.addBrush(0x10007, b);
    mgr.addBrush(0x10008, c);
    EXPECT_EQ(mgr.brushAt(0x10000), a);
    EXPECT_EQ(mgr.brushAt(0x10007), b);
    EXPECT_EQ(mgr.brushAt(0x10008), c);
    EXPECT_FALSE(mgr.hasPen(0x10000));
    // Filing null takes the key's entry away.
    mgr.addBrush(0x10007, nullptr);
    EXPECT_FALSE(mgr.hasBrush(0x10007));
    // The neighbour in the same bucket survives, so removal goes by the full key.
    EXPECT_TRUE(mgr.hasBrush(0x10000));
}

TEST(ResourceMgr, LookupsOfAbsentKeysAddNothing) {
    GResourceMgr mgr(ownerA);
    EXPECT_EQ(mgr.copyBrush(0x40), nullptr);
    EXPECT_EQ(mgr.copyPen(0x40), nullptr);
    EXPECT_EQ(mgr.copyFont(0x40, 0), nullptr);
    EXPECT_EQ(mgr.brushAt(0x40), nullptr);
    EXPECT_EQ(mgr.penAt(0x40), nullptr);
    EXPECT_FALSE(mgr.hasBrush(0x40));
    EXPECT_FALSE(mgr.hasPen(0x40));
    EXPECT_FALSE(mgr.hasFont(0x40, 0));
    EXPECT_FALSE(mgr.releaseBrush(0x40));
    EXPECT_FALSE(mgr.takePen(0x40));
    EXPECT_FALSE(mgr.releaseFont(0x40, 0));
    // Asked again at the end, since a lookup, release or take above could have left an entry
    // behind.
    EXPECT_FALSE(mgr.hasBrush(0x40));
}

TEST(ResourceMgr, AddingReleasesTheEarlierObjectUnlessItIsTheSame) {
    // Declared before the manager, because objects still filed when the manager goes count their
    // deletion here.
    int deleted = 0;
    GResourceMgr mgr(ownerA);
    auto* first = new Filed(&deleted, 1);
    mgr.addPen(0x100, first);
    // Filing the same pointer again must neither delete it nor add a second hold; the count word
    // of 0 below is that of a single holder.
    mgr.addPen(0x100, first);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(first->countWord(), 0);
    auto* second = new Filed(&deleted, 2);
    mgr.addPen(0x100, second);
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(mgr.penAt(0x100), second);

    std::unique_ptr<MPersistent> copy(mgr.copyPen(0x100));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), second);
    EXPECT_EQ(copy->objectId(), 2);

    EXPECT_TRUE(mgr.releasePen(0x100));
    // The two filed pens are counted; the copy has no counter, so its own deletion never shows
    // here.
    EXPECT_EQ(deleted, 1 + 1);
    EXPECT_FALSE(mgr.hasPen(0x100));
}

TEST(ResourceMgr, FontsAreNumberedAndUntiedWhenFiledAndReleased) {
    GResourceMgr mgr(ownerA);
    EXPECT_EQ(mgr.fontNumber(), 1);
    mgr.advanceFontNumber();
    mgr.advanceFontNumber();
    EXPECT_EQ(mgr.fontNumber(), 3);
    mgr.resetFontNumber();
    EXPECT_EQ(mgr.fontNumber(), 1);

    int deleted = 0;
    auto* font = new Font(&deleted, 4);
    // An extra hold, so that the font outlives its release and its fields can still be read; it is
    // also why deleted stays 0 below.
    GCountedPtr keep(font);
    mgr.addFont(0x200, font, 2);
    EXPECT_EQ(font->number, 0);
    EXPECT_TRUE(mgr.hasFont(0x200, 5)); // the base manager ignores the qualifier
    EXPECT_TRUE(mgr.releaseFont(0x200, 0));
    EXPECT_TRUE(font->physicalCleared);
    EXPECT_FALSE(mgr.hasFont(0x200, 0));
    EXPECT_EQ(deleted, 0);

    // An entry that holds no font is not released as one.
    mgr.addFont(0x300, new Filed, 0);
    // addFont accepts a plain Filed, but it lacks the font side, so releaseFont answers false and
    // leaves the entry, which takeFont then removes.
    EXPECT_FALSE(mgr.releaseFont(0x300, 0));
    EXPECT_TRUE(mgr.takeFont(0x300, 0));
}

// Copies of a font share its body, so a font that leaves the manager by any way other than
// releaseFont must be untied too: nothing unties it at the font's deletion later.
TEST(ResourceMgr, EveryFontThatLeavesIsUntied) {
    struct Managers {
        // Optional, so that one of the cases can destroy this manager in mid-test with reset.
        std::optional<GResourceMgr> first;
        GResourceMgr second{ownerB};
    };
    struct Case {
        const char* way;
        void (*drop)(Managers& m);
    };
    const Case cases[] = {
        {"replaced", [](Managers& m) { m.first->addFont(0x200, new Font, 0); }},
        {"taken", [](Managers& m) { m.first->takeFont(0x200, 0); }},
        {"cleared", [](Managers& m) { m.first->clearAll(); }},
        // The other manager's fonts come in, this one's go over and are cleared there.
        {"given up in a hand-over", [](Managers& m) { m.second.handOverTo(*m.first); }},
        {"with the manager", [](Managers& m) { m.first.reset(); }},
    };
    for (const Case& c : cases) {
        Managers managers;
        managers.first.emplace(ownerA);
        auto* font = new Font;
        GCountedPtr keep(font);
        managers.first->addFont(0x200, font, 0);
        // The same font under the same key must not be untied as if it were being replaced.
        managers.first->addFont(0x200, font, 0);
        EXPECT_FALSE(font->physicalCleared) << "filed again";
        c.drop(managers);
        EXPECT_TRUE(font->physicalCleared) << c.way;
    }
    // A font that moves to another manager stays tied.
    GResourceMgr from(ownerA);
    GResourceMgr to(ownerB);
    auto* moved = new Font;
    GCountedPtr keep(moved);
    from.addFont(0x30, moved, 0);
    from.handOverTo(to);
    EXPECT_FALSE(moved->physicalCleared);
}

TEST(ResourceMgr, WindowsManagerFilesFontsUnderKeyPlusQualifier) {
    GWin16ResourceMgr mgr(ownerA);
    // Filed under 0x5000 + 2 = 0x5002. Lookups add their qualifier as well, so 0x5002 with 0 and
    // 0x5001 with 1 both reach it, while 0x5000 with 0 does not.
    mgr.addFont(0x5000, new Font, 2);
    EXPECT_TRUE(mgr.hasFont(0x5002, 0));
    EXPECT_FALSE(mgr.hasFont(0x5000, 0));
    std::unique_ptr<MPersistent> copy(mgr.copyFont(0x5001, 1));
    EXPECT_NE(copy, nullptr);
    EXPECT_EQ(mgr.copyFont(0x5000, 0), nullptr);

    mgr.addFont(0xFFFFFFF8, new Font, 0x10); // the sum wraps to 0x8
    EXPECT_TRUE(mgr.hasFont(0x8, 0));
    EXPECT_TRUE(mgr.takeFont(0x0, 0x8));
}

TEST(ResourceMgr, HandOverMovesPensBrushesAndFonts) {
    int deleted = 0;
    GResourceMgr from(ownerA);
    GResourceMgr to(ownerB);
    auto* pen = new Filed(&deleted);
    auto* brush = new Filed(&deleted);
    auto* fontA = new Font(&deleted);
    auto* fontB = new Font(&deleted);
    auto* oldPen = new Filed(&deleted);
    from.addPen(0x10, pen);
    from.addBrush(0x20, brush);
    from.addFont(0x30, fontA, 0);
    to.addPen(0x10, oldPen);
    to.addFont(0x40, fontB, 0);

    // Pens and brushes merge into the target, where pen replaces oldPen under 0x10. Fonts change
    // places instead: fontA is filed in the target under its new owner, while fontB leaves it and
    // is dropped. The two deletions below are oldPen and fontB.
    from.handOverTo(to);
    EXPECT_EQ(to.penAt(0x10), pen);
    EXPECT_EQ(to.brushAt(0x20), brush);
    EXPECT_TRUE(to.hasFont(0x30, 0));
    EXPECT_FALSE(to.hasFont(0x40, 0));
    EXPECT_EQ(fontA->owner, ownerB);
    // The replaced pen and the font that came over from the other manager are gone.
    EXPECT_EQ(deleted, 2);
    EXPECT_FALSE(from.hasPen(0x10));
    EXPECT_FALSE(from.hasBrush(0x20));
    EXPECT_FALSE(from.hasFont(0x40, 0));
    EXPECT_EQ(pen->countWord(), 0);
}

TEST(ResourceMgr, EmptyBrushAndPenComeFromTheRegistry) {
    KitClassRegistry registry;
    KitClassRegistry::Scope scope(registry);
    GResourceMgr mgr(ownerA);
    // No row is registered yet, so there is no class to create from and the answer is null.
    EXPECT_EQ(mgr.makeNoBrush(), nullptr);
    EXPECT_EQ(mgr.makeNoPen(), nullptr);
    // The manager is not handed this registry; the scope above makes it the one in force.
    registry.add({202, "GNoPen", createPersistent<Filed>});
    std::unique_ptr<MPersistent> pen(mgr.makeNoPen());
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->isA(), 202);
}
} // namespace
