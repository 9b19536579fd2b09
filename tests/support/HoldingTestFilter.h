// A store-and-forward filter for tests: it holds every page of a document in page stores
// (".tpg"/".tft", named by the driver key XOR the page number) and lets them leave in the
// order the test gives (indices from 0 into the held pages; empty: arrival order).
#pragma once

#include <cstdint>
#include <new>
#include <vector>

#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GJobAbort.h"
#include "command/GManualDuplexFirstHalf.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "filters/GPageStoreFilter.h"

class HoldingTestFilter : public GPageStoreFilter {
public:
    HoldingTestFilter() : GPageStoreFilter(".tpg", ".tft") {}

    HoldingTestFilter* newSpecies() const override { return new (std::nothrow) HoldingTestFilter; }
    HoldingTestFilter* copy() const override { return new (std::nothrow) HoldingTestFilter(*this); }

    std::uint16_t visitDocumentStart(GDocumentStart& start) override {
        return beginDocument(start);
    }
    std::uint16_t visitPageStart(GPageStart& start) override {
        return beginPageStore(start, static_cast<std::uint32_t>(storedPageCount() + 1));
    }
    std::uint16_t visitPageEnd(GPageEnd& end) override { return endPageStore(end); }
    std::uint16_t visitDocumentEnd(GDocumentEnd& end) override { return finishDocument(end); }
    std::uint16_t visitManualDuplexFirstHalf(GManualDuplexFirstHalf& half) override {
        return finishDocument(half);
    }
    std::uint16_t visitJobAbort(GJobAbort&) override {
        discardStores();
        return 0;
    }

    std::vector<std::size_t> order;

protected:
    void insertPages(GCommandComposite& output, std::list<GCommandPtr>& pages) override {
        if (order.empty()) {
            GPageStoreFilter::insertPages(output, pages);
            return;
        }
        const std::vector<GCommandPtr> held(pages.begin(), pages.end());
        for (std::size_t index : order) {
            if (index < held.size()) {
                output.insert(held[index].get());
            }
        }
    }
};
