// The PostScript writer's header-name lookup, as the header-download escape uses it: the name
// of the writer's first procedure-set header (the header number is not consulted). The
// PostScript writer, which is built on top of the driver core, installs its implementation
// when its library starts; until then no writer has a header and the answer is FALSE.
#pragma once

#include <cstdint>
#include <string>

class MPersistent;

class PostScriptHeaderSeam {
public:
    virtual ~PostScriptHeaderSeam();

    // TRUE with the header name of the writer. By default no writer has one.
    virtual bool headerName(const MPersistent* writer, std::int16_t headerNumber,
                            std::string& name) const;

    // The installed seam, this class's own when none is.
    static const PostScriptHeaderSeam& installed();
    // Installs a seam (null: back to this class's own); it must outlive its installation.
    static void install(const PostScriptHeaderSeam* seam);
};
