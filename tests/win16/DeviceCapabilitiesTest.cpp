/*
 * Checks the numbers and bytes that the DEVICECAPABILITIES entry point gives for a sample printer,
 * plus the rounding of MulDiv that its lengths rest on. Queries go through the exported call,
 * first for a count and then with a buffer, and the raw bytes are decoded for comparison. To vary
 * the answers, tests reach behind the call to the query driver filed in the server and edit its
 * pool, settings or mappings. Paper lists are kept for the last DEVMODE, so a test that edits the
 * pool must pass a different one to see the change in them.
 */
#include "platform/win16/gdi/DriverEntryPoints.h"

#include "config/GWin16DeviceMode.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GCapabilities.h"
#include "foundation/GRangeAttribute.h"
#include "foundation/GResourceMapping.h"
#include "foundation/GResourceMappingList.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValue32Attribute.h"
#include "foundation/GValueAttribute.h"
#include "foundation/SettingIds.h"
#include "foundation/SettingLookup.h"
#include "media/GMedia.h"
#include "media/GMediaPool.h"
#include "platform/kit/KitLittleEndian.h"
#include "platform/win16/CompanionModules.h"
#include "platform/win16/Modules.h"
#include "platform/win16/MulDiv.h"
#include "platform/win16/gdi/DevMode.h"
#include "tests/win16/ConfigurationFixture.h"
#include "win16/GWin95QueryDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Capability indexes as the caller passes them. Those used only once or twice stay plain numbers
// in the tests.
constexpr WORD kPapers = 2;
constexpr WORD kPaperSize = 3;
constexpr WORD kMinExtent = 4;
constexpr WORD kBins = 6;
constexpr WORD kSize = 8;
constexpr WORD kBinNames = 12;
constexpr WORD kEnumResolutions = 13;
constexpr WORD kPaperNames = 16;
constexpr WORD kHints = 22609;

class DeviceCapabilities : public ConfigurationTest {
protected:
    void SetUp() override {
        ConfigurationTest::SetUp();
        platform::ModuleImage image;
        // Names are loaded from this module by string id, so 2001 and 3001 must match the first
        // argument of the mappings that the bin and form tests build. An entry left out here makes
        // its name unloadable.
        image.strings = {{1001, "A4"},
                         {1002, "Letter"},
                         {1003, "Offset Letter"},
                         {2001, "Upper tray"},
                         {3001, "Letterhead from the module"},
                         {10120, "Niestandardowy rozmiar"}};
        platform::registerModule(sample::kConfigurationString, std::move(image));
    }

