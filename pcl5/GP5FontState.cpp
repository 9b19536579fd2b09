/*
 * Brings the remembered font selection back to "nothing known", wholly or for one deleted font.
 */
#include "pcl5/GP5FontState.h"

void GP5FontState::clear(bool pageStart) {
    labelFontName.clear();
    labelFontId = 0;
    fontHeight = 0.0;
    fontSymbolSet = 0;
    labelDirection = 0.0;
    if (pageStart) {
        selectedFontId = -1;
        textPath = 0;
        italicSimulation = 0;
        boldSimulation = 0;
    }
}

void GP5FontState::forgetSoftFont(std::uint32_t id) {
    if (id == labelFontId) {
        labelFontName = "No Font";
        labelFontId = 0;
    }
    // This happens for any id, even one that was not selected.
    selectedFontId = -1;
}
