/*
 * Supplies a print driver with what it needs from 16-bit Windows: spool channels, streams over
 * files or memory, regional settings, directories, random numbers, global memory and a version
 * class. Objects are created with non-throwing new and handed to the caller, so null has to be
 * expected. Stream names are first turned into host names, while the file test and file creation
 * pass the Windows name to OpenFile. Memory from allocateHuge has to go back through freeHuge.
 */
#include "win16/GWin16ServicesFactory.h"

#include "driver/GDriver.h"
#include "foundation/GBasicIStreamManager.h"
#include "foundation/GBasicOStreamManager.h"
#include "foundation/GLocaleInfo.h"
#include "foundation/GSimpleSemaphore.h"
#include "foundation/GWin16ResourceMgr.h"
#include "foundation/MProfileReader.h"
#include "platform/win16/FileSystem.h"
#include "platform/win16/GlobalMemory.h"
#include "platform/win16/Profile.h"
#include "platform/win16/SystemInfo.h"
#include "win16/GWin16Spooler.h"

#include <new>

namespace {

constexpr std::size_t kModuleNameLimit = 259;
constexpr const char* kCurrentVersionKey = "Software\\Microsoft\\Windows\\CurrentVersion\\";

bool isDirectory(const std::string& path) {
    // The invalid answer has all its bits set, so without the first test a missing path would pass
    // as a directory.
    const DWORD attributes = platform::GetFileAttributes(path);
    return attributes != platform::INVALID_FILE_ATTRIBUTES &&
           (attributes & platform::FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The host file behind a Windows name; empty (a file that cannot be opened) when it has none.
std::string hostFileName(const std::string& windowsName) {
    const auto path = platform::hostPath(windowsName);
    return path ? path->string() : std::string();
}

// The system profile (WIN.INI) as the locale record reads it: read once for all its entries.
class SystemProfileReader : public MProfileReader {
public:
    std::uint16_t profileInt(const char* section, const char* key, int defaultValue) override {
        return static_cast<std::uint16_t>(profile_.getInt(section, key, defaultValue));
    }
    std::string profileString(const char* section, const char* key,
                              const char* defaultValue) override {
        // At most 127 characters of an entry can come back, since the terminator takes the last
        // byte.
        char buffer[128];
        profile_.getString(section, key, defaultValue, buffer, sizeof buffer);
        return buffer;
    }

private:
    platform::ProfileSnapshot profile_ = platform::ProfileSnapshot::systemProfile();
};

} // namespace

GPrintChannel* GWin16ServicesFactory::openSpoolChannel(GPrintDriver* driver,
                                                       const std::string& port) {
    // The device context comes from spoolDeviceContext, which answers 0 unless a subclass
    // overrides it.
    return openSpoolChannel(port, spoolDeviceContext(driver));
}

GPrintChannel* GWin16ServicesFactory::openSpoolChannel(const std::string& port,
                                                       HANDLE16 deviceContext) {
    auto* channel = new (std::nothrow) GWin16Spooler(port, deviceContext);
    // A channel that is already finished is deleted here, so the caller never receives one that
    // open would refuse for that reason.
    if (channel != nullptr && !channel->isUsable()) {
        delete channel;
        return nullptr;
    }
    return channel;
}

GResourceMgr* GWin16ServicesFactory::createResourceManager(GPrintDriver* owner) {
    return new (std::nothrow) GWin16ResourceMgr(owner);
}

GStreamManager<KitVIStream>* GWin16ServicesFactory::openInputStream(const std::string& fileName,
                                                                    short kind) {
    // Null means that memory ran out; a name without a host file still yields a manager, built on
    // an empty name.
    return new (std::nothrow) GBasicIStreamManager(hostFileName(fileName), kind);
}

GStreamManager<KitVIStream>*
GWin16ServicesFactory::openInputBuffer(const char* buffer, std::uint32_t length, short kind) {
    return new (std::nothrow) GBasicIStreamManager(buffer, length, kind);
}

GStreamManager<KitVOStream>* GWin16ServicesFactory::openOutputStream(const std::string& fileName,
                                                                     short kind) {
    return new (std::nothrow) GBasicOStreamManager(hostFileName(fileName), kind);
}

GStreamManager<KitVOStream>*
GWin16ServicesFactory::openOutputBuffer(char* buffer, std::uint32_t length, short kind) {
    return new (std::nothrow) GBasicOStreamManager(buffer, length, kind);
}

GLocaleInfo* GWin16ServicesFactory::localeInfo() {
    auto* locale = new (std::nothrow) GLocaleInfo();
    if (locale != nullptr) {
        SystemProfileReader profile;
        locale->readProfile(profile);
    }
    return locale;
}

std::string GWin16ServicesFactory::tempDirectory(GDriver& driver) {
    std::string directory = getPrinterString(driver, "TempDirectoryLocation", "");
    // A configured directory is returned as it stands; isDirectory is applied to the fallbacks
    // below.
    if (!directory.empty()) {
        return directory;
    }
    if (const char* tmp = platform::getEnvironment("TMP")) {
        directory = tmp;
    } else if (const char* temp = platform::getEnvironment("TEMP")) {
        directory = temp;
    } else {
        directory = platform::GetWindowsDirectory();
    }
    // TMP set to a missing directory leads straight to the Windows directory: TEMP is read only
    // when TMP is unset.
    return isDirectory(directory) ? directory : platform::GetWindowsDirectory();
}

std::string GWin16ServicesFactory::moduleDirectory() {
    // This is a reference, so the assignment below fills the kept value for later calls. An empty
    // result does not count as kept, and the lookup is then repeated next time.
    std::string& kept = keptModuleDirectory();
    if (kept.empty()) {
        const std::string name =
            platform::GetModuleFileName(static_cast<HANDLE16>(instanceHandle() & 0xFFFF))
                .substr(0, kModuleNameLimit);
        // C:\WINDOWS\SYSTEM\A.DLL is cut to C:\WINDOWS\SYSTEM; a name without a backslash gives an
        // empty string.
        const std::size_t cut = name.rfind('\\');
        kept = cut == std::string::npos ? std::string() : name.substr(0, cut);
    }
    return kept;
}

void GWin16ServicesFactory::seedRandom() {
    const auto clock = platform::readClock();
    platform::seedRandomNumbers(clock ? static_cast<unsigned>(clock->calendarSeconds) : 0u);
}

int GWin16ServicesFactory::random() {
    return platform::randomNumber();
}

bool GWin16ServicesFactory::fileExists(const std::string& name) {
    platform::OFSTRUCT info;
    // OF_EXIST opens the file and closes it again, so there is no handle to close here.
    return platform::OpenFile(name, info, platform::OF_EXIST) != platform::HFILE_ERROR;
}

bool GWin16ServicesFactory::createFile(const std::string& name) {
    platform::OFSTRUCT info;
    // OF_CREATE empties a file that already exists, so this call must not be used to test for one.
    const platform::HFILE file =
        platform::OpenFile(name, info, platform::OF_CREATE | platform::OF_READWRITE);
    if (file == platform::HFILE_ERROR) {
        return false;
    }
    platform::_lclose(file);
    return true;
}

void* GWin16ServicesFactory::allocateHuge(std::uint32_t bytes) {
    const platform::HGLOBAL block =
        platform::GlobalAlloc(platform::GMEM_DDESHARE | platform::GMEM_ZEROINIT, bytes);
    if (block == 0) {
        return nullptr;
    }
    // The block stays locked while the caller holds the pointer. The handle is not returned;
    // freeHuge finds it again from the address.
    void* data = platform::GlobalLock(block);
    if (data == nullptr) {
        platform::GlobalFree(block);
    }
    return data;
}

void GWin16ServicesFactory::freeHuge(void* block) {
    const platform::HGLOBAL handle = platform::GlobalHandle(block);
    if (handle != 0) {
        platform::GlobalUnlock(handle);
        platform::GlobalFree(handle);
    }
}

std::int16_t GWin16ServicesFactory::windowsVersionClass() {
    if (!machineKeyExists(kCurrentVersionKey)) {
        return -1;
    }
    const std::string number = readMachineString(kCurrentVersionKey, "VersionNumber", "");
    const std::size_t first = number.find('.');
    const std::size_t second = first == std::string::npos ? first : number.find('.', first + 1);
    if (second == std::string::npos) {
        return -1;
    }
    // 4.10.1998 has its dots at positions 1 and 4, so the release is 4.10 and the class 1. Plain
    // 4.10 has no second dot and has already given -1.
    const std::string release = number.substr(0, second);
    if (release == "4.90") {
        return 2;
    }
    if (release == "4.10") {
        return 1;
    }
    if (release == "4.00") {
        return 0;
    }
    return -1;
}

GSimpleSemaphore* GWin16ServicesFactory::createSemaphore() {
    return new (std::nothrow) GDefSimpleSemaphore();
}
