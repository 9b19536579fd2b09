/*
 * Makes the drivers, font helpers and managers of this platform, reads the clock, finds the
 * driver's data file and keeps settings in several stores. Printer values go through the function
 * pair in printerData_, fetched once at construction; texts and numbers of the printer, driver,
 * machine and user keys go to the registry directly. Readers check type and size and fall back to
 * the caller's default or an empty answer instead of reporting an error. Numbers cross these
 * interfaces as four little-endian bytes, and byte blocks of a printer are split into numbered
 * pieces behind a piece count.
 */
#include "win16/GWin95ServicesFactory.h"

#include "config/GWin16Eac.h"

#include "driver/GDriver.h"
#include "fonts/GBitmapFontManager95.h"
#include "fonts/GFontMetrics95.h"
#include "fonts/GUnicodeMapper95.h"
#include "foundation/GFactorySettingsManager.h"
#include "foundation/GLocaleInfo.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/Registry.h"
#include "platform/win16/SystemInfo.h"
#include "platform/win16/TextCase.h"
#include "win16/GWin16DriverIdentifier.h"
#include "win16/GWin95PrintDriver.h"
#include "win16/GWin95QueryDriver.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

using namespace platform;

namespace {

constexpr const char* kTimeZoneKey = "System\\CurrentControlSet\\Control\\TimeZoneInformation";
constexpr DWORD kDriverValueBuffer = 80;
// Longest text value that is read back.
constexpr DWORD kMaxTextValue = 64 * 1024;
// A bias beyond one day is not a time zone.
constexpr int kMaxBiasMinutes = 24 * 60;
constexpr std::uint32_t kThaiCountry = 66;

// Puts the number together byte by byte, so neither the alignment of the buffer nor the byte order
// of the machine matters: 2C 01 00 00 gives 300.
std::uint32_t littleEndian32(const BYTE* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// The counterpart of littleEndian32. The cast keeps the low byte of each shifted value, so 300
// becomes 2C 01 00 00.
void putLittleEndian32(BYTE* bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<BYTE>(value >> (8 * i));
    }
}

// The text of a buffer up to its first zero, never past its end.
std::string textOf(const std::vector<char>& buffer, std::size_t length) {
    length = std::min(length, buffer.size());
    return std::string(buffer.data(), strnlen(buffer.data(), length));
}

// Guards names that are pasted into a registry path. An empty name would leave the path at the
// parent key, and a backslash would lead into a deeper key than the one meant.
bool isOneKeyName(const std::string& name) {
    return !name.empty() && name.find('\\') == std::string::npos;
}

// Callers check the printer name with isOneKeyName before they use this path.
std::string printerKey(GDriver& driver) {
    return std::string(kPrintersKey) + "\\" + driver.printerName();
}

// A key opened for the length of one operation.
class OpenKey {
public:
    OpenKey(HKEY root, const std::string& path, bool create = false) {
        status_ = create ? RegCreateKey(root, path.c_str(), &key_)
                         : RegOpenKey(root, path.c_str(), &key_);
    }
    ~OpenKey() {
        if (status_ == ERROR_SUCCESS) {
            RegCloseKey(key_);
        }
    }
    // A copy would hold the same handle and close it a second time.
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;

