// The first command of a job. Besides the names it carries the print driver that runs the job
// (not owned), through which filters and writers read the job settings, and the job name the
// driver prepared, which is not stored.
//
// Stored form of this part: the document command part, version 1, a 16-bit flag (1 when a
// driver is held), then, only when the flag is 1, the driver's 32-bit registry key. Reading
// looks the key up in the driver registry; a key that names no driver gives a null driver.
#pragma once

#include <cstdint>
#include <string>

#include "command/GDocumentCommand.h"

class MJobServices;

class GDocumentStart : public GDocumentCommand {
public:
    static constexpr std::uint16_t kClassId = 705;

    explicit GDocumentStart(std::int32_t objectId = 0);
    GDocumentStart(std::string documentName, std::string outputName, MJobServices* driver,
                   std::int32_t objectId);
    GDocumentStart(std::string documentName, std::string jobName, std::string outputName,
                   MJobServices* driver, GState* state, std::int32_t objectId);
    GDocumentStart(const GDocumentStart&) = default;
    GDocumentStart& operator=(const GDocumentStart&) = default;

    GDocumentStart* newSpecies() const override;
    GDocumentStart* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The same class, the same driver, then the document command comparison; the job name
    // takes no part.
    bool isEqualTo(const MPersistent& other) const override;
    std::uint16_t applyToPeripheral(GPeripheral& peripheral) override;

    MJobServices* driver() const { return driver_; }
    const std::string& jobName() const { return jobName_; }

private:
    template <class In> bool restorePart(In& in);
    template <class Out> void savePart(Out& out) const;

    MJobServices* driver_ = nullptr;
    std::string jobName_;
};
