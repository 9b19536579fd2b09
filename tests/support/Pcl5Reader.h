// A strict reader of PCL 5 jobs for unit tests and fuzz targets. It skips a PJL header (universal
// exit language, "@PJL" lines up to ENTER LANGUAGE) and trailer, parses every escape sequence by
// the language's syntax, consumes exactly the announced bytes of every data-carrying command and
// reads GL/2 sections (mnemonics, parameters, PE numbers, LB labels). Unlike a printer it
// refuses what it does not understand: an unknown byte after ESC, a malformed value field, a
// count that runs past the end, a PE number without its final byte, an unterminated label, a
// GL/2 mnemonic the writer does not use, an incomplete number, polygon mode opened twice, closed
// or split when not open, or left open at the return to PCL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct Pcl5Item {
    enum class Kind {
        Pjl,     // name: the line without its end
        Escape,  // two-character escape: name "E"
        Command, // parameterised: name "&lO" (terminator in capitals), value "-12.5", data
        Text,    // printable bytes between commands: data
        Control, // a control code other than ESC: name "\f", "\r", ...
        Gl2,     // name "PD" (capitals), value the parameter text; LB: value the label;
                 // PE: value the flags in order with "n" for each number, numbers the numbers
    };
    Kind kind;
    std::string name;
    std::string value;
    std::vector<std::uint8_t> data;
    std::vector<std::int64_t> numbers; // PE: the decoded numbers
};

struct Pcl5Job {
    std::vector<Pcl5Item> items;
    int formFeeds = 0;
    bool pjlHeader = false;
    std::string error; // empty when the whole job was read
    std::size_t errorOffset = 0;

    bool ok() const { return error.empty(); }
    // The names of the commands and mnemonics in order, e.g. "E &lO PD"; for tests.
    std::string names() const {
        std::string out;
        for (const Pcl5Item& item : items) {
            if (item.kind == Pcl5Item::Kind::Escape || item.kind == Pcl5Item::Kind::Command ||
                item.kind == Pcl5Item::Kind::Gl2) {
                out += (out.empty() ? "" : " ") + item.name;
            }
        }
        return out;
    }
};

namespace pcl5reader {

inline constexpr std::uint8_t kEsc = 0x1B;
inline constexpr std::string_view kUel = "\x1B%-12345X";

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : in_(bytes) {}