    bool isOpen() const { return status_ == ERROR_SUCCESS; }
    LONG status() const { return status_; }
    // Meaningful only while isOpen answers true; otherwise it may still be 0.
    HKEY key() const { return key_; }
    // Closes the key now and answers the status of closing it.
    LONG close() {
        // Marking the object as not open first keeps the destructor from closing the same handle
        // again. Call this only on a key that did open.
        status_ = ERROR_INVALID_HANDLE;
        return RegCloseKey(key_);
    }

private:
    HKEY key_ = 0;
    LONG status_;
};

// A REG_SZ value of a key: its type and size first, then the value into a buffer of that size.
std::optional<std::string> readTextValue(HKEY root, const std::string& key,
                                         const std::string& name) {
    OpenKey open(root, key);
    DWORD type = REG_NONE;
    DWORD size = 0;
    // The tests run from left to right, so the key is queried only when it opened. The size limit
    // is checked before the buffer is allocated, which keeps a damaged value from asking for a
    // huge block.
    if (!open.isOpen() ||
        RegQueryValueEx(open.key(), name.c_str(), &type, nullptr, &size) != ERROR_SUCCESS ||
        type != REG_SZ || size == 0 || size > kMaxTextValue) {
        return std::nullopt;
    }
    std::vector<char> buffer(size);
    // size goes in as the buffer's capacity and comes back as the bytes read. A value that has
    // grown since the first query fails here instead of running past the buffer.
    if (RegQueryValueEx(open.key(), name.c_str(), nullptr, reinterpret_cast<BYTE*>(buffer.data()),
                        &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    return textOf(buffer, size);
}

// Gives a number only when exactly four bytes were stored; a longer value already fails in the
// query. With anyType the registry type is ignored, so four bytes stored as REG_BINARY count as
// well.
std::optional<std::uint32_t> readNumberValue(HKEY root, const std::string& key,
                                             const std::string& name, bool anyType = false) {
    OpenKey open(root, key);
    BYTE bytes[4] = {};
    DWORD type = REG_NONE;
    DWORD size = sizeof bytes;
    if (!open.isOpen() ||
        RegQueryValueEx(open.key(), name.c_str(), &type, bytes, &size) != ERROR_SUCCESS ||
        (!anyType && type != REG_DWORD) || size != 4) {
        return std::nullopt;
    }
    return littleEndian32(bytes);
}

// 1996 and 2000 are leap years, 1900 is not.
bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int month, int year) {
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return isLeapYear(year) ? 29 : 28;
    default:
        return 31;
    }
}

// The month is stepped back before its length is looked up, because the new day is the last one of
// the previous month: 1 March 1996 becomes 29 February, and 1 January 1996 becomes 31 December
// 1995. Adding 6 modulo 7 moves the weekday back without going negative, so 0 becomes 6.
void dayBack(int& year, int& month, int& day, int& weekday) {
    if (--day < 1) {
        if (--month < 1) {
            month = 12;
            --year;
        }
        day = daysInMonth(month, year);
    }
    weekday = (weekday + 6) % 7;
}

// Compares with the length of the current month before leaving it: 28 February 1996 goes on to the
// 29th, 28 February 1995 to 1 March, and 31 December to 1 January of the next year.
void dayOn(int& year, int& month, int& day, int& weekday) {
    if (++day > daysInMonth(month, year)) {
        day = 1;
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    weekday = (weekday + 1) % 7;
}

} // namespace

// Keeps both functions or neither. The other methods test only the one they call, so half a pair
// would allow values to be written that could not be read back.
GWin95ServicesFactory::GWin95ServicesFactory() : printerData_(printerDataFunctions()) {
    if (printerData_.set == nullptr || printerData_.get == nullptr) {
        printerData_ = {};
    }
}

// Local time comes from the clock, and universal time is local time plus the bias in minutes.
// Without a clock the answer is false and both records stay in their initial state, but bias is
// already set by then.
bool GWin95ServicesFactory::currentTimes(DateTimeRecord& local, DateTimeRecord& universal,
                                         std::int16_t& bias) {
    local = DateTimeRecord{};
    universal = DateTimeRecord{};
    bias = 0;
    const auto clock = readClock();
    if (const auto value = readNumberValue(HKEY_LOCAL_MACHINE, kTimeZoneKey, "Bias", true)) {
        // Only the low 16 bits count, read as signed: 0xFFFFFFC4 gives -60. A value outside one
        // day is dropped and the bias stays 0, which makes both times equal.
        const auto minutes = static_cast<std::int16_t>(*value & 0xFFFF);
        if (minutes >= -kMaxBiasMinutes && minutes <= kMaxBiasMinutes) {
            bias = minutes;
        }
    }
    if (!clock) {
        return false;
    }
    local = DateTimeRecord{static_cast<std::uint16_t>(clock->year),
                           static_cast<std::uint16_t>(clock->month),
                           static_cast<std::uint16_t>(clock->day),
                           static_cast<std::uint16_t>(clock->hour),
                           static_cast<std::uint16_t>(clock->minute),
                           static_cast<std::uint16_t>(clock->second),
                           0,
                           static_cast<std::uint16_t>(clock->weekday)};
    int year = clock->year;
    int month = clock->month;
    int day = clock->day;
    int weekday = clock->weekday;
    // Quotient and remainder both carry the sign of the bias. With -330 and a local time of 03:10
    // on 1 March, the hour becomes 3 - 5 = -2 and the minute 10 - 30 = -20; the corrections below
    // turn that into 40 minutes and hour -3, then 21:40 on the last day of February.
    int hour = clock->hour + bias / 60;
    int minute = clock->minute + bias % 60;
    if (minute < 0) {
        minute += 60;
        --hour;
    } else if (minute >= 60) {
        minute -= 60;
        ++hour;
    }
    // One day of correction is enough because the bias never exceeds 24 hours: the hour lies
    // between -24 and 47 here. The minutes have to be settled first, as their carry can move the
    // hour across midnight.
    if (hour < 0) {
        hour += 24;
        dayBack(year, month, day, weekday);
    } else if (hour >= 24) {
        hour -= 24;
        dayOn(year, month, day, weekday);
    }
    universal = DateTimeRecord{static_cast<std::uint16_t>(year),
                               static_cast<std::uint16_t>(month),
                               static_cast<std::uint16_t>(day),
                               static_cast<std::uint16_t>(hour),
                               static_cast<std::uint16_t>(minute),
                               local.second,
                               0,
                               static_cast<std::uint16_t>(weekday)};
    return true;
}

// Type and Windows version are fixed for this factory, with 3 in the high word and 95 in the low
// word (0x3005F). Only the DOS version is taken from the running system.
OSVersion& GWin95ServicesFactory::osVersion(OSVersion& record) {
    OSVersion system;
    identifyOperatingSystem(system);
    record.type = OSVersion::kWindows95;
    record.windowsVersion = 3u << 16 | 95u;
    record.dosVersion = system.dosVersion;
    return record;
}

// Null when the identifier is of another kind, since the cast on a pointer yields null instead of
// throwing, and null when the memory for the object runs out. createPrintDriver follows the same
// rule.
GQueryDriver* GWin95ServicesFactory::createQueryDriver(const GDriverIdentifier& identifier) {
    const auto* device = dynamic_cast<const GWin16DriverIdentifier*>(&identifier);
    if (device == nullptr) {
        return nullptr;
    }
    return new (std::nothrow)
        GWin95QueryDriver(device->printerName(), device->modelName(), device->portName());
}

GPrintDriver* GWin95ServicesFactory::createPrintDriver(const GDriverIdentifier& identifier) {
    const auto* device = dynamic_cast<const GWin16DriverIdentifier*>(&identifier);
    if (device == nullptr) {
        return nullptr;
    }
    return new (std::nothrow)
        GWin95PrintDriver(device->printerName(), device->modelName(), device->portName());
}

GBitmapFontManager* GWin95ServicesFactory::createBitmapFontManager() {
    return new (std::nothrow) GBitmapFontManager95;
}
GFontMetrics* GWin95ServicesFactory::createFontMetrics() {
    return new (std::nothrow) GFontMetrics95;
}
GUnicodeMapper* GWin95ServicesFactory::createUnicodeMapper() {
    return new (std::nothrow) GUnicodeMapper95;
}

GWin16Eac* GWin95ServicesFactory::createEac(const std::string& printerName, GDriver& driver) {
    return new (std::nothrow) GWin16Eac(printerName, driver);
}

// Takes the name from the driver's registry key and falls back to the resource for the model when
// that entry is unusable. The answer is the full path that OpenFile reports, or an empty text when
// there is no name or no such file in the system directory.
std::string GWin95ServicesFactory::dataFileName(GDriver& driver) {
    std::string name = readDriverKeyValue(driver, "Data File");
    // Only a plain file name of the system directory is used.
    const std::size_t cut = name.find_last_of("\\/:");
    // Drops the directory and drive: "C:\DRV\ABC.PMD" becomes "ABC.PMD". A name that ends in a
    // separator becomes empty and so takes the resource path below.
    if (cut != std::string::npos) {
        name = name.substr(cut + 1);
    }
    if (name.find("..") != std::string::npos || name == ".") {
        name.clear();
    }
    // The comparison is done in lower case, so "ABC.PMD" passes. A name found through the resource
    // is written back to the key, where the next call finds it; a failed write does not matter for
    // this call.
    if (name.empty() || lowerAscii(name).find(".pmd") == std::string::npos) {
        name = dataFileNameFromResource(driver.modelName());
        if (!name.empty()) {
            writeDriverKeyValue(driver, "Data File", name);
        }
    }
    if (name.empty()) {
        return {};
    }
    OFSTRUCT info;
    // OF_EXIST opens and closes the file just to test that it is there, so no handle is left to
    // close.
    if (OpenFile(GetSystemDirectory() + "\\" + name, info, OF_EXIST) == HFILE_ERROR) {
        return {};
    }
    return info.pathName;
}

GSettingsManager* GWin95ServicesFactory::createSettingsManager(GDriver& driver) {
    return new (std::nothrow) GFactorySettingsManager(driver, *this);
}

bool GWin95ServicesFactory::setPrinterNumber(GDriver& driver, const std::string& name,
                                             std::uint32_t value) {
    if (printerData_.set == nullptr) {
        return false;
    }
    BYTE bytes[4];
    putLittleEndian32(bytes, value);
    // The set function answers 0 for success, which becomes true here.
    return printerData_.set(driver.printerName().c_str(), name.c_str(), REG_DWORD, bytes, 4) == 0;
}

bool GWin95ServicesFactory::setPrinterString(GDriver& driver, const std::string& name,
                                             const std::string& text) {
    if (printerData_.set == nullptr) {
        return false;
    }
    // The length passed leaves out the terminating zero. getPrinterString allows for that by
    // reading into a buffer with zero bytes to spare.
    return printerData_.set(driver.printerName().c_str(), name.c_str(), REG_SZ,
                            reinterpret_cast<const BYTE*>(text.data()),
                            static_cast<DWORD>(text.size())) == 0;
}

// Stores the number of pieces under the plain name and the pieces under "name:0", "name:1" and so
// on. getPrinterBytes relies on this layout, so the two have to change together. Null bytes are
// accepted only with length 0.
bool GWin95ServicesFactory::setPrinterBytes(GDriver& driver, const std::string& name,
                                            const void* bytes, std::uint32_t length) {
    if (printerData_.set == nullptr || (bytes == nullptr && length != 0)) {
        return false;
    }
    // There is always at least one piece, and a length that is an exact multiple of kPieceSize
    // ends with an empty one: twice kPieceSize gives three pieces, the last with 0 bytes.
    const std::uint32_t count = length / kPieceSize + 1;
    // The old count has to be read before the next call overwrites it. The upper limit bounds the
    // deletion loop if the stored number is nonsense.
    const std::uint32_t old = std::min(getPrinterNumber(driver, name, 0), kMaxPieces);
    if (!setPrinterNumber(driver, name, count)) {
        return false;
    }
    const auto* next = static_cast<const BYTE*>(bytes);
    std::uint32_t left = length;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t piece = std::min(left, kPieceSize);
        const std::string pieceName = name + ":" + std::to_string(i);
        if (printerData_.set(driver.printerName().c_str(), pieceName.c_str(), REG_BINARY, next,
                             piece) != 0) {
            return false;
        }
        next += piece;
        left -= piece;
    }
    // Removes what a longer earlier block left behind: with 5 old pieces and 2 new ones, pieces 2,
    // 3 and 4 go. A failed deletion does not change the answer, since readers stop at the new
    // count.
    for (std::uint32_t i = count; i < old; ++i) {
        deletePrinterValue(driver, name + ":" + std::to_string(i));
    }
    return true;
}

