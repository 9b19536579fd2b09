/*
 * Passes commands between the pipeline and the driver's extension host, which may add data at page
 * starts and page ends. Both filters pick up the host at the document start, so that command has
 * to come before the pages. The first filter starts the host's job and the second ends it. The
 * second also opens page stores on disk and runs the page commands inside them through the same
 * filterCommand that handles loose ones.
 */
#include "filters/GAAFilter.h"

#include <new>

#include "command/GCommandComposite.h"
#include "command/GCommandCompositeOnDisk.h"
#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GErrorCommand.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "driver/GExtensionHost.h"
#include "driver/MJobServices.h"

namespace {
// Allocates without throwing, so the returned pointer is null when memory runs out.
GCommandPtr storeFailed(GCommand& store) {
    return GCommandPtr(new (std::nothrow)
                           GErrorCommand(GCommandCompositeOnDisk::kReplayFailed, &store, 0));
}
} // namespace

bool GAAFilter::isEqualTo(const MPersistent& other) const {
    return other.isA() == isA() && GPeripheral::isEqualTo(other);
}

// The cast relies on the caller having checked the class id. The host is set anew with the driver,
// so the two always belong to the same document.
void GAAFilter::takeDriver(const GCommand& documentStart) {
    documentDriver_ = static_cast<const GDocumentStart&>(documentStart).driver();
    extensionHost_ = documentDriver_ != nullptr ? documentDriver_->extensionHost() : nullptr;
}

// A command that is no page start is treated as a page end; the callers pass only these two.
// Getting the same pointer back means that nothing was added, which filterStore relies on when it
// compares result and record.
GCommandPtr GAAFilter::withPageData(const GCommandPtr& command, bool secondFilter) const {
    if (extensionHost_ == nullptr) {
        return command;
    }
    GCommandPtr result = command->isA() == GPageStart::kClassId
                             ? extensionHost_->appendExtensionData(command, secondFilter)
                             : extensionHost_->prependExtensionData(command, secondFilter);
    return result.isNull() ? command : result;
}

GAAFilter1* GAAFilter1::newSpecies() const {
    return new (std::nothrow) GAAFilter1;
}

// The copy points to the same driver and host as the original; neither filter owns them.
GAAFilter1* GAAFilter1::copy() const {
    return new (std::nothrow) GAAFilter1(*this);
}

bool GAAFilter1::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GPeripheral::isKindOf(kindId);
}

GCommandPtr GAAFilter1::filterCommand(GCommandPtr command) {
    switch (command->isA()) {
    case GDocumentStart::kClassId:
        // The driver has to be taken first, since extensionHost() would otherwise still be that of
        // the previous document.
        takeDriver(*command);
        if (extensionHost() != nullptr) {
            extensionHost()->startJob(static_cast<GDocumentStart&>(*command));
        }
        return command;
    case GPageStart::kClassId:
    case GPageEnd::kClassId:
        return withPageData(command, false);
    default:
        return command;
    }
}

GAAFilter2* GAAFilter2::newSpecies() const {
    return new (std::nothrow) GAAFilter2;
}

GAAFilter2* GAAFilter2::copy() const {
    return new (std::nothrow) GAAFilter2(*this);
}

bool GAAFilter2::isKindOf(std::uint16_t kindId) const {
    return kindId == kKindId || GPeripheral::isKindOf(kindId);
}

GCommandPtr GAAFilter2::filterCommand(GCommandPtr command) {
    switch (command->isA()) {
    case GDocumentStart::kClassId:
        takeDriver(*command);
        return command;
    case GDocumentEnd::kClassId:
        if (extensionHost() != nullptr) {
            extensionHost()->endJob(static_cast<GDocumentEnd&>(*command));
        }
        return command;
    case GPageStart::kClassId:
    case GPageEnd::kClassId:
        return withPageData(command, true);
    default:
        return command;
    }
}

GCommandPtr GAAFilter2::processCommand(GCommandPtr command) {
    if (command.isNull() || !isActive()) {
        return command;
    }
    // Cleared before the dispatch, so that a mark set by filterStore afterwards tells of this pass
    // alone.
    command->setChanged(0);
    switch (command->isA()) {
    case GCommandComposite::kClassId:
        return processChildren(std::move(command));
    case GCommandCompositeOnDisk::kClassId:
        return filterStore(std::move(command));
    case GDocumentStart::kClassId:
    case GDocumentEnd::kClassId:
    case GPageStart::kClassId:
    case GPageEnd::kClassId:
        return filterCommand(std::move(command));
    default:
        return command;
    }
}

// Every page start and page end of the store is asked, in order, not only the first of each:
// a store may hold more than one page (a cover glued to its page). Records go back to the file
// only when something was added; the document end whenever the host saw it, since the host
// extends its state set in place.
GCommandPtr GAAFilter2::filterStore(GCommandPtr store) {
    auto& pages = static_cast<GCommandCompositeOnDisk&>(*store);
    // Without a host the walk is skipped and the store is only closed. With one, a store of two
    // pages leads to four requests: start and end of the first page, then start and end of the
    // second.
    if (extensionHost() != nullptr) {
        // Only page starts and ends are asked: the page's fonts are not read for them.
        std::unique_ptr<GCommandCompositeOnDiskIterator> members = pages.createRecordIterator();
        GCommandCompositeOnDiskIterator* records = members.get();
        while (records != nullptr && records->advance()) {
            GCountedSmrtPtr<MPersistent> shared = records->currentShared();
            GCommandPtr record(dynamic_cast<GCommand*>(shared.get()));
            // A record that is no command gets id 0 and is skipped by the test below.
            const std::uint16_t id = record.isNull() ? 0 : record->isA();
            if (id != GPageStart::kClassId && id != GPageEnd::kClassId &&
                id != GDocumentEnd::kClassId) {
                continue;
            }
            GCommandPtr result = filterCommand(record);
            if (result == record && id != GDocumentEnd::kClassId) {
                continue;
            }
            // When the write fails the caller gets an error command instead of the store, so a
            // half-updated store is not passed on as good.
            if (!records->replaceCurrentShared(result)) {
                return storeFailed(pages);
            }
            pages.setChanged(1);
        }
        // A walk that stopped early counts as a failure as well, because page commands may have
        // been left unasked.
        if (records == nullptr || records->incomplete()) {
            return storeFailed(pages);
        }
    }
    if (pages.error() == 0) {
        pages.close();
    }
    return store;
}
