// Fixture for tests of record stores and on-disk composites: a directory of its own for the
// record files, the foundation's classes registered, and the library state of the stores (the
// list of open composites, the shared store values) reset around each test.
#pragma once

#include <cstdint>
#include <filesystem>
#include <new>
#include <string>

#include "foundation/FoundationClasses.h"
#include "foundation/GPersistableULong.h"
#include "foundation/MPersistentCompositeOnDisk.h"
#include "foundation/MPersistentCompositeOnDiskImp.h"
#include "tests/support/PlatformTest.h"

// A leaf that stands for a command of any class id (page start, page end, scan lines, ...).
class StubCommand : public MPersistent {
public:
    explicit StubCommand(std::uint16_t classId = 709) : classId_(classId) {}
    StubCommand* newSpecies() const override { return new (std::nothrow) StubCommand(classId_); }
    StubCommand* copy() const override { return new (std::nothrow) StubCommand(*this); }
    std::uint16_t isA() const override { return classId_; }

    template <std::uint16_t classId> static KitCollectable* create() {
        return new (std::nothrow) StubCommand(classId);
    }

private:
    std::uint16_t classId_;
};

class RecordStoreFixture : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        registry.addRows(foundationClassRows());
        static const KitClassRow stubs[] = {
            {661, "GScanLineGraphic", StubCommand::create<661>},
            {702, "GStartScanLine", StubCommand::create<702>},
            {703, "GEndScanLine", StubCommand::create<703>},
            {705, "GDocumentStart", StubCommand::create<705>},
            {709, "GPageStart", StubCommand::create<709>},
            {710, "GPageEnd", StubCommand::create<710>},
            {712, "GNullCommand", StubCommand::create<712>},
        };
        registry.addRows(stubs);
        MPersistentCompositeOnDisk::closeAll();
        MPersistentCompositeOnDiskImp::resetSharedValues();
    }
    void TearDown() override {
        MPersistentCompositeOnDisk::closeAll();
        MPersistentCompositeOnDiskImp::resetSharedValues();
        PlatformTest::TearDown();
    }

    // A record file name in the test's directory.
    std::string path(const std::string& name) const { return (home() / name).string(); }
    static std::uintmax_t fileSize(const std::string& name) {
        return std::filesystem::file_size(name);
    }
    static GCountedSmrtPtr<MPersistent> number(std::uint32_t value, std::int32_t id = 0) {
        auto* object = new GPersistableULong(value);
        object->setObjectId(id);
        return GCountedSmrtPtr<MPersistent>(object);
    }

    KitClassRegistry registry;
    KitClassRegistry::Scope scope{registry};
};
