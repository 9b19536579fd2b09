// The output bin of the job (248) among the bins of the installed output devices, and the
// validity tests the quick-set pool applies to the values of a stored set.
#pragma once

#include "ui/GValueFeature.h"

#include <cstdint>
#include <string>
#include <vector>

class GDestinationBinFeature : public GValueFeature {
public:
    explicit GDestinationBinFeature(GGuardian& owner);

    // The bin or the output unit (316) or the left bin's side (213) changed in the batch.
    bool wasChanged() override;
    // The bin value of a device bin id; -1 for an id that is never listed.
    static std::int16_t binValue(std::int16_t binId);
    // The string naming a bin value; -1 for none.
    std::int32_t binNameId(std::int16_t value);
    // The bins of the installed output devices, each with its value and name: bins 4 to 19 of
    // a device whose default variant is 2 after all the others, each group in walking order.
    void binList(std::vector<std::int16_t>& values, std::vector<std::string>& names);

private:
    // Whether an output device holds a bin with the id.
    bool outputDeviceHolds(std::int16_t binId);
};

// Whether a stored set's output bin name may be used: not for an accessory bin (kind 3) other
// than the lower paper source unit's, unless the flag says so.
std::int16_t destinationBinNameUsable(std::int16_t kind, const std::string& name,
                                      std::int16_t flag);
// The pool's tests that every stored value passes.
std::int16_t quicksetTestNoArguments();
std::int16_t quicksetTestFiveArguments(std::int16_t, std::int16_t, std::int16_t, std::int16_t,
                                       std::int16_t);
std::int16_t quicksetTestThreeArguments(std::int16_t, std::int16_t, std::int16_t);
