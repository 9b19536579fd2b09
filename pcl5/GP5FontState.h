// What the printer has of the PCL 5e writer's font selection: the GL/2 label font (its
// selection text and soft-font id), the soft font last selected by id, and the remembered
// selection parameters (height, symbol set, vertical word, label direction, text path, the bold
// and italic simulations) that let a run select its font with the fewest commands.
#pragma once

#include <cstdint>
#include <string>

struct GP5FontState {
    // Forgets the remembered font, as at the end of a job; a page start also forgets the
    // selected id, the text path and the simulations.
    void clear(bool pageStart);
    // The label font becomes "No Font" when it was the soft font of that id, and no font
    // counts as selected: what the printer has after the font's deletion.
    void forgetSoftFont(std::uint32_t id);

    std::string labelFontName;
    std::uint32_t labelFontId = 0;
    // -1: none.
    std::int32_t selectedFontId = -1;
    double fontHeight = 0.0;
    std::uint16_t fontSymbolSet = 0;
    std::int16_t verticalWord = 0;
    double labelDirection = 0.0;
    std::int16_t textPath = 0;
    std::int16_t italicSimulation = 0;
    std::int16_t boldSimulation = 0;
};