    // DEVICECAPABILITIES on "Office" with the output and DEVMODE given whole.
    static std::int32_t caps(WORD index, Bytes* out = nullptr, const Bytes* devmode = nullptr) {
        // Without an output the call gets a null pointer and size 0, which asks for the count
        // alone. The cast keeps the sign, so a refusal compares as -1.
        return static_cast<std::int32_t>(
            DEVICECAPABILITIES("Office", "LPT1:", index, out != nullptr ? out->data() : nullptr,
                               out != nullptr ? static_cast<DWORD>(out->size()) : 0,
                               devmode != nullptr ? devmode->data() : nullptr,
                               devmode != nullptr ? static_cast<DWORD>(devmode->size()) : 0));
    }
    // The answer's entries: a buffer of `entrySize` bytes per counted entry, filled.
    static Bytes entries(WORD index, std::size_t entrySize, const Bytes* devmode = nullptr) {
        // The same index is asked twice, as a Windows caller would do: once to size the buffer,
        // once to fill it. Both answers must agree. The 0xEE filling makes any byte the driver
        // skips visible, and a count of 0 or -1 gives an empty buffer instead of a huge
        // allocation.
        const std::int32_t count = caps(index, nullptr, devmode);
        EXPECT_GT(count, 0) << index;
        Bytes out(count > 0 ? static_cast<std::size_t>(count) * entrySize : 0, 0xEE);
        EXPECT_EQ(caps(index, &out, devmode), count) << index;
        return out;
    }
    static std::vector<std::uint16_t> words(const Bytes& bytes) {
        std::vector<std::uint16_t> result;
        // Two bytes per step, low byte first; an odd last byte is dropped.
        for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
            result.push_back(kitDecodeU16(bytes.data() + at));
        }
        return result;
    }
    static Bytes devmode(std::int16_t orientation) {
        Bytes out(1100, 0);
        // Mode 2 asks for the printer's default DEVMODE to be copied to the output, and 1 is the
        // success answer. Starting from the defaults gives a block the driver accepts, unlike one
        // of zeros.
        EXPECT_EQ(EXTDEVICEMODE(0, 0, out.data(), static_cast<DWORD>(out.size()), "Office",
                                "LPT1:", nullptr, 0, nullptr, 2),
                  1);
        kitEncodeU16(out.data() + gdi::devmode::kDmOrientation,
                     static_cast<std::uint16_t>(orientation));
        // The orientation counts only when its bit in dmFields is set, so the bit is added to
        // those already there.
        kitEncodeU32(out.data() + gdi::devmode::kDmFields,
                     kitDecodeU32(out.data() + gdi::devmode::kDmFields) |
                         gdi::devmode::kOrientationField);
        return out;
    }
    // The query driver filed for "Office".
    static GWin95QueryDriver& filedDriver() {
        // Asks for the driver under the same device and port names as caps(), so edits made
        // through the result show in later queries. The key is released at once; the reference
        // stays usable only while the server keeps the driver filed.
        GDriverServer* server = GDriverServer::instance();
        std::uint32_t key = 0;
        GQueryDriver* query =
            server->getQueryDriver(new GWin16DriverIdentifier("Office", "LPT1:"), key);
        server->releaseQueryDriver(key);
        return *dynamic_cast<GWin95QueryDriver*>(query);
    }
    // Reads up to the first zero byte, so the entry at the offset must be terminated within the
    // buffer.
    static std::string text(const Bytes& bytes, std::size_t offset) {
        return reinterpret_cast<const char*>(bytes.data() + offset);
    }
};

TEST(MulDiv, RoundsAndRefusesAZeroDivisor) {
    // 4960 x 254 / 600 is 2099.7 and rounds up to 2100. Halves round away from zero, so -2.5 gives
    // -3, whichever operand carries the sign. A zero divisor and a result beyond 32 bits both give
    // -1.
    EXPECT_EQ(platform::MulDiv(4960, 254, 600), 2100);
    EXPECT_EQ(platform::MulDiv(7016, 254, 600), 2970);
    EXPECT_EQ(platform::MulDiv(-5, 1, 2), -3);
    EXPECT_EQ(platform::MulDiv(5, 1, -2), -3);
    EXPECT_EQ(platform::MulDiv(1, 2, 0), -1);
    EXPECT_EQ(platform::MulDiv(0x7FFFFFFF, 4, 1), -1);
}

