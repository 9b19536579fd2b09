// Two-sided printing with its edge and layout, manual two-sided printing and the margins.
#include "DmcFixture.h"

#include <gtest/gtest.h>

namespace {

constexpr const char16_t* kDuplex = u"printing/Duplex";
constexpr const char16_t* kEdge = u"printing/Duplex/DuplexEdge";
constexpr const char16_t* kScaling = u"printing/Duplex/QXAutoDuplexScaling";

class DmcDuplexTest : public DmcTranslatorTest {
protected:
    // Manual two-sided printing (245) and the duplex unit (308) as given.
    static std::unique_ptr<GAttributeComposite> duplexTree(int manual, int unit) {
        // The four layout values start at 0, so a 1 found after an import was put there by it.
        return root({composite(362, {{253, 0}, {710, 0}, {983, 0}, {713, 0}}),
                     composite(365, {{245, manual}, {308, unit}}), lockList()});
    }
};

TEST_F(DmcDuplexTest, DuplexImportsTheEdgeThePageOrderAndTheLayout) {
    // "ShortEdge" is stored as 1 and "LongEdge" as 2. The scaling text is stored the other way
    // round: "FALSE" gives 983 = 1 and "TRUE" gives 0.
    table().values[kEdge] = u"ShortEdge";
    table().values[kScaling] = u"FALSE";
    auto tree = duplexTree(0, 1);
    GAttributeComposite changed(1101);
    EXPECT_EQ(importOne(u"Duplex", kDuplex, u"TRUE", tree.get(), &changed), 1);
    EXPECT_EQ(value(tree.get(), 253), 1);
    EXPECT_EQ(value(tree.get(), 710), 1);
    EXPECT_EQ(value(tree.get(), 983), 1);
    EXPECT_EQ(value(tree.get(), 713), 1);
    EXPECT_EQ(changed.entries(), 4);
}

TEST_F(DmcDuplexTest, DuplexWithoutAnEdgeFeatureTakesTheLongEdge) {
    table().refusedContexts = {kEdge, kScaling};
    // Without 983 the layout import, which would take "TRUE" as a row, answers 0.
    auto tree = root({composite(362, {{253, 0}}), composite(365, {{245, 3}}), lockList()});
    auto duplex = make(u"Duplex", tree.get());
    table().values[kDuplex] = u"TRUE";
    // The result is 0 even though 253 has just gone from 0 to 2, because the layout import that
    // follows decides it.
    EXPECT_EQ(duplex->importValue(tree.get(), nullptr), 0);
    EXPECT_EQ(value(tree.get(), 253), 2);
    // Table entries are looked up during importValue, so the translator made earlier sees the new
    // lock.
    table().attributes[{kDuplex, u"lock"}] = u"TRUE";
    EXPECT_EQ(duplex->importValue(tree.get(), nullptr), 1) << "a lock makes it 1";
}

TEST_F(DmcDuplexTest, DuplexOffLeavesThePageOrder) {
    auto tree = duplexTree(0, 1);
    GAttributeComposite changed(1101);
    EXPECT_EQ(importOne(u"Duplex", kDuplex, u"FALSE", tree.get(), &changed), 1);
    EXPECT_EQ(value(tree.get(), 253), 0);
    EXPECT_EQ(value(tree.get(), 710), 0);
    EXPECT_EQ(value(tree.get(), 983), 0) << "no layout import";
    EXPECT_EQ(changed.entries(), 1);
}

TEST_F(DmcDuplexTest, UnavailableDuplexReadsNothingButRecordsTheLock) {
    table().attributes[{kDuplex, u"lock"}] = u"true";
    // Manual 0 with unit 0 or 2 makes duplex unavailable. The other tests get through with unit 1,
    // or with manual 1 or 3.
    for (const auto& [manual, unit] : {std::pair{0, 0}, std::pair{0, 2}}) {
        auto tree = duplexTree(manual, unit);
        calls();
        EXPECT_EQ(importOne(u"Duplex", kDuplex, u"TRUE", tree.get(), nullptr), 1);
        EXPECT_EQ(value(tree.get(), 253), 0);
        for (const std::string& call : calls()) {
            EXPECT_EQ(call.rfind("DMCGet ", 0), std::string::npos) << call;
        }
        const auto* locks = findSettingAs<GAttributeComposite>(tree.get(), 1102);
        ASSERT_EQ(locks->entries(), 1);
        // The lock is kept under id 0 with the locked setting's id, 253, as its value. It is also
        // what makes the result 1 while 253 itself stays 0.
        EXPECT_EQ(value(locks, 0), 253);
    }
}

TEST_F(DmcDuplexTest, DuplexExportsTheEdgeAndThenTheLayout) {
    auto tree = duplexTree(0, 1);
    findSettingAs<GValueAttribute>(tree.get(), 253)->setValue(2);
    calls();
    EXPECT_EQ(exportOne(u"Duplex", tree.get()), 1);
    findSettingAs<GValueAttribute>(tree.get(), 253)->setValue(0);
    findSettingAs<GValueAttribute>(tree.get(), 983)->setValue(1);
    EXPECT_EQ(exportOne(u"Duplex", tree.get()), 1);
    // With duplex off no edge is sent, but the layout still is. 983 is inverted here too: 0 goes
    // out as "TRUE" and 1 as "FALSE".
    EXPECT_EQ(exports(), (std::vector<std::string>{
                             "printing/Duplex TRUE", "printing/Duplex/DuplexEdge LongEdge",
                             "printing/Duplex/QXAutoDuplexScaling TRUE", "printing/Duplex FALSE",
                             "printing/Duplex/QXAutoDuplexScaling FALSE"}));
}

TEST_F(DmcDuplexTest, LayoutWithDuplexOffPreservesTheLayout) {
    auto tree = duplexTree(1, 0);
    // This translator reads the duplex feature first. When that is off it sets 983 and 713 to 1
    // without a scaling text in the table, whereas the Duplex translator leaves 983 alone in that
    // case.
    EXPECT_EQ(importOne(u"QXAutoDuplexScaling", kDuplex, u"FALSE", tree.get(), nullptr), 1);
    EXPECT_EQ(value(tree.get(), 983), 1);
    EXPECT_EQ(value(tree.get(), 713), 1);
    table().values[kScaling] = u"TRUE";
    EXPECT_EQ(importOne(u"QXAutoDuplexScaling", kDuplex, u"TRUE", tree.get(), nullptr), 1);
    EXPECT_EQ(value(tree.get(), 983), 0);
    // With duplex unavailable the same "FALSE" changes nothing and gives 0.
    auto unavailable = duplexTree(0, 0);
    EXPECT_EQ(importOne(u"QXAutoDuplexScaling", kDuplex, u"FALSE", unavailable.get(), nullptr), 0);
    EXPECT_EQ(value(unavailable.get(), 983), 0);
}

TEST_F(DmcDuplexTest, ManualDuplexEnabledIsThree) {
    auto tree = root({composite(365, {{245, 0}})});
    EXPECT_EQ(importOne(u"ManualDuplex", u"physical/ManualDuplex", u"Enabled", tree.get(), nullptr),
              1);
    EXPECT_EQ(value(tree.get(), 245), 3);
    // The import stores 3 for "Enabled"; a stored 1 is not exported, and the result is 0.
    findSettingAs<GValueAttribute>(tree.get(), 245)->setValue(1);
    EXPECT_EQ(exportOne(u"ManualDuplex", tree.get()), 0);
}

TEST_F(DmcDuplexTest, MarginOptionsReadTheLibraryBeforeTheLookup) {
    for (const char16_t* name : {u"QXEmulateZQMargins", u"QXSymmetricalMargins"}) {
        const std::u16string path = std::u16string(u"printing/") + name;
        auto without = root({composite(365, {})});
        calls();
        EXPECT_EQ(importOne(name, path.c_str(), u"TRUE", without.get(), nullptr), 0);
        // The tree lacks the setting and the result is 0, but the context has been set and the
        // value read by then. A lookup made first would leave this log empty.
        EXPECT_EQ(calls(),
                  (std::vector<std::string>{"DMCSetContext " + maker::utf8(path), "DMCGet"}));
        auto tree = root({composite(362, {{711, 0}, {713, 0}})});
        EXPECT_EQ(importOne(name, path.c_str(), u"TRUE", tree.get(), nullptr), 1);
        EXPECT_EQ(value(tree.get(), wideEquals(name, u"QXEmulateZQMargins") ? 711 : 713), 1);
    }
}

} // namespace
