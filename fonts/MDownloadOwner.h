// What a font download state asks of the page-language writer that downloaded its font: the
// printer-memory budget and the removal of a font from the printer. The writers implement it
// with their own operations of the same names.
#pragma once

#include <cstdint>
#include <string>

class MDownloadOwner {
public:
    virtual ~MDownloadOwner() = default;

    // Each answers the bytes of printer memory still available afterwards.
    virtual std::uint32_t releasePrinterMemory(std::uint32_t bytes) = 0;
    virtual std::uint32_t reservePrinterMemory(std::uint32_t bytes) = 0;
    // Removes the downloaded font of that name from the printer.
    virtual std::int16_t deleteFont(const std::string& downloadName) = 0;
};
