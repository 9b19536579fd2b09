// What the front and back cover filters share: neither holds pages nor merges or emits state
// sets, each reads the job at every document start (active or not), and their stored form is the
// peripheral part and a version word (1; read, its value ignored). Nothing of a job is stored; a
// new filter and a copy start with their job fields cleared.
#pragma once

#include <cstdint>
#include <string>

#include "command/GPeripheral.h"

class MJobServices;

class GCoverFilter : public GPeripheral {
public:
    static constexpr std::uint32_t kStoredVersion = 1;

    GCoverFilter() = default;
    GCoverFilter(std::string name, GState* defaultState, GConfiguration* configuration,
                 std::int32_t attributeId);
    GCoverFilter(const GCoverFilter& other) : GPeripheral(other) {}
    GCoverFilter& operator=(const GCoverFilter&) = delete;

    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    // Peripheral equality of two filters of one class.
    bool isEqualTo(const MPersistent& other) const override;

    void applyAttributeSet(GState*) override {}
    void emitAttributeSet(std::int32_t) override {}
    std::uint32_t pipelineTraits() const override { return 0; }

protected:
    // A document start is visited whatever the filter's state; true for one.
    bool visitedDocumentStart(GCommand& command);

    MJobServices* documentDriver_ = nullptr;

private:
    template <class In> bool restorePart(In& in);
};
