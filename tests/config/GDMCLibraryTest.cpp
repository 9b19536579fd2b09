// The bridge to the configuration library: loading and binding, forwarding, the bounded
// buffers, the hook and its request record.
#include "DmcFixture.h"

#include "config/DMCHookRequest.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/Modules.h"
#include "platform/win16/WindowFunctions.h"
#include "tests/support/HexBytes.h"

#include <gtest/gtest.h>

namespace {

TEST_F(DmcTest, LoadingRegistersTheCompanionAndBindsAllEntries) {
    GDMCLibrary library;
    EXPECT_EQ(library.usable(), 1);
    EXPECT_EQ(library.modulePath(), "C:\\WINDOWS\\SYSTEM\\QXBDMC16.dll");
    ASSERT_FALSE(platform::windowLog().empty());
    EXPECT_EQ(platform::windowLog().front(),
              "WinExec regsvr32 /s C:\\WINDOWS\\SYSTEM\\QXBDMC32.DLL 5");
    EXPECT_EQ(platform::moduleCounters().lookups, 23);
    table().values[u"physical/DuplexUnit"] = u"Installed";
    // The context has to be set first: get() is given no name here and returns the value of the
    // current context.
    EXPECT_EQ(library.setContext(u"physical/DuplexUnit"), 1);
    char16_t buffer[16] = {};
    EXPECT_EQ(library.get(nullptr, buffer, 16), 1);
    EXPECT_EQ(wideEquals(buffer, u"Installed"), 1);
}

TEST_F(DmcTest, AMissingEntryLeavesTheBridgeUnusableAndTheModuleLoaded) {
    maker::registerDmcLibrary(kDirectory, "DMCSetListSeparator");
    {
        // The inner scope ends the bridge's life before the count of freed modules is checked
        // again.
        GDMCLibrary library;
        EXPECT_EQ(library.usable(), 0);
        EXPECT_NE(library.moduleHandle(), 0);
        EXPECT_EQ(platform::moduleCounters().frees, 0) << "still loaded";
        // The entry missing from the module makes this call return 0, whereas the calls whose
        // entries were found still work.
        EXPECT_EQ(library.setListSeparator(7), 0);
        EXPECT_EQ(library.startConfig(u"Office", 0, u"DMC_DRIVER", 0), 1)
            << "bound entries forward";
    }
    EXPECT_EQ(platform::moduleCounters().frees, 1) << "destruction frees the module";
}

TEST_F(DmcTest, AFailedLoadForwardsNothing) {
    // With no modules registered the load fails, so each of the calls below has to cope without an
    // entry to go to.
    platform::resetModules();
    GDMCLibrary library;
    EXPECT_EQ(library.usable(), 0);
    EXPECT_EQ(library.moduleHandle(), 0);
    // The buffer is filled beforehand so that a stray write, even of a lone terminator, would
    // show.
    char16_t buffer[4] = {u'x', u'x', u'x', 0};
    EXPECT_EQ(library.startConfig(u"Office", 0, u"DMC_DRIVER", 0), 0);
    EXPECT_EQ(library.startExport("Office", u"DMC_DRIVER", 0), 0);
    EXPECT_EQ(library.setContext(u"printing/Copies"), 0);
    EXPECT_EQ(library.get(nullptr, buffer, 4), 0);
    EXPECT_EQ(library.enumFeatures(u"physical", buffer, 4), 0);
    // These two return nothing to check; the point is that they can be called without a loaded
    // module.
    library.endConfig();
    library.endExport();
    EXPECT_EQ(buffer[0], u'x') << "nothing written";
    ASSERT_FALSE(platform::windowLog().empty()) << "the registration still runs";
}

TEST_F(DmcTest, StartExportBindsItsEntryAtEveryCall) {
    GDMCLibrary library;
    // The count is taken after construction, so the two extra lookups can come from nothing but
    // the two startExport calls.
    const int before = platform::moduleCounters().lookups;
    EXPECT_EQ(library.startExport("Office", u"DMC_DRIVER", 0), 1);
    EXPECT_EQ(library.startExport("Office", u"DMC_DRIVER", 0), 1);
    EXPECT_EQ(platform::moduleCounters().lookups, before + 2);
    maker::registerDmcLibrary(kDirectory, "DMCStartExport");
    EXPECT_EQ(library.startExport("Office", u"DMC_DRIVER", 0), 0) << "the new lookup replaces it";
}

TEST_F(DmcTest, BufferOperationsAreBoundedAndTerminated) {
    table().values[u"printing/Copies"] = std::u16string(300, u'7');
    table().groups[u"physical"] = {u"DuplexUnit", u"PrinterHardDisk"};
    GDMCLibrary library;
    ASSERT_EQ(library.setContext(u"printing/Copies"), 1);
    // Filling with nonzero units exposes a missing terminator. Of the 300 digits, 31 fit in front
    // of the terminator in a buffer of 32.
    std::vector<char16_t> buffer(32, 0x2020);
    library.get(nullptr, buffer.data(), 32);
    EXPECT_EQ(std::u16string(buffer.data()), std::u16string(31, u'7'));
    std::vector<char16_t> list(64, 0);
    EXPECT_EQ(library.enumFeatures(u"physical", list.data(), 64), 1);
    EXPECT_EQ(std::u16string(list.data()), u"DuplexUnit;PrinterHardDisk");
    // Eight units leave room for seven characters. What is cut off is dropped, not returned next:
    // after "DuplexU" comes "Printer" from the second name, and not "nit".
    char16_t token[8];
    EXPECT_EQ(library.enumListToken(token, list.data(), 8), 1);
    EXPECT_EQ(std::u16string(token), u"DuplexU") << "cut to the token's capacity";
    EXPECT_EQ(library.enumListToken(token, list.data(), 8), 1);
    EXPECT_EQ(std::u16string(token), u"Printer");
    EXPECT_EQ(library.enumListToken(token, list.data(), 8), 0) << "the list is exhausted";
    // Four bytes hold three characters and the terminator, so the text ends after the third
    // letter, which is BF in code page 1250.
    char narrow[4];
    library.wideToChar(narrow, u"Zażółć", 4);
    EXPECT_STREQ(narrow, "Za\xBF");
    char16_t wide[8];
    library.charToWide(wide, "\xB9\x81-12", 8);
    EXPECT_EQ(std::u16string(wide), u"ą?-12") << "code page 1250, unmapped bytes as ?";
}

TEST_F(DmcTest, WideEqualsComparesUnitForUnit) {
    EXPECT_EQ(wideEquals(u"", u""), 1);
    EXPECT_EQ(wideEquals(u"ON", u"on"), 0);
    EXPECT_EQ(wideEquals(u"Installed", u"Installed "), 0);
    EXPECT_EQ(wideEquals(u"Installed", u"Installed"), 1);
    // A null pointer compares equal to an empty text, so callers cannot use this to tell the two
    // apart.
    EXPECT_EQ(wideEquals(nullptr, u""), 1);
}

TEST_F(DmcTest, TheHookGetsAnEighteenByteRecordOfFarReferences) {
    maker::registerDmcHook("C:\\WINDOWS\\SYSTEM\\HOOK.DLL");
    // Answers are keyed by setting and direction, with 0 for import and 1 for export. Just the
    // import of 248 is answered here, so the export call further down gets 0.
    maker::dmcHook().answers[{248, 0}] = 1;
    int converter = 0;
    int translator = 0;
    void* seen = nullptr;
    // The translator's reference is resolved while the hook is running, as a hook would do it,
    // rather than after the call has returned.
    maker::dmcHook().action = [&seen](std::uint32_t reference) {
        seen = platform::FarReferenceTable::global().resolve(
            reference, DMCHookRequest::kTranslatorReferenceKind);
    };
    GDMCLibrary library;
    // Before installHook the call gives 0 and must not reach the hook at all, hence no record.
    EXPECT_EQ(library.callHook(248, &translator, 0, 0), 0) << "not installed";
    EXPECT_TRUE(maker::dmcHook().records.empty());

    const HANDLE16 module = platform::LoadLibrary("C:\\WINDOWS\\SYSTEM\\HOOK.DLL");
    const platform::ModuleExport* entry = platform::GetProcAddress(module, "DMCHELPER");
    ASSERT_NE(entry, nullptr);
    library.installHook(reinterpret_cast<dmc::Hook>(entry->entry), &converter);
    EXPECT_EQ(library.callHook(248, &translator, 0, 0), 1);
    EXPECT_EQ(library.callHook(248, &translator, 1, 0), 0) << "export has no answer";
    ASSERT_EQ(maker::dmcHook().records.size(), 2u);
    const auto& record = maker::dmcHook().records[0];
    const std::vector<std::uint8_t> bytes(record.begin(), record.end());
    const std::uint32_t c = DMCHookRequest::converter(record.data());
    const std::uint32_t t = DMCHookRequest::translator(record.data());
    // Prints a reference with the lowest byte first, the order in which the record stores it.
    // Eleven characters and the terminator fill the buffer of 12 exactly.
    const auto hex = [](std::uint32_t v) {
        char text[12];
        std::snprintf(text, sizeof text, "%02X %02X %02X %02X", v & 0xFF, v >> 8 & 0xFF,
                      v >> 16 & 0xFF, v >> 24);
        return std::string(text);
    };
    // The fields take 4, 4, 2, 4 and 4 bytes, 18 in all without padding. Setting 248 is F8
    // hexadecimal and appears as F8 00 00 00.
    EXPECT_EQ(bytes, hexBytes("F8 00 00 00 |" + hex(c) + "| 00 00 | 00 00 00 00 |" + hex(t)));
    EXPECT_EQ(
        platform::FarReferenceTable::global().resolve(c, DMCHookRequest::kConverterReferenceKind),
        &converter);
    EXPECT_EQ(seen, &translator) << "resolved during the call";
    // The unanswered export call was still delivered: its record is the second one and carries
    // direction 1.
    EXPECT_EQ(DMCHookRequest::direction(maker::dmcHook().records[1].data()), 1);
}

} // namespace
