// A recording add-on module for tests, registered in process under a file name: create and
// destroy entries for every add-on kind (and the pair no kind selects), a log of every entry
// call with its argument block, and switches for a null create answer, an answer of another
// reference kind and a module without destroy entries. Its add-on (MarkerAddOn) counts the
// commands it sees and puts a marker rectangle before every page end.
//
// The test is a PlatformTest (the module registry is reset between tests); one module is live
// at a time.
#pragma once

#include "command/GBrush.h"
#include "command/GColorPaint.h"
#include "command/GCommandComposite.h"
#include "command/GGraphicBundle.h"
#include "command/GPageEnd.h"
#include "command/GPen.h"
#include "command/GRectangleGraphic.h"
#include "filters/GPeripheralProxy.h"
#include "image/GRGBColor.h"
#include "platform/kit/KitClassRegistry.h"
#include "platform/win16/FarReferenceTable.h"
#include "platform/win16/Modules.h"

#include <memory>
#include <new>
#include <string>
#include <vector>

// Counts the commands it sees; a page end comes back (once) behind a filled rectangle at
// (kLeft, kTop)-(kLeft + kSide, kTop + kSide).
class MarkerAddOn : public GPeripheral {
public:
    static constexpr std::uint16_t kClassId = 0x7E30;
    static constexpr const char* kClassName = "MarkerAddOn";
    static constexpr std::int16_t kLeft = 1000;
    static constexpr std::int16_t kTop = 1000;
    static constexpr std::int16_t kSide = 120;

    MarkerAddOn() { ++live; }
    MarkerAddOn(const MarkerAddOn& other) : GPeripheral(other) { ++live; }
    ~MarkerAddOn() override { --live; }
    MarkerAddOn* newSpecies() const override { return new (std::nothrow) MarkerAddOn; }
    MarkerAddOn* copy() const override { return new (std::nothrow) MarkerAddOn(*this); }
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t pipelineTraits() const override { return 0; }

    GCommandPtr processCommand(GCommandPtr command) override {
        ++commands;
        // A writer sends the members of the composite answered through its children again:
        // that page end is marked already.
        if (command.isNull() || command->isA() != GPageEnd::kClassId || command == marked_) {
            return command;
        }
        marked_ = command; // held, so that no later page end takes its address
        auto* bundle = new GGraphicBundle();
        bundle->insert(new GBrush(new GColorPaint(new GRGBColor(0, 0, 0, 255)), 0));
        bundle->insert(new GNoPen());
        auto* both = new GCommandComposite(0);
        both->insert(new GRectangleGraphic({kLeft, kTop, kLeft + kSide, kTop + kSide}, bundle, 0));
        both->insert(command.get());
        return GCommandPtr(both);
    }

    int commands = 0;
    // Add-ons in existence.
    static inline int live = 0;

private:
    GCommandPtr marked_;
};

inline const KitClassRow kMarkerAddOnRow = {MarkerAddOn::kClassId, MarkerAddOn::kClassName,
                                            createPersistent<MarkerAddOn>};

class RecordingAddOnModule {
public:
    // One entry call and its argument block.
    struct Call {
        std::string entry;
        const GPeripheralProxy::MemoryTable* memory = nullptr;
        bool memoryAllNull = false;
        const void* reserved = nullptr;
        std::uint32_t flags = 0;
        const GPeripheral* addOn = nullptr; // made (create) or handed over (destroy)
    };

    explicit RecordingAddOnModule(const std::string& fileName = "addon.dll",
                                  bool destroyEntries = true) {
        live() = this;
        platform::ModuleImage image;
        addEntries<0>(image, destroyEntries);
        platform::registerModule(fileName, std::move(image));
    }
    ~RecordingAddOnModule() { live() = nullptr; }
    RecordingAddOnModule(const RecordingAddOnModule&) = delete;
    RecordingAddOnModule& operator=(const RecordingAddOnModule&) = delete;

    // The entries called, in order.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const Call& call : calls) {
            names.push_back(call.entry);
        }
        return names;
    }

    bool nullCreate = false;
    bool otherKind = false;
    std::vector<Call> calls;
    int created = 0;
    int destroyed = 0;

private:
    static constexpr const char* kCreateNames[] = {"_C_GENERIC_ADDON", "_C_PCLXL_ADDON",
                                                   "_C_PCL_ADDON",     "_C_PS_ADDON",
                                                   "_C_PJL_ADDON",     "_C_PCLP5_ADDON"};
    static constexpr const char* kDestroyNames[] = {"_D_GENERIC_ADDON", "_D_PCLXL_ADDON",
                                                    "_D_PCL_ADDON",     "_D_PS_ADDON",
                                                    "_D_PJL_ADDON",     "_D_PCLP5_ADDON"};

    static RecordingAddOnModule*& live() {
        static RecordingAddOnModule* module = nullptr;
        return module;
    }

    template <int Kind> void addEntries(platform::ModuleImage& image, bool destroyEntries) {
        image.exports[kCreateNames[Kind]].procedure = create<Kind>;
        if (destroyEntries) {
            image.exports[kDestroyNames[Kind]].procedure = destroy<Kind>;
        }
        if constexpr (Kind + 1 < 6) {
            addEntries<Kind + 1>(image, destroyEntries);
        }
    }

    template <int Kind> static DWORD create(const void* arguments) {
        RecordingAddOnModule* module = live();
        const auto* block = static_cast<const GPeripheralProxy::CreateBlock*>(arguments);
        Call call{kCreateNames[Kind], block->memory, false, block->reserved, block->flags};
        if (module == nullptr || module->nullCreate) {
            if (module != nullptr) {
                module->calls.push_back(call);
            }
            return 0;
        }
        auto* addOn = new MarkerAddOn;
        call.addOn = addOn;
        module->calls.push_back(call);
        ++module->created;
        if (module->otherKind) {
            module->strays_.emplace_back(addOn);
            return platform::FarReferenceTable::global().add(static_cast<GPeripheral*>(addOn), 761);
        }
        return platform::FarReferenceTable::global().add(static_cast<GPeripheral*>(addOn),
                                                         GPeripheral::kKindId);
    }

    template <int Kind> static DWORD destroy(const void* arguments) {
        const auto* block = static_cast<const GPeripheralProxy::DestroyBlock*>(arguments);
        const GPeripheralProxy::MemoryTable* memory = block->memory;
        const bool allNull = memory != nullptr && memory->allocateObject == nullptr &&
                             memory->allocateArray == nullptr && memory->freeObject == nullptr &&
                             memory->freeArray == nullptr;
        if (RecordingAddOnModule* module = live()) {
            module->calls.push_back(
                {kDestroyNames[Kind], memory, allNull, nullptr, 0, block->addOn});
            ++module->destroyed;
        }
        delete block->addOn;
        return 0;
    }

    // Add-ons answered under another kind: the proxy cannot take them.
    std::vector<std::unique_ptr<MarkerAddOn>> strays_;
};
