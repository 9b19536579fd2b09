// A driver object of the sample model: the sample model data's device tree (with the
// tree-form switch 940 given) and its model name. Its base settings, which the attribute-tree
// reader takes as defaults, are the printer's template settings unless a test sets a tree.
#pragma once

#include "foundation/MPersistentComposite.h"
#include "tests/support/SampleModelData.h"
#include "tests/support/TestDriver.h"

#include <cstdint>
#include <memory>

class SampleModelDriver : public TestDriver {
public:
    explicit SampleModelDriver(std::int16_t treeFormSwitch)
        : TestDriver("Office", sample::kModelName) {
        std::unique_ptr<MPersistentComposite> root(sample::modelRoot(treeFormSwitch));
        takeSettingsComposites(*root);
    }

    // Adopts the tree whose copies the base settings are from now on.
    void setBaseSettings(MPersistent* tree) { baseSettings_.reset(tree); }

    MPersistent* createBaseSettings() override {
        return baseSettings_ != nullptr ? baseSettings_->deepCopy() : templateSettings();
    }

private:
    std::unique_ptr<MPersistent> baseSettings_;
};