// False means only that there is no get function. Whether the read itself worked is in status,
// which callers must test separately; size is the byte count the function reported, which can
// exceed capacity.
bool GWin95ServicesFactory::readPrinterValue(GDriver& driver, const std::string& name, DWORD& type,
                                             void* data, std::uint32_t capacity,
                                             std::uint32_t& size, DWORD& status) {
    if (printerData_.get == nullptr) {
        return false;
    }
    DWORD needed = 0;
    status = printerData_.get(driver.printerName().c_str(), name.c_str(), &type,
                              static_cast<BYTE*>(data), capacity, &needed);
    size = needed;
    return true;
}

std::uint32_t GWin95ServicesFactory::getPrinterNumber(GDriver& driver, const std::string& name,
                                                      std::uint32_t defaultValue) {
    BYTE bytes[4] = {};
    DWORD type = REG_NONE;
    DWORD status = 0;
    std::uint32_t size = 0;
    // A failed read, another type or another size gives the default, so a stored number equal to
    // the default cannot be told from a missing one.
    if (!readPrinterValue(driver, name, type, bytes, sizeof bytes, size, status) || status != 0 ||
        type != REG_DWORD || size != 4) {
        return defaultValue;
    }
    return littleEndian32(bytes);
}

std::string GWin95ServicesFactory::getPrinterString(GDriver& driver, const std::string& name,
                                                    const std::string& defaultValue) {
    // Asks for the size with a null buffer first, where ERROR_MORE_DATA is as good as success.
    // Type starts as REG_SZ, so a size query that leaves it untouched is not rejected.
    DWORD type = REG_SZ;
    DWORD status = 0;
    std::uint32_t size = 0;
    if (!readPrinterValue(driver, name, type, nullptr, 0, size, status) ||
        (status != 0 && status != static_cast<DWORD>(ERROR_MORE_DATA)) || type != REG_SZ ||
        size <= 1 || size > kMaxTextValue) {
        return defaultValue;
    }
    // Four zero bytes more, so a text stored without its zero still ends.
    std::vector<char> buffer(size + 4, '\0');
    std::uint32_t read = 0;
    if (!readPrinterValue(driver, name, type, buffer.data(), size, read, status) || status != 0 ||
        type != REG_SZ || read == 0) {
        return defaultValue;
    }
    return textOf(buffer, read);
}

