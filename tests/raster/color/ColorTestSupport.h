// A registry holding the foundation's and the colour attributes' classes, in start-up order.
#pragma once

#include <gtest/gtest.h>

#include "foundation/FoundationClasses.h"
#include "platform/kit/KitClassRegistry.h"
#include "raster/pipeline/RasterClasses.h"

class ColorTest : public ::testing::Test {
protected:
    ColorTest() {
        registry.addRows(foundationClassRows());
        registry.addRows(rasterClassRows());
    }
    KitClassRegistry registry;
    KitClassRegistry::Scope scope{registry};
};
