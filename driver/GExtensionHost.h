// The job-time extension host of one driver object.
#pragma once

#include "command/GCommand.h"

class GDriver;
class GDocumentStart;
class GDocumentEnd;
class GPageStart;
class GPageEnd;

class GExtensionHost {
public:
    explicit GExtensionHost(GDriver& driver);
    virtual ~GExtensionHost();
    GExtensionHost(const GExtensionHost&) = delete;
    GExtensionHost& operator=(const GExtensionHost&) = delete;

    // The job operations the extension hook filters call. `secondFilter` is false for the
    // filter near the driver (requests 512 / 1024) and true for the one after the holders
    // (2048 / 4096). The page operations answer the command to pass on: the very same
    // object when no extension adds data.
    virtual void startJob(GDocumentStart& command);
    virtual void endJob(GDocumentEnd& command);
    virtual GCommandPtr appendExtensionData(const GCommandPtr& pageStart, bool secondFilter);
    virtual GCommandPtr prependExtensionData(const GCommandPtr& pageEnd, bool secondFilter);
};