// Reads what setPrinterBytes stored, and also a block kept as one plain binary value. With a null
// buffer it answers the size to allocate; a buffer that is too small gives false.
bool GWin95ServicesFactory::getPrinterBytes(GDriver& driver, const std::string& name, void* buffer,
                                            std::uint32_t capacity, std::uint32_t& size) {
    size = 0;
    if (printerData_.get == nullptr) {
        return false;
    }
    const std::uint32_t count = getPrinterNumber(driver, name, 0);
    DWORD type = REG_NONE;
    DWORD status = 0;
    // A count of 0 also arises when the value is not a number, as with a block stored whole under
    // the plain name. It is then read directly, and ERROR_MORE_DATA passes only for a pure size
    // query.
    if (count == 0) {
        BYTE scratch[4];
        if (buffer == nullptr) {
            buffer = scratch;
            capacity = 0;
        }
        readPrinterValue(driver, name, type, buffer, capacity, size, status);
        return type == REG_BINARY &&
               (status == 0 || (status == static_cast<DWORD>(ERROR_MORE_DATA) && capacity == 0));
    }
    // Checked before the multiplication and the loop, so a damaged count can neither overflow the
    // total nor cause endless reads.
    if (count > kMaxPieces) {
        return false;
    }
    // An upper bound, as the last piece is usually shorter. A size query for three pieces answers
    // three times kPieceSize, and the real length is known only after the read.
    const std::uint32_t total = count * kPieceSize;
    if (buffer == nullptr || capacity == 0) {
        size = total;
        return true;
    }
    if (capacity < total) {
        size = total;
        return false;
    }
    auto* next = static_cast<BYTE*>(buffer);
    std::uint32_t used = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t piece = 0;
        const std::string pieceName = name + ":" + std::to_string(i);
        // Each piece is offered only the room that is left, and one that reports more is refused,
        // so used never passes capacity.
        const std::uint32_t room = std::min(capacity - used, kPieceSize);
        if (!readPrinterValue(driver, pieceName, type, next + used, room, piece, status) ||
            status != 0 || type != REG_BINARY || piece > room) {
            return false;
        }
        used += piece;
    }
    size = used;
    return true;
}