TEST_F(DeviceCapabilities, PaperListsEndWithTheCustomSizeAndAgreeInCount) {
    // The media of the pool, the document's custom sizes, then the custom-size entry.
    const std::vector<std::uint16_t> ids = words(entries(kPapers, 2));
    ASSERT_GE(ids.size(), 4u);
    EXPECT_EQ(std::vector<std::uint16_t>(ids.begin(), ids.begin() + 3),
              (std::vector<std::uint16_t>{sample::kSystemA4, sample::kSystemLetter,
                                          sample::kSystemOffsetLetter}));
    EXPECT_EQ(ids.back(), 256);
    const Bytes names = entries(kPaperNames, 64);
    // Callers pair the lists by position, so ids, names and sizes must have one entry each for the
    // same paper, the custom size included.
    ASSERT_EQ(names.size(), ids.size() * 64) << "equal counts";
    EXPECT_EQ(text(names, 0), "A4");
    EXPECT_EQ(text(names, 64), "Letter");
    EXPECT_EQ(text(names, names.size() - 64), "Niestandardowy rozmiar");
    EXPECT_EQ(names.back(), 0) << "the rest of the entry is zero";
    // Tenths of a millimetre at 600 dpi, rounded.
    const std::vector<std::uint16_t> portrait = words(entries(kPaperSize, 4));
    // Each paper takes two words, width before height: A4 is 2100 by 2970.
    ASSERT_EQ(portrait.size(), ids.size() * 2);
    EXPECT_EQ(std::vector<std::uint16_t>(portrait.begin(), portrait.begin() + 6),
              (std::vector<std::uint16_t>{2100, 2970, 2159, 2794, 2159, 2794}));
    const Bytes landscape = devmode(2);
    EXPECT_EQ(words(entries(kPaperSize, 4, &landscape)), portrait)
        << "landscape media are exchanged back";
}

TEST_F(DeviceCapabilities, PaperListsComeFromTheCacheUntilTheDeviceModeIsRebuilt) {
    const Bytes portrait = devmode(1);
    // This first query fills the cache with the A4 still in the pool; it must come before the
    // removal.
    const std::int32_t count = caps(kPapers, nullptr, &portrait);
    ASSERT_GT(count, 3);
    // The pool loses a paper: the same DEVMODE answers from the cache.
    auto* pool = dynamic_cast<GMediaPool*>(filedDriver().mediaPool());
    ASSERT_NE(pool, nullptr);
    // The media are gathered first and removed afterwards, so the pool does not change while it is
    // being walked. What remove() hands back belongs to the test, which deletes it.
    std::vector<MPersistent*> a4;
    forEachMember(pool, [&](MPersistent& media) {
        if (static_cast<GMedia&>(media).sizeId() == sample::kA4) {
            a4.push_back(&media);
        }
    });
    for (MPersistent* media : a4) {
        delete pool->remove(media);
    }
    EXPECT_EQ(caps(kPapers, nullptr, &portrait), count);
    const Bytes landscape = devmode(2);
    EXPECT_EQ(caps(kPapers, nullptr, &landscape), count - 1) << "another DEVMODE rebuilds";
}

TEST_F(DeviceCapabilities, AnOutputTooSmallIsRefusedAndLeftUntouched) {
    // Room for three ids, where the list has at least four. The refusal must come before the first
    // write, so no partial list appears.
    Bytes out(3 * 2, 0xEE);
    EXPECT_EQ(caps(kPapers, &out), -1);
    EXPECT_EQ(out, Bytes(6, 0xEE));
    Bytes hints(1537, 0xEE);
    EXPECT_EQ(caps(kHints, &hints), -1);
    EXPECT_EQ(hints, Bytes(1537, 0xEE));
}

TEST_F(DeviceCapabilities, TheHintsBlockIsWrittenByteForByte) {
    EXPECT_EQ(caps(kHints), 1538);
    Bytes out(1538, 0xEE);
    ASSERT_EQ(caps(kHints, &out), 1538);
    // The block is two leading bytes and three fields of 512 bytes, at 2, 514 and 1026, which ends
    // at 1538. Only the text and its terminator are written in a field; the rest must keep the
    // caller's 0xEE.
    Bytes expected(1538, 0xEE);
    expected[0] = 0x52;
    expected[1] = 0x58;
    const auto put = [&expected](std::size_t at, const std::string& value) {
        std::copy(value.begin(), value.end(), expected.begin() + static_cast<std::ptrdiff_t>(at));
        expected[at + value.size()] = 0;
    };
    put(2, "QXGDI6");
    put(514, "syshnts.hlp");
    put(1026, "hints_system");
    EXPECT_EQ(out, expected);
}

