#include "ui/GGuardian.h"

#include "driver/GDriver.h"
#include "foundation/GConfiguration.h"

GSettingsAccessor GGuardian::deviceDataAccessor() {
    return GSettingsAccessor(host_.printerConfiguration(), this, true);
}
