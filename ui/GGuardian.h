// The per-sheet context of the option models: the host's driver object, whose printer values
// and device data the models read and write, and the accessor factories over its trees.
#pragma once

#include "ui/GSettingsAccessor.h"

class GDriver;

class GGuardian {
public:
    explicit GGuardian(GDriver& hostInterface) : host_(hostInterface) {}
    GGuardian(const GGuardian&) = delete;
    GGuardian& operator=(const GGuardian&) = delete;
    virtual ~GGuardian() = default;

    // The host's driver object.
    GDriver& hostInterface() const { return host_; }
    // Read-only, over the device data: the configuration of the printer the host drives.
    GSettingsAccessor deviceDataAccessor();

private:
    GDriver& host_;
};
