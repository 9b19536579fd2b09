// The pieces of the job-name builder: a job name has at most 16 characters, taken from the
// application's document name or a date stamp, and checked against the characters the printer
// takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace jobname {

inline constexpr std::size_t kLength = 16;
using Units = std::vector<std::uint16_t>;

// The name after its last "/", then after its last "\".
Units cutPath(const Units& name);
// The text after the first match of "Microsoft [A-Z,a-z]+ - ", or the whole text.
std::string stripApplicationPrefix(const std::string& name);
// "%4.4d%2.2d%2.2d%2.2d%2.2d%2.2d" of the date and time.
std::string dateStamp(int year, int month, int day, int hour, int minute, int second);
// Capitalises a to z in place. Fails at a code below 32, above 126 or a double quote, and when
// no character was looked at; zero positions are skipped.
bool checkAscii(Units& name);
// Every character up to the first zero (at most 16) lies in the table, laid out as the segment
// arrays of a format-4 character map (segment count x 2 at byte 2, end codes from byte 10,
// start codes after a pad word). Without a table, or with one shorter than its segment count
// needs, any character fails; no character passes.
bool checkTable(const Units& name, const std::uint8_t* table, std::size_t length);
// The UTF-8 form of the units up to the first zero.
std::string utf8(const Units& name);

} // namespace jobname
