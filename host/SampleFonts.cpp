/*
 * Checks the font catalogue, then the font folder, then the faces in order, and stops at the first
 * failure, so a run reports one cause; catalogue warnings alone do not fail it.
 */
#include "host/SampleFonts.h"

#include "platform/win16/FontEngine.h"

#include <cstdio>
#include <filesystem>

bool sampleFontsUsable(const std::vector<std::string>& faces) {
    const platform::FontCatalogueReport report = platform::fontCatalogueReport();
    if (!report.fault.empty()) {
        std::fprintf(stderr, "printhost: %s\n", report.fault.c_str());
        return false;
    }
    for (const std::string& warning : report.warnings) {
        std::fprintf(stderr, "printhost: warning: %s; the line is left out\n", warning.c_str());
    }
    // A folder that is not in use may give no fonts without failing the check.
    if (report.folderUsed && report.folderFonts == 0) {
        std::error_code error;
        // With an error code this does not throw; a folder that cannot be examined is reported as
        // not existing.
        const bool exists = std::filesystem::is_directory(report.folder, error);
        std::fprintf(stderr, "printhost: PD_FONT_DIRECTORY: the font folder %s %s\n",
                     report.folder.c_str(),
                     exists ? "holds none of the fonts DejaVuSans.ttf, DejaVuSansMono.ttf, "
                              "DejaVuSerif.ttf and their bold forms"
                            : "does not exist");
        return false;
    }
    // An empty list, as sampleFaces gives for "cad", passes once the catalogue and folder checks
    // have.
    for (const std::string& face : faces) {
        if (platform::drawableFonts(face).empty()) {
            std::fprintf(stderr,
                         "printhost: the face \"%s\" of the sample has no font that can be drawn "
                         "(from PD_FONT_CATALOGUE or the font folder %s)\n",
                         face.c_str(), report.folder.c_str());
            return false;
        }
    }
    return true;
}
