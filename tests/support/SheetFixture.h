// The property sheet's context for tests of the option models: a 56-byte UI host block whose
// fields are far references of the global table, and a sheet of the sample model over it (the
// SampleModelDriver as host driver, copies of the sample settings and device tree, and the
// guardian, made on first use so that a test can edit the trees before).
#pragma once

#include "driver/GDriver.h"
#include "driver/GDriverServer.h"
#include "driver/UiHostBlock.h"
#include "platform/win16/FarReferenceTable.h"
#include "tests/support/SampleModelDriver.h"
#include "ui/GGuardian.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// The block: size, host driver, settings root, device tree and sheet flags; the references end
// with it.
class SheetHostBlock {
public:
    SheetHostBlock(GDriver* driver, MPersistent* settings, MPersistent* deviceTree,
                   DWORD sheetFlags = 0) {
        block().setField16(uihost::kSizeOffset, uihost::kSize);
        block().setField32(uihost::kDriverOffset,
                           file(driver, GDriverServer::kDriverReferenceKind));
        block().setField32(uihost::kSettingsOffset, file(settings, uihost::kSettingsKind));
        block().setField32(uihost::kDeviceTreeOffset, file(deviceTree, uihost::kSettingsKind));
        block().setField32(uihost::kSheetFlagsOffset, sheetFlags);
    }
    SheetHostBlock(const SheetHostBlock&) = delete;
    SheetHostBlock& operator=(const SheetHostBlock&) = delete;
    ~SheetHostBlock() {
        for (const FARREF reference : references_) {
            platform::FarReferenceTable::global().remove(reference);
        }
    }

    uihost::UiHostBlock block() { return uihost::UiHostBlock(bytes_.data(), bytes_.size()); }

private:
    FARREF file(void* object, std::uint16_t kind) {
        if (object == nullptr) {
            return 0;
        }
        const FARREF reference = platform::FarReferenceTable::global().add(object, kind);
        references_.push_back(reference);
        return reference;
    }

    std::array<std::uint8_t, uihost::kSize> bytes_{};
    std::vector<FARREF> references_;
};

class SheetFixture {
public:
    explicit SheetFixture(DWORD sheetFlags = 0)
        : settings_(driver_.createBaseSettings()), deviceTree_(driver_.deviceTree()->deepCopy()),
          host_(&driver_, settings_.get(), deviceTree_.get(), sheetFlags) {}

    SampleModelDriver& driver() { return driver_; }
    MPersistent& settings() { return *settings_; }
    MPersistent& deviceTree() { return *deviceTree_; }
    // The configuration of the device tree's printer: the guardian's device data.
    MPersistent& deviceData() { return *GDriver::printerConfigurationOf(deviceTree_.get()); }
    uihost::UiHostBlock hostBlock() { return host_.block(); }
    GGuardian& guardian() {
        if (guardian_ == nullptr) {
            guardian_ = std::make_unique<GGuardian>(host_.block());
        }
        return *guardian_;
    }

private:
    SampleModelDriver driver_{0};
    std::unique_ptr<MPersistent> settings_;
    std::unique_ptr<MPersistent> deviceTree_;
    SheetHostBlock host_;
    std::unique_ptr<GGuardian> guardian_;
};