TEST_F(DeviceCapabilities, IndexesOutsideTheTableAndRefusedDevmodesAnswerMinusOne) {
    for (const WORD index : {0, 19, 21, 25, 22608, 0xFFFF}) {
        EXPECT_EQ(caps(index), -1) << index;
    }
    const Bytes shortDevmode(40, 0);
    // A DEVMODE of 40 bytes is refused before the index matters, so even indexes that need no
    // settings answer -1.
    for (WORD index = 1; index <= 24; ++index) {
        EXPECT_EQ(caps(index, nullptr, &shortDevmode), -1) << index;
    }
    EXPECT_EQ(caps(kHints, nullptr, &shortDevmode), -1);
}

TEST_F(DeviceCapabilities, SimpleAnswersFollowTheTable) {
    const Bytes portrait = devmode(1);
    // The two sizes add up to the whole block: 148 public and 952 private bytes make the 1100 that
    // devmode() allocates.
    EXPECT_EQ(caps(kSize, nullptr, &portrait), 148);
    EXPECT_EQ(caps(9, nullptr, &portrait), 952);
    EXPECT_EQ(caps(17, nullptr, &portrait), 90);
    EXPECT_EQ(caps(18, nullptr, &portrait), 999);
    EXPECT_EQ(caps(7, nullptr, &portrait), 0) << "no duplex range";
    EXPECT_EQ(caps(15, nullptr, &portrait), 0);
    // Index 14 answers 0 and yet writes one zero byte to the output.
    Bytes dependency{0xEE};
    EXPECT_EQ(caps(14, &dependency, &portrait), 0);
    EXPECT_EQ(dependency, Bytes{0});
    // Under either application flag the driver reports a public part of 68 bytes and no private
    // part.
    for (const DWORD flags : {0x100u, 0x40000u}) {
        platform::setAppFlagsAnswer(flags);
        EXPECT_EQ(caps(kSize), 68) << flags;
        EXPECT_EQ(caps(9), 0) << flags;
    }
}

TEST_F(DeviceCapabilities, ExtentsNeedTheLimitMediaAndAResolution) {
    EXPECT_EQ(caps(kMinExtent), 0) << "no media 17385";
    auto* pool = dynamic_cast<GMediaPool*>(filedDriver().mediaPool());
    ASSERT_NE(pool, nullptr);
    pool->insert(new GMedia("Smallest", {1800, 2400}, {1700, 2300}, {50, 50}, 0, 17385, 600, 600, 0,
                            0, nullptr, nullptr));
    // 1800 x 254 / 600 = 762, 2400 x 254 / 600 = 1016.
    EXPECT_EQ(caps(kMinExtent), 762 | (1016 << 16));
    EXPECT_EQ(caps(5), 0) << "no media 17384";

    // Settings without an x resolution: no division by zero, 0 as without media.
    const Bytes portrait = devmode(1);
    // This call brings the settings in line with the DEVMODE. The last call passes the same one,
    // so the settings are not rebuilt and the removed resolution stays away.
    ASSERT_NE(caps(kMinExtent, nullptr, &portrait), 0);
    MPersistent* resolution = findSetting(filedDriver().deviceMode()->settings(), kResolutionId);
    ASSERT_NE(resolution, nullptr);
    delete resolution->removeById(kXResolutionId);
    EXPECT_EQ(caps(kMinExtent, nullptr, &portrait), 0);
}

