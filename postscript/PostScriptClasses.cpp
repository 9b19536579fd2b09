#include "postscript/PostScriptClasses.h"

#include "driver/PostScriptHeaderSeam.h"
#include "postscript/GPostScript.h"
#include "postscript/PSLibProcSets.h"
#include "postscript/PSLibStructure.h"

namespace {
const KitClassRow rows[] = {
    {GPostScript::kClassId, "GPostScript", createPersistent<GPostScript>},
};

// A PostScript writer (an object of its class, whatever the subclass) names its standard
// procedure set; any other writer has no header.
class WriterHeaderSeam : public PostScriptHeaderSeam {
public:
    bool headerName(const MPersistent* writer, std::int16_t, std::string& name) const override {
        return writer != nullptr && writer->isKindOf(GPostScript::kClassId) &&
               psLibProcSetName(nullptr, kPSLibStandardProcSet, name) == kPSLibOk;
    }
};
const WriterHeaderSeam headerSeam;
} // namespace

std::span<const KitClassRow> postScriptClassRows() {
    return rows;
}

void installPostScriptSeams() {
    PostScriptHeaderSeam::install(&headerSeam);
}

void removePostScriptSeams() {
    PostScriptHeaderSeam::install(nullptr);
}