bool GWin95ServicesFactory::setPrinterKeyString(GDriver& driver, const std::string& subkey,
                                                const std::string& name, const std::string& text) {
    if (!isOneKeyName(driver.printerName())) {
        return false;
    }
    OpenKey open(HKEY_LOCAL_MACHINE, printerKey(driver) + "\\" + subkey, true);
    if (!open.isOpen()) {
        return false;
    }
    // With an empty text the key is still created, but no value is written, and that counts as
    // success. RegSetValue treats name as a subkey and sets its unnamed value, which
    // getPrinterKeyString reads back through RegQueryValue.
    return text.empty() ||
           RegSetValue(open.key(), name.c_str(), REG_SZ, text.c_str()) == ERROR_SUCCESS;
}

std::string GWin95ServicesFactory::getPrinterKeyString(GDriver& driver, const std::string& subkey,
                                                       const std::string& name,
                                                       const std::string& defaultValue) {
    if (!isOneKeyName(driver.printerName())) {
        return defaultValue;
    }
    OpenKey open(HKEY_LOCAL_MACHINE, printerKey(driver) + "\\" + subkey);
    LONG size = 0;
    if (!open.isOpen() ||
        RegQueryValue(open.key(), name.c_str(), nullptr, &size) != ERROR_SUCCESS || size <= 0 ||
        static_cast<DWORD>(size) > kMaxTextValue) {
        return defaultValue;
    }
    std::vector<char> buffer(static_cast<std::size_t>(size));
    if (RegQueryValue(open.key(), name.c_str(), buffer.data(), &size) != ERROR_SUCCESS) {
        return defaultValue;
    }
    return textOf(buffer, static_cast<std::size_t>(size));
}

