// A UI host block over a settings tree of the test's own, filed in the far-reference table,
// with the services-factory stand-in current and the stand-in modules' logs cleared.
#pragma once

#include "driver/GDriverServer.h"
#include "driver/UiHostBlock.h"
#include "foundation/SettingIds.h"
#include "platform/win16/FarReferenceTable.h"
#include "tests/support/AttributeBuilders.h"
#include "tests/support/PageExtensionStandIn.h"
#include "tests/support/PlatformTest.h"
#include "tests/support/TestServicesFactory.h"
#include "tests/support/UiModuleStandIn.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

// Composite 63 naming the modules.
inline MPersistent* moduleList(std::initializer_list<const char*> names) {
    // The list comes back as a raw pointer, which the caller must insert in a tree or delete. The
    // names all go in under id 0, so entries differ by order and text alone.
    auto* list = node(kDefaultsOnlyId);
    for (const char* name : names) {
        list->insert(text(0, name));
    }
    return list;
}

// An extension record of list 987 with all nine members.
inline MPersistent* extensionRecord(std::int16_t slot, const char* name, const char* module,
                                    std::int16_t flags) {
    // Slot and flags are numbers, the rest is text. privateValue writes its slot under the same
    // kExtensionIndexId, so a stored value can be matched with its record by slot number.
    return node(0, {text(kExtensionOwnerId, "Owner"), text(kExtensionNameId, name),
                    text(kExtensionSubtitleId, "Subtitle"), text(kExtensionDetailId, module),
                    text(kExtensionJobModuleId, "job.dll"), text(kExtensionSupportId, "Support"),
                    text(kExtensionNoteId, "Note"), value(kExtensionIndexId, slot),
                    value(kExtensionFlagsId, flags)});
}

inline MPersistent* privateValue(std::int16_t slot, const char* value) {
    // The parameter hides the builder value(), so the call needs the leading ::.
    return node(0, {::value(kExtensionIndexId, slot), text(kExtensionDataEntryId, value)});
}

inline MPersistent* extensionSettings(std::initializer_list<MPersistent*> records,
                                      std::initializer_list<MPersistent*> values) {
    return node(0, {node(kFurtherSettingsId, {node(kExtensionRegistrationsId, records)}),
                    node(kExtensionDataId, {node(kExtensionDataListId, values)})});
}

class ExtensionUITest : public PlatformTest {
protected:
    // Both logs are static and outlive a test; without the clearing, one test would see the lines
    // of the test before it.
    void SetUp() override {
        PlatformTest::SetUp();
        factory = std::make_unique<TestServicesFactory>();
        UiModuleStandIn::log().clear();
        PageExtensionStandIn::log().clear();
    }
    void TearDown() override {
        // The table is global and outlives the fixture. The references go first, while settings,
        // bytes and the factory still exist, so that no entry points into a finished test.
        for (const FARREF reference : made_) {
            table().remove(reference);
        }
        factory.reset();
        PlatformTest::TearDown();
    }

    static platform::FarReferenceTable& table() { return platform::FarReferenceTable::global(); }
    FARREF file(void* object, std::uint16_t kind, std::size_t size = 0) {
        // Remembers each reference for TearDown; filing straight through table() would leave the
        // entry behind.
        made_.push_back(table().add(object, kind, size));
        return made_.back();
    }

    // The block over the tree (owned by the test) with the page-set flags: its reference.
    FARREF makeBlock(MPersistent* tree, DWORD pageSetFlags = uihost::kMainPagesFlags) {
        // settings owns the tree before its pointer is filed. The view writes straight into bytes,
        // so the filed block carries the fields set here.
        settings.reset(tree);
        uihost::UiHostBlock view = block();
        view.setField16(uihost::kSizeOffset, uihost::kSize);
        view.setField32(uihost::kSettingsOffset, file(settings.get(), uihost::kSettingsKind));
        view.setField32(uihost::kPageSetFlagsOffset, pageSetFlags);
        host = file(bytes.data(), uihost::kBlockKind, bytes.size());
        return host;
    }
    // The driver stays the caller's and must live as long as the block is used. makeBlock does not
    // clear bytes, so the two may be called in either order.
    void setDriver(GDriver& driver) {
        block().setField32(uihost::kDriverOffset,
                           file(&driver, GDriverServer::kDriverReferenceKind));
    }
    uihost::UiHostBlock block() { return uihost::UiHostBlock(bytes.data(), bytes.size()); }

    std::unique_ptr<TestServicesFactory> factory;
    std::unique_ptr<MPersistent> settings;
    std::array<std::uint8_t, uihost::kSize> bytes{};
    FARREF host = 0;

private:
    std::vector<FARREF> made_;
};
