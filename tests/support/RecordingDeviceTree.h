// The device tree that the print drivers of the tests and fuzz targets adopt: the printer
// peripheral in the device tree, its chain ending in a writer that records what it receives,
// and the document settings composites to fill. Header-only: the fuzz targets build it too.
#pragma once

#include "command/GPeripheralComposite.h"
#include "command/GPrinter.h"
#include "command/GState.h"
#include "driver/GDriver.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GConfiguration.h"
#include "foundation/SettingIds.h"
#include "tests/support/RecordingPeripheral.h"

#include <cstdint>

// A page-language writer of the class asked for (767 PCL XL, 768 PostScript, ...) that records
// what it receives.
class RecordingWriter : public RecordingPeripheral {
public:
    explicit RecordingWriter(std::uint16_t classId) : classId_(classId) {
        setObjectId(kLanguageWriterId);
    }
    RecordingWriter* copy() const override { return new RecordingWriter(*this); }
    std::uint16_t isA() const override { return classId_; }
    bool isKindOf(std::uint16_t kind) const override {
        return kind == classId_ || kind == GPrinter::kPrintingLanguageKind ||
               RecordingPeripheral::isKindOf(kind);
    }

private:
    std::uint16_t classId_;
};

// A peripheral at the end of the chain that records every visit, at the member id that the
// tests give the chain's end.
inline RecordingPeripheral* newRecordingEnd() {
    auto* end = new RecordingPeripheral();
    end->setObjectId(765);
    return end;
}

// The tree of a printer peripheral whose only child is the writer. The printer's own
// configuration (an empty one when none is given) and default state are set once the writer is
// in; `configuration` is then what the printer collects from its own and the writer's. The
// tree is the caller's, for a driver to adopt.
template <class Writer> struct RecordingDeviceTree {
    explicit RecordingDeviceTree(Writer* end, GConfiguration* own = nullptr,
                                 GState* defaultState = nullptr)
        : writer(end) {
        printer->insert(writer);
        printer->setConfiguration(own);
        if (defaultState != nullptr) {
            printer->setDefaultState(defaultState);
        }
        configuration = printer->configuration();
        tree->insert(printer);
    }

    GPeripheralComposite* tree = new GPeripheralComposite(kDeviceTreeId);
    GPeripheralComposite* printer = new GPeripheralComposite(kPrinterPeripheralId);
    Writer* writer;
    GConfiguration* configuration = nullptr;
};

// The document settings: the job options, page options, document and installed options
// composites under a root, empty to fill. The root is the caller's, for a driver to adopt.
struct DocumentSettings {
    DocumentSettings() {
        root->insert(jobOptions);
        root->insert(pageOptions);
        root->insert(document);
        root->insert(installed);
    }

    GAttributeComposite* root = new GAttributeComposite(0);
    GAttributeComposite* jobOptions = new GAttributeComposite(kJobOptionsId);
    GAttributeComposite* pageOptions = new GAttributeComposite(kPageOptionsId);
    GAttributeComposite* document = new GAttributeComposite(kDocumentSettingsId);
    GAttributeComposite* installed = new GAttributeComposite(kInstalledOptionsId);
};