// Works on the registry directly, not through printerData_. False also when the value was not
// there to delete.
bool GWin95ServicesFactory::deletePrinterValue(GDriver& driver, const std::string& name) {
    if (!isOneKeyName(driver.printerName())) {
        return false;
    }
    OpenKey open(HKEY_LOCAL_MACHINE, printerKey(driver) + "\\" + kPrinterDriverDataKey);
    return open.isOpen() && RegDeleteValue(open.key(), name.c_str()) == ERROR_SUCCESS;
}

std::string GWin95ServicesFactory::readMachineString(const std::string& key,
                                                     const std::string& name,
                                                     const std::string& defaultValue) {
    return readTextValue(HKEY_LOCAL_MACHINE, key, name).value_or(defaultValue);
}

std::uint32_t GWin95ServicesFactory::readMachineNumber(const std::string& key,
                                                       const std::string& name,
                                                       std::uint32_t defaultValue) {
    return readNumberValue(HKEY_LOCAL_MACHINE, key, name).value_or(defaultValue);
}

// Sets a starting value without disturbing an existing one, whatever its type. A missing key is
// not created; its open status is the answer. Otherwise the answer is the status of closing the
// key.
std::int32_t GWin95ServicesFactory::initMachineNumber(const std::string& key,
                                                      const std::string& name,
                                                      std::uint32_t value) {
    OpenKey open(HKEY_LOCAL_MACHINE, key);
    if (!open.isOpen()) {
        return open.status();
    }
    DWORD size = 0;
    if (RegQueryValueEx(open.key(), name.c_str(), nullptr, nullptr, &size) != ERROR_SUCCESS) {
        BYTE bytes[4];
        putLittleEndian32(bytes, value);
        RegSetValueEx(open.key(), name.c_str(), REG_DWORD, bytes, 4);
    }
    return open.close();
}