TEST_F(DeviceCapabilities, ResolutionsSkipRepeatsAndRefuseSingleOnesWhenAsked) {
    GConfiguration* configuration = filedDriver().printerConfiguration();
    ASSERT_NE(configuration, nullptr);
    EXPECT_EQ(caps(kEnumResolutions), -1) << "no list";
    auto* list = new GAttributeComposite(kResolutionListId);
    for (const std::int16_t dpi : {600, 600, 1200}) {
        auto* entry = new GAttributeComposite(kResolutionId);
        entry->insert(new GValueAttribute(dpi, kXResolutionId));
        entry->insert(new GValueAttribute(dpi, kYResolutionId));
        list->insert(entry);
    }
    configuration->insert(list);
    // Each resolution is a pair of 32-bit numbers, x then y, so two distinct ones fill 16 bytes:
    // the repeated 600 is counted once.
    Bytes out(16, 0xEE);
    EXPECT_EQ(caps(kEnumResolutions, &out), 2);
    Bytes expected(16, 0);
    for (const auto& [at, value] : {std::pair{0, 600}, {4, 600}, {8, 1200}, {12, 1200}}) {
        kitEncodeU32(expected.data() + at, static_cast<std::uint32_t>(value));
    }
    EXPECT_EQ(out, expected);

    // An entry with one quality number instead of an x and y pair counts as a third resolution.
    // Under the flag set below, its presence refuses the whole list rather than just dropping the
    // entry.
    auto* single = new GAttributeComposite(kResolutionId);
    single->insert(new GValueAttribute(300, kQualityNumberId));
    list->insert(single);
    EXPECT_EQ(caps(kEnumResolutions), 3);
    platform::setAppFlagsAnswer(0x20000000);
    EXPECT_EQ(caps(kEnumResolutions), -1);
}

TEST_F(DeviceCapabilities, BinsCarryTheirSystemIdsAndNames) {
    auto* trays = new GResourceMappingList(kTrayMapId);
    trays->add(new GResourceMapping(2001, 260, 15, 0));
    filedDriver().setTrayMap(trays);
    // The first tray has no mapping; the second maps to 260 with a name in the module.
    const std::vector<std::uint16_t> ids = words(entries(kBins, 2));
    ASSERT_EQ(ids.size(), 4u) << "the input trays; the output bin is no paper source";
    // An unmapped tray keeps its place with id 0 and an empty name, so ids and names still match
    // by position.
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 260);
    const Bytes names = entries(kBinNames, 24);
    ASSERT_EQ(names.size(), ids.size() * 24);
    EXPECT_EQ(names[0], 0) << "a tray without a loadable name";
    // A tray name starts with a space, so its text begins at the second byte of the 24.
    EXPECT_EQ(names[24], ' ');
    EXPECT_EQ(text(names, 25), "Upper tray");
}

TEST_F(DeviceCapabilities, UserFormsFollowTheTraysUnlessTheInstalledOptionsKeepThemApart) {
    const Bytes portrait = devmode(1);
    // Counted before the forms exist, as the base for both later comparisons.
    const std::int32_t trays = caps(kBins, nullptr, &portrait);
    ASSERT_GT(trays, 0);
    // Two forms: the first mapped with a name in the module, the second by a fresh mapping
    // that has no name id, so its own name (cut to 23 characters) is used.
    GWin95QueryDriver& query = filedDriver();
    MPersistent* document = query.documentSettings();
    ASSERT_NE(document, nullptr);
    auto* forms = new GAttributeComposite(kUserFormsId);
    forms->insert(new GStringAttribute("Letterhead", 0));
    forms->insert(new GStringAttribute("A form with a rather long name", 0));
    document->insert(forms);
    auto* mappings = new GResourceMappingList(kUserFormMappingsId);
    mappings->add(new GResourceMapping(3001, 300, 50, 0));
    query.setUserFormMappings(mappings);

    const std::vector<std::uint16_t> ids = words(entries(kBins, 2, &portrait));
    ASSERT_EQ(ids.size(), static_cast<std::size_t>(trays) + 2);
    EXPECT_EQ(ids[ids.size() - 2], 300);
    EXPECT_EQ(ids.back(), 16691);
    const Bytes names = entries(kBinNames, 24, &portrait);
    ASSERT_EQ(names.size(), ids.size() * 24);
    // The two forms are the last two entries of 24 bytes. A form name has no leading space, which
    // leaves 23 characters and the terminator.
    const std::size_t first = names.size() - 48;
    EXPECT_EQ(text(names, first), "Letterhead from the mod") << "from the first byte, 23 long";
    EXPECT_EQ(text(names, first + 24), "A form with a rather lo");

    auto* installed = dynamic_cast<GAttributeComposite*>(document->findById(kInstalledOptionsId));
    ASSERT_NE(installed, nullptr);
    // With no such setting the forms are listed among the bins; a value of 0 takes them out again.
    installed->insert(new GValueAttribute(0, kFormsAsBinsId));
    EXPECT_EQ(caps(kBins, nullptr, &portrait), trays) << "the forms are listed apart";
}

