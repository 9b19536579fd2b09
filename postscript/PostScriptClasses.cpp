#include "postscript/PostScriptClasses.h"

#include "driver/PostScriptHeaderSeam.h"
#include "postscript/GPostScript.h"

namespace {
const KitClassRow rows[] = {
    {GPostScript::kClassId, "GPostScript", createPersistent<GPostScript>},
};

// A PostScript writer names its standard procedure set; any other writer has no header.
class WriterHeaderSeam : public PostScriptHeaderSeam {
public:
    bool headerName(const MPersistent* writer, std::int16_t, std::string& name) const override {
        const auto* postScript = dynamic_cast<const GPostScript*>(writer);
        return postScript != nullptr && postScript->procSetName(name);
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