    Pcl5Job read() {
        if (startsWith(kUel)) {
            job_.pjlHeader = true;
            pos_ += kUel.size();
            if (!pjl()) {
                return job_;
            }
        }
        while (ok() && pos_ < in_.size()) {
            if (startsWith(kUel)) {
                pos_ += kUel.size();
                gl2_ = false;
                if (!pjl()) {
                    return job_;
                }
                continue;
            }
            gl2_ ? gl2Step() : pclStep();
        }
        if (ok() && gl2_) {
            // A job may end inside GL/2 only after whole instructions.
            fail("the job ends inside GL/2 without a return to PCL");
        }
        return job_;
    }

private:
    bool ok() const { return job_.error.empty(); }
    bool at(std::size_t i) const { return pos_ + i < in_.size(); }
    std::uint8_t peek(std::size_t i = 0) const { return in_[pos_ + i]; }
    bool startsWith(std::string_view s) const {
        if (in_.size() - pos_ < s.size()) {
            return false;
        }
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (in_[pos_ + i] != static_cast<std::uint8_t>(s[i])) {
                return false;
            }
        }
        return true;
    }
    void fail(std::string message) {
        if (ok()) {
            job_.error = std::move(message);
            job_.errorOffset = pos_;
        }
    }
    void add(Pcl5Item item) { job_.items.push_back(std::move(item)); }

    // "@PJL" lines after a universal exit; false at an error. ENTER LANGUAGE hands over to PCL;
    // the job may also end here (the trailer) or exit again.
    bool pjl() {
        while (pos_ < in_.size()) {
            if (startsWith(kUel)) {
                pos_ += kUel.size();
                continue;
            }
            if (!startsWith("@PJL")) {
                fail("a byte after the universal exit that starts no @PJL line");
                return false;
            }
            std::string line;
            while (pos_ < in_.size() && peek() != '\n') {
                line += static_cast<char>(peek());
                ++pos_;
            }
            if (pos_ == in_.size()) {
                fail("a @PJL line without its line feed");
                return false;
            }
            ++pos_;
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            const bool enter = line.find("ENTER LANGUAGE") != std::string::npos;
            add({Pcl5Item::Kind::Pjl, line, {}, {}, {}});
            if (enter) {
                return true;
            }
        }
        return true;
    }

    void pclStep() {
        const std::uint8_t b = peek();
        if (b == kEsc) {
            escape();
            return;
        }
        if (b < 0x20 || b == 0x7F) {
            ++pos_;
            if (b == 0x0C) {
                ++job_.formFeeds;
            }
            add({Pcl5Item::Kind::Control, std::string(1, static_cast<char>(b)), {}, {}, {}});
            return;
        }
        Pcl5Item text{Pcl5Item::Kind::Text, {}, {}, {}, {}};
        while (pos_ < in_.size() && peek() >= 0x20 && peek() != 0x7F) {
            text.data.push_back(peek());
            ++pos_;
        }
        add(std::move(text));
    }

    // ESC followed by one character 0x30-0x7E, or by a parameterised character 0x21-0x2F, an
    // optional group character 0x60-0x7E and value fields, each a value and a terminator
    // (lower case continues, upper case ends).
    void escape() {
        ++pos_;
        if (!at(0)) {
            fail("ESC at the end of the job");
            return;
        }
        const std::uint8_t c = peek();
        if (c >= 0x30 && c <= 0x7E) {
            ++pos_;
            add({Pcl5Item::Kind::Escape, std::string(1, static_cast<char>(c)), {}, {}, {}});
            return;
        }
        if (c < 0x21 || c > 0x2F) {
            fail("ESC followed by a byte that starts no command");
            return;
        }
        ++pos_;
        std::string prefix(1, static_cast<char>(c));
        if (at(0) && peek() >= 0x60 && peek() <= 0x7E) {
            prefix += static_cast<char>(peek());
            ++pos_;
        }
        for (;;) {
            std::string value;
            if (at(0) && (peek() == '+' || peek() == '-')) {
                value += static_cast<char>(peek());
                ++pos_;
            }
            bool point = false;
            while (at(0) && ((peek() >= '0' && peek() <= '9') || (peek() == '.' && !point))) {
                point = point || peek() == '.';
                value += static_cast<char>(peek());
                ++pos_;
            }
            if (!at(0)) {
                fail("an escape sequence without its terminator");
                return;
            }
            const std::uint8_t t = peek();
            if (t < 0x40 || t > 0x7E) {
                fail("a value field without a terminator character");
                return;
            }
            ++pos_;
            const bool last = t < 0x60;
            const char upper = static_cast<char>(last ? t : t - 0x20);
            Pcl5Item item{Pcl5Item::Kind::Command, prefix + upper, value, {}, {}};
            if (carriesData(item.name) && !data(item)) {
                return;
            }
            const bool enterGl2 = item.name == "%B";
            const bool leaveGl2 = item.name == "%A";
            add(std::move(item));
            if (enterGl2) {
                gl2_ = true;
            } else if (leaveGl2) {
                gl2_ = false;
                if (polygonMode_) {
                    fail("polygon mode is still open at the return to PCL");
                    return;
                }
            }
            if (last) {
                return;
            }
        }
    }

    // Commands followed by as many bytes as their value gives: the "W" forms, raster data by
    // plane and transparent print data.
    static bool carriesData(const std::string& name) {
        return (name.size() >= 2 && name.back() == 'W') || name == "*bV" || name == "&pX";
    }

    bool data(Pcl5Item& item) {
        const std::string& v = item.value;
        if (v.empty() || v.find_first_not_of("0123456789") != std::string::npos || v.size() > 9) {
            fail("a data command without a plain byte count: " + item.name + " " + v);
            return false;
        }
        const std::size_t count = std::stoul(v);
        if (in_.size() - pos_ < count) {
            fail("the data of " + item.name + " runs past the end of the job");
            return false;
        }
        item.data.assign(in_.begin() + static_cast<std::ptrdiff_t>(pos_),
                         in_.begin() + static_cast<std::ptrdiff_t>(pos_ + count));
        pos_ += count;
        return true;
    }

    static bool isLetter(std::uint8_t b) {
        return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    }
    static char upper(std::uint8_t b) { return static_cast<char>(b >= 'a' ? b - 0x20 : b); }

    void gl2Step() {
        const std::uint8_t b = peek();
        if (b == kEsc) {
            escape();
            return;
        }
        if (b == ';' || b == ' ' || b == '\r' || b == '\n' || b == '\t' || b == ',') {
            ++pos_;
            return;
        }
        if (!isLetter(b) || !at(1) || !isLetter(peek(1))) {
            fail("a GL/2 byte that starts no mnemonic");
            return;
        }
        Pcl5Item item{Pcl5Item::Kind::Gl2, {upper(b), upper(peek(1))}, {}, {}, {}};
        pos_ += 2;
        if (kGl2Mnemonics.find(item.name + " ") == std::string_view::npos) {
            fail("an unknown GL/2 mnemonic " + item.name);
            return;
        }
        if (item.name == "LB") {
            label(item);
        } else if (item.name == "PE") {
            encodedPolyline(item);
        } else if (item.name == "DT") {
            labelTerminatorCommand(item);
        } else {
            parameters(item);
            numbersComplete(item);
        }
        if (ok() && item.name == "PM") {
            polygonModeStep(item.value);
        }
        if (ok()) {
            add(std::move(item));
        }
    }

    static constexpr std::string_view kGl2Mnemonics =
        "IN SC IR RO WU AC SP PP PW TD IW MC TR PE PM FP EP PU PD BZ RR RQ AA LA LT UL FT CF SV PC "
        "DI "
        "LO SB FI SD SS LB LM DT ";

    // Every parameter a whole number: a sign, digits, at most one point with digits around it.
    void numbersComplete(const Pcl5Item& item) {
        std::string token;
        bool afterComma = false;
        const auto check = [&](bool end) {
            bool digits = false;
            bool point = false;
            bool valid = !token.empty() || (!afterComma && end);
            for (std::size_t i = 0; valid && i < token.size(); ++i) {
                const char c = token[i];
                if (c >= '0' && c <= '9') {
                    digits = true;
                } else if (c == '.' && !point) {
                    point = true;
                } else {
                    valid = (c == '+' || c == '-') && i == 0;
                }
            }
            if (!valid || (!token.empty() && !digits)) {
                fail("an incomplete number in " + item.name + item.value);
            }
            token.clear();
        };
        for (char c : item.value) {
            if (c == ',') {
                check(false);
                afterComma = true;
            } else if (c == ' ' || c == '\r' || c == '\n' || c == '\t') {
                if (!token.empty()) {
                    check(false);
                }
            } else {
                token += c;
            }
        }
        if (ok()) {
            check(true);
        }
    }

    // PM0 opens polygon mode, PM1 closes a subpolygon inside it and PM2 ends it.
    void polygonModeStep(const std::string& value) {
        const bool opens = value.empty() || value == "0";
        if (opens == polygonMode_ || (value == "1" && !polygonMode_)) {
            fail("PM" + value + (polygonMode_ ? " inside" : " outside") + " polygon mode");
        } else if (value != "1") {
            polygonMode_ = opens;
        }
    }

    // Numbers separated by commas or blanks, up to ";", the next mnemonic or an escape.
    void parameters(Pcl5Item& item) {
        while (at(0)) {
            const std::uint8_t b = peek();
            if (b == ';') {
                ++pos_;
                return;
            }
            if (isLetter(b) || b == kEsc) {
                return;
            }
            if (!((b >= '0' && b <= '9') || b == '.' || b == '+' || b == '-' || b == ',' ||
                  b == ' ' || b == '\r' || b == '\n' || b == '\t')) {
                fail("a byte that is no GL/2 parameter in " + item.name);
                return;
            }
            item.value += static_cast<char>(b);
            ++pos_;
        }
    }

    void label(Pcl5Item& item) {
        while (at(0) && peek() != labelTerminator_) {
            item.value += static_cast<char>(peek());
            ++pos_;
        }
        if (!at(0)) {
            fail("a label without its terminator");
            return;
        }
        ++pos_;
    }

    // DT: the label terminator (ETX when none is given), then an optional mode.
    void labelTerminatorCommand(Pcl5Item& item) {
        if (!at(0) || peek() == ';') {
            labelTerminator_ = 0x03;
        } else {
            labelTerminator_ = peek();
            item.value += static_cast<char>(peek());
            ++pos_;
        }
        parameters(item);
    }

    // PE: flags (":" pen, "<" pen up, ">" fractional bits, "=" absolute, "7" seven-bit) and
    // base-64 or base-32 numbers, least significant digit first, each ended by a final byte.
    void encodedPolyline(Pcl5Item& item) {
        bool sevenBit = false;
        std::uint64_t value = 0;
        int shift = 0;
        bool inNumber = false;
        while (at(0)) {
            const std::uint8_t b = peek();
            ++pos_;
            if (b == ';') {
                if (inNumber) {
                    fail("a PE number cut before its final byte");
                }
                return;
            }
            if (b == ':' || b == '<' || b == '>' || b == '=' || b == '7') {
                if (inNumber) {
                    fail("a PE flag inside a number");
                    return;
                }
                sevenBit = sevenBit || b == '7';
                item.value += static_cast<char>(b);
                continue;
            }
            if (b <= 0x20) {
                continue;
            }
            const int bits = sevenBit ? 5 : 6;
            const bool final = sevenBit ? (b >= 95 && b <= 126) : (b >= 191 && b <= 254);
            const bool digit = sevenBit ? (b >= 63 && b <= 94) : (b >= 63 && b <= 126);
            if (!final && !digit) {
                fail("a byte that is no PE number");
                return;
            }
            if (shift > 60) {
                fail("a PE number too long");
                return;
            }
            value |= static_cast<std::uint64_t>(b - (final ? (sevenBit ? 95 : 191) : 63)) << shift;
            shift += bits;
            inNumber = !final;
            if (final) {
                const auto magnitude = static_cast<std::int64_t>(value >> 1);
                item.numbers.push_back(value & 1 ? -magnitude : magnitude);
                item.value += 'n';
                value = 0;
                shift = 0;
            }
        }
        fail(inNumber ? "a PE number cut before its final byte" : "PE without its ';'");
    }

    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
    bool gl2_ = false;
    bool polygonMode_ = false;
    std::uint8_t labelTerminator_ = 0x03;
    Pcl5Job job_;
};

} // namespace pcl5reader

inline Pcl5Job readPcl5(std::span<const std::uint8_t> bytes) {
    return pcl5reader::Reader(bytes).read();
}