TEST_F(DeviceCapabilities, PaperNamesCopyTheCountKeptToItsLowTenBits) {
    const Bytes portrait = devmode(1);
    const std::int32_t sample = caps(kPaperNames, nullptr, &portrait);
    ASSERT_GT(sample, 1);
    auto* pool = dynamic_cast<GMediaPool*>(filedDriver().mediaPool());
    ASSERT_NE(pool, nullptr);
    // Equal media are refused by the pool: each added A4 is one dot wider.
    for (std::int16_t i = 0; i < 1025 - sample; ++i) {
        pool->insert(new GMedia("A4", {static_cast<std::int16_t>(4961 + i), 7016}, {4760, 6816},
                                {100, 100}, 0, sample::kA4, 600, 600, 0, 0, nullptr, nullptr));
    }
    // Another DEVMODE rebuilds the lists: 1025 names, of which 1025 & 0x3FF = 1 is copied.
    Bytes changed = devmode(1);
    // The number of copies has no bearing on paper; it only makes this DEVMODE differ from the
    // first.
    kitEncodeU16(changed.data() + gdi::devmode::kDmCopies, 2);
    Bytes names(1025 * 64, 0xEE);
    ASSERT_EQ(caps(kPaperNames, &names, &changed), 1025);
    EXPECT_EQ(text(names, 0), "A4");
    // The answer is still 1025, but just the first 64 bytes are written and the rest keep their
    // 0xEE.
    EXPECT_EQ(Bytes(names.begin() + 64, names.end()), Bytes(1024 * 64, 0xEE));
    Bytes ids(1025 * 2, 0xEE);
    ASSERT_EQ(caps(kPapers, &ids, &changed), 1025);
    EXPECT_EQ(words(ids).back(), 256) << "ids are kept to 15 bits: all copied";
}

TEST_F(DeviceCapabilities, ConfigurationSettingsAnswerTheFlagCapabilities) {
    GConfiguration* configuration = filedDriver().printerConfiguration();
    ASSERT_NE(configuration, nullptr);
    // Without their settings these indexes answer 0, while 23 answers -1.
    for (const WORD index : {7, 20, 22}) {
        EXPECT_EQ(caps(index), 0) << index;
    }
    EXPECT_EQ(caps(23), -1);
    configuration->insert(new GRangeAttribute(1, 2, 1, 1, kDuplexRangeId));
    configuration->insert(new GValueAttribute(1, 310));
    configuration->insert(new GValueAttribute(1, kCaps1SettingId));
    // 70000 does not fit in 16 bits, so this setting needs the 32-bit attribute and the answer
    // must come back uncut.
    configuration->insert(new GValue32Attribute(70000, 348));
    configuration->insert(new GValueAttribute(12, 349));
    findSetting(configuration, kCapabilitiesId)->insert(new GCapabilities(kCaps1CapsId, 8, {0}));
    EXPECT_EQ(caps(7), 1);
    EXPECT_EQ(caps(20), 1);
    EXPECT_EQ(caps(22), 1);
    EXPECT_EQ(caps(23), 70000);
    EXPECT_EQ(caps(24), 12);
    // The flag overrides the settings, which are still in place: 20 answered 1 just before.
    platform::setAppFlagsAnswer(0x20);
    EXPECT_EQ(caps(20), 0) << "the application asks for no capability 20";
}

} // namespace
