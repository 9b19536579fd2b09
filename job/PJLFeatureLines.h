// The print-feature lines of the PJL job header: copies, resolution enhancement, edge control,
// manual duplex, duplex and binding, print quality, cleaning, toner saving, turbo mode, planes,
// grayscale, page protection, paper, tray media types, resolution and bit depth, edge to edge,
// the printer clock, dry time, the media width sensor, smoothing and content orientation.
//
// Each writer is one item of the header, called by the job wrapper at its place; it reads the
// document set (D), the wrapper configuration (W) and the printer configuration (P) and appends
// complete lines ("@PJL SET " + keyword + "=" + value + CR LF) to the header text, or nothing
// when its settings are absent. A value without a row in its table still gives the line's
// fixed part. Only the manual-duplex item changes a setting: P's permission 1010.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class GDriver;
class MPersistent;

class PJLFeatureLines {
public:
    // The header text is appended to; W, P and the driver may be null. All must outlive the
    // writer.
    PJLFeatureLines(std::string& header, const MPersistent& documentSet,
                    const MPersistent* wrapperConfiguration, MPersistent* printerConfiguration,
                    GDriver* driver);

    void writeCopies();                      // item 6
    void writeResolutionEnhancement();       // item 8
    void writeSecondResolutionEnhancement(); // item 9
    void writeEdgeControl();                 // item 10
    // Item 11: the MANUALDUPLEX line while P's 1010 is 1, then 1010 back to 1.
    void writeManualDuplexItem();
    void writeManualDuplex();
    void writeDuplex();             // item 12
    void writePrintOnBackSide();    // item 13
    void writePrintQuality();       // item 15
    void writeCleaning();           // item 17
    void writeEconomode();          // item 18
    void writeTurboMode();          // item 19
    void writePlanesInUse();        // item 20
    void writeGrayscale();          // item 21
    void writePageProtect();        // item 25
    void writePaper();              // item 26
    void writeTrayMediaTypes();     // item 27
    void writeResolution();         // item 31
    void writeEdgeToEdge();         // item 32
    void writeClockInfo();          // item 33
    void writeDryTime();            // item 34
    void writeMediaWidthSensor();   // item 35
    void writeSmoothing();          // item 36
    void writeContentOrientation(); // item 37

    // Each byte masked to 7 bits, in lower-case hexadecimal without leading zeros.
    static void appendAsciiHex(std::string& out, std::string_view text);

private:
    std::optional<std::int16_t> document(std::int32_t id) const;
    // "@PJL SET " + text + CR LF.
    void setLine(std::string_view text);
    void setLine(std::string_view keyword, std::string_view value);
    // The duplex-unit value of P, 0 without P.
    std::int16_t duplexUnit() const;

    std::string& header_;
    const MPersistent& documentSet_;
    const MPersistent* wrapper_;
    MPersistent* printer_;
    GDriver* driver_;
};
