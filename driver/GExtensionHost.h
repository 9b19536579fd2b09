// The job-time extension host of one driver object.
#pragma once

class GDriver;

class GExtensionHost {
public:
    explicit GExtensionHost(GDriver& driver);
    ~GExtensionHost();
    GExtensionHost(const GExtensionHost&) = delete;
    GExtensionHost& operator=(const GExtensionHost&) = delete;
};
