#include "driver/GExtensionHost.h"

GExtensionHost::GExtensionHost(GDriver&) {}

GExtensionHost::~GExtensionHost() = default;

// No extension is registered yet: every job operation adds nothing.
void GExtensionHost::startJob(GDocumentStart&) {}

void GExtensionHost::endJob(GDocumentEnd&) {}

GCommandPtr GExtensionHost::appendExtensionData(const GCommandPtr& pageStart, bool) {
    return pageStart;
}

GCommandPtr GExtensionHost::prependExtensionData(const GCommandPtr& pageEnd, bool) {
    return pageEnd;
}
