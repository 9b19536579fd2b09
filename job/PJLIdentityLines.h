// The identification lines of the PJL job header: comments with the driver, the operating
// system and the application, the job-accounting attributes, the compact usage record, the
// job attributes stamped with date and time, and the job-storage lines (user name, job name,
// hold mode and personal key).
//
// Each writer is one item of the header, called by the job wrapper at its place; it reads the
// document set and appends complete lines to the header text. Every text from the user, the
// application, the system or the settings that goes into a quoted value is sanitised; the
// template items are raw PJL by intent. The personal key of a held job goes into its line
// and nowhere else.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class GDriver;
class MPersistent;
struct OSVersion;

class PJLIdentityLines {
public:
    // What the writers know of the job besides its settings: the document name and the
    // second title (the job name the print driver prepared), the driver core (null without a
    // print driver) and the character set of the system's ANSI code page.
    struct Job {
        std::string documentName;
        std::string secondTitle;
        const GDriver* driver = nullptr;
        std::uint16_t characterSet = 0;
    };

    // The header text is appended to; both must outlive the writer.
    PJLIdentityLines(std::string& header, const MPersistent& documentSet, Job job);

    void writeCommentLines();  // item 2
    void writeJobAccounting(); // item 4
    void writeUsage();         // item 14
    void writeJobAttributes(); // item 16
    void writeJobStorage();    // item 29

    // "OS Info:" + kind word + Windows and DOS versions.
    static std::string osInfoText(const OSVersion& record);
    // The record from the services factory, or from the system without one.
    static OSVersion operatingSystem();
    // UTF-8 of at most the first 16 characters (at most 48 bytes); an unpaired surrogate ends
    // the conversion.
    static std::string toUtf8(std::string_view text, std::uint16_t characterSet);
    // CRC-16/ARC over the first 99 bytes; 0 becomes 0xFFFF.
    static std::uint16_t textHash(std::string_view text);

private:
    const std::string* text(std::int32_t id) const;
    void commentLine(std::string_view text);
    void setLine(std::string_view text);
    void quotedSetLine(std::string_view keyword, std::string_view value);

    std::string& header_;
    const MPersistent& documentSet_;
    Job job_;
};