bool GWin95ServicesFactory::machineKeyExists(const std::string& key) {
    // The temporary lives until the end of the statement, so a key that opened is closed again on
    // return.
    return OpenKey(HKEY_LOCAL_MACHINE, key).isOpen();
}

std::string GWin95ServicesFactory::readUserString(const std::string& key, const std::string& name,
                                                  const std::string& defaultValue) {
    return readTextValue(HKEY_CURRENT_USER, key, name).value_or(defaultValue);
}

std::uint32_t GWin95ServicesFactory::readUserNumber(const std::string& key, const std::string& name,
                                                    std::uint32_t defaultValue) {
    return readNumberValue(HKEY_CURRENT_USER, key, name).value_or(defaultValue);
}

bool GWin95ServicesFactory::userKeyExists(const std::string& key) {
    return OpenKey(HKEY_CURRENT_USER, key).isOpen();
}

bool GWin95ServicesFactory::isThaiLocale() {
    // The pointer takes over the locale object and deletes it on return. Without one the answer is
    // false.
    std::unique_ptr<GLocaleInfo> locale(localeInfo());
    return locale && locale->countryCode() == kThaiCountry;
}

bool GWin95ServicesFactory::writeUserNumber(const std::string& key, const std::string& name,
                                            std::uint32_t value) {
    // Creates the key when it is missing, unlike the machine writer initMachineNumber.
    OpenKey open(HKEY_CURRENT_USER, key, true);
    BYTE bytes[4];
    putLittleEndian32(bytes, value);
    return open.isOpen() &&
           RegSetValueEx(open.key(), name.c_str(), REG_DWORD, bytes, 4) == ERROR_SUCCESS;
}

std::string GWin95ServicesFactory::driverFileName(GDriver& driver) {
    return readDriverKeyValue(driver, "Driver");
}

// The value has to fit into 80 bytes; a longer one fails the query and gives an empty text, just
// like a missing key. The type is not checked.
std::string GWin95ServicesFactory::readDriverKeyValue(GDriver& driver, const std::string& name) {
    if (!isOneKeyName(driver.modelName())) {
        return {};
    }
    // No backslash is added here, unlike in printerKey, so kDriversKey has to end with one.
    OpenKey open(HKEY_LOCAL_MACHINE, kDriversKey + driver.modelName());
    std::vector<char> buffer(kDriverValueBuffer, '\0');
    DWORD size = kDriverValueBuffer;
    if (!open.isOpen() ||
        RegQueryValueEx(open.key(), name.c_str(), nullptr, reinterpret_cast<BYTE*>(buffer.data()),
                        &size) != ERROR_SUCCESS) {
        return {};
    }
    return textOf(buffer, size);
}

bool GWin95ServicesFactory::writeDriverKeyValue(GDriver& driver, const std::string& name,
                                                const std::string& text) {
    if (!isOneKeyName(driver.modelName())) {
        return false;
    }
    // The driver's key is only opened, never created, so nothing is written for a model without
    // one. The length includes the terminating zero.
    OpenKey open(HKEY_LOCAL_MACHINE, kDriversKey + driver.modelName());
    return open.isOpen() && RegSetValueEx(open.key(), name.c_str(), REG_SZ,
                                          reinterpret_cast<const BYTE*>(text.c_str()),
                                          static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}
