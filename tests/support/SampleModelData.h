// The sample model data for tests: the product's sample builder (host/SampleModelData.h) with a
// TestPeripheral at member 76, holding a PCL XL writer as its page-language writer (101). Tests
// of whole jobs use sample::printerModelRoot, the real chain.
#pragma once

#include "driver/GDriver.h"
#include "foundation/SettingIds.h"
#include "host/SampleModelData.h"
#include "pclxl/GSaltor.h"
#include "platform/kit/KitClassRegistry.h"
#include "tests/support/TestPeripheral.h"

// The attribute and stream classes that tests editing the sample use.
#include "foundation/GBasicOStreamManager.h"
#include "foundation/GResourceMapping.h"
#include "foundation/GResourceMappingList.h"
#include "foundation/GStringAttribute.h"
#include "foundation/GValueAttribute.h"
#include "platform/kit/KitRecursiveStore.h"

namespace sample {

// The class row of the test peripheral, for the registries that read the sample back.
inline constexpr KitClassRow kPeripheralRow = {TestPeripheral::kClassId, "TestPeripheral",
                                               createPersistent<TestPeripheral>};

// The root composite; the tree-form switch decides how named settings objects are stored.
inline MPersistentComposite* modelRoot(std::int16_t treeFormSwitch = 0) {
    auto* printer = new TestPeripheral(kPrinterPeripheralId);
    printer->insert(new GSaltor("PCLXL", nullptr, nullptr, kLanguageWriterId, kAddOnSettingId,
                                GPeripheral::kAddOnKind, GPeripheral::kNoAddOns));
    return buildModelRoot(printer, treeFormSwitch);
}

} // namespace sample
