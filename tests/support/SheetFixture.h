// The property sheet's context for tests of the option models: a 56-byte UI host block whose
// fields are far references of the global table, and a sheet of the sample model over it (the
// SampleModelDriver, recording, as host driver, copies of the sample settings and device tree,
// and the guardian, made on first use so that a test can edit the trees before); and a
// constraint that records what the guardian's propagation hands it.
#pragma once

#include "driver/GDriver.h"
#include "driver/GDriverServer.h"
#include "driver/GOSServicesFactory.h"
#include "driver/UiHostBlock.h"
#include "platform/win16/FarReferenceTable.h"
#include "tests/support/SampleModelDriver.h"
#include "ui/GConstraint.h"
#include "ui/GGuardian.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The sample model's driver as the sheet's host, recording what the guardian asks of it: the
// configuration updates (with the update request the printer values hold meanwhile), the
// settings handed over, the name walks. It can be made to fail making default settings.
class RecordingHostDriver : public SampleModelDriver {
public:
    static constexpr const char* kRequestValue = "QxrdbUpdateRequest";

    RecordingHostDriver() : SampleModelDriver(0) {}
    using GDriver::setNames;

    MPersistent* createBaseSettings() override {
        return makesDefaults ? SampleModelDriver::createBaseSettings() : nullptr;
    }
    std::uint16_t updateConfigurationFromPrinter(std::int16_t flag) override {
        GOSServicesFactory* services = GOSServicesFactory::instance();
        updates.push_back({flag, services != nullptr
                                     ? services->getPrinterNumber(*this, kRequestValue, 99)
                                     : 99});
        return updateAnswer;
    }
    std::int16_t applyInstalledOptions(MPersistent* settings) override {
        applied.push_back(settings);
        return 1;
    }
    // One name each (the papers listed, else A4 as 9), and what the walk was given.
    std::int32_t enumeratePaperNames(PaperNameCallback callback, void* data, std::int16_t flag,
                                     const MPersistent* settings) override {
        walks.push_back({flag, settings});
        if (paperNames.empty()) {
            return callback(1, 9, "A4", data) != 0 ? 1 : 0;
        }
        std::int32_t handed = 0;
        for (const PaperName& paper : paperNames) {
            ++handed;
            if (callback(static_cast<std::uint32_t>(handed), paper.id, paper.name, data) == 0) {
                break;
            }
        }
        return handed;
    }
    // The default paper when one is set (non-zero), else the model's.
    std::int16_t defaultPaperSize() override {
        return defaultPaper != 0 ? defaultPaper : SampleModelDriver::defaultPaperSize();
    }
    std::int16_t enumerateMediaNames(MediaNameCallback callback, void* data, std::int16_t flag,
                                     const MPersistent* settings) override {
        walks.push_back({flag, settings});
        if (mediaNames.empty()) {
            return callback("Plain", data);
        }
        std::int16_t answer = 0;
        for (const std::string& name : mediaNames) {
            if ((answer = callback(name, data)) == 0) {
                break;
            }
        }
        return answer;
    }

    struct Update {
        std::int16_t flag;
        // The printer value "QxrdbUpdateRequest" during the update (99: none).
        std::uint32_t request;
    };
    struct Walk {
        std::int16_t flag;
        const MPersistent* settings;
    };
    struct PaperName {
        std::int16_t id;
        std::string name;
    };
    std::vector<PaperName> paperNames;
    // The names of the media walk ("Plain" alone when empty).
    std::vector<std::string> mediaNames;
    std::int16_t defaultPaper = 0;
    bool makesDefaults = true;
    std::uint16_t updateAnswer = 0;
    std::vector<Update> updates;
    std::vector<const MPersistent*> applied;
    std::vector<Walk> walks;
};

// A constraint that records its calls (the keys and flag of each check, with the batch window
// at the time) and runs a script of writes: the script gets the constraint and the number of
// the check, from 1.
class RecordingConstraint : public GConstraint {
public:
    struct Check {
        std::vector<std::int32_t> keys;
        std::int16_t flag;
        std::uint16_t batchWindow;
    };
    using Script = std::function<void(RecordingConstraint&, int check)>;

    explicit RecordingConstraint(GGuardian& owner, Script script = {})
        : GConstraint(owner), script_(std::move(script)) {}

    void reset() override { ++resets; }
    void check(const std::vector<std::int32_t>& keys, std::int16_t flag) override {
        checks.push_back({keys, flag, owner().batchWindow()});
        if (script_) {
            script_(*this, static_cast<int>(checks.size()));
        }
    }

    int resets = 0;
    std::vector<Check> checks;

private:
    Script script_;
};

// The block: size, host driver, settings root, device tree and sheet flags, and the names and
// page callback a test gives; the references end with it.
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
    // The text at the name field (44 model, 48 printer, 52 port).
    void setName(std::size_t offset, const std::string& text) {
        std::string& kept = names_.emplace_back(text);
        block().setField32(offset, platform::FarReferenceTable::global().add(
                                       kept.data(), uihost::kNameKind, kept.size() + 1));
        references_.push_back(block().field32(offset));
    }
    void setPageCallback(uihost::PageCallback callback) {
        block().setField32(uihost::kPageCallbackOffset,
                           file(reinterpret_cast<void*>(callback), uihost::kPageCallbackKind));
    }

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
    std::deque<std::string> names_;
};

class SheetFixture {
public:
    explicit SheetFixture(DWORD sheetFlags = 0)
        : settings_(driver_.createBaseSettings()), deviceTree_(driver_.deviceTree()->deepCopy()),
          host_(&driver_, settings_.get(), deviceTree_.get(), sheetFlags) {}

    RecordingHostDriver& driver() { return driver_; }
    MPersistent& settings() { return *settings_; }
    MPersistent& deviceTree() { return *deviceTree_; }
    // The configuration of the device tree's printer: the guardian's device data.
    MPersistent& deviceData() { return *GDriver::printerConfigurationOf(deviceTree_.get()); }
    uihost::UiHostBlock hostBlock() { return host_.block(); }
    SheetHostBlock& host() { return host_; }
    GGuardian& guardian() {
        if (guardian_ == nullptr) {
            guardian_ = std::make_unique<GGuardian>(host_.block());
        }
        return *guardian_;
    }

private:
    RecordingHostDriver driver_;
    std::unique_ptr<MPersistent> settings_;
    std::unique_ptr<MPersistent> deviceTree_;
    SheetHostBlock host_;
    std::unique_ptr<GGuardian> guardian_;
};
