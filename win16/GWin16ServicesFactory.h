// The services factory of Windows 3.x: files, directories, temporary names, the profile's
// regional settings, random numbers, global memory, semaphores and stream managers.
#pragma once

#include "driver/GOSServicesFactory.h"
#include "platform/win16/Win16Types.h"

class GWin16ServicesFactory : public GOSServicesFactory {
public:
    GResourceMgr* createResourceManager(GPrintDriver* owner) override;
    // A spooler channel for the port and the driver's device context; null when it is not
    // usable.
    GPrintChannel* openSpoolChannel(GPrintDriver* driver, const std::string& port) override;
    // The same with an explicit device context.
    GPrintChannel* openSpoolChannel(const std::string& port, HANDLE16 deviceContext);
    GStreamManager<KitVIStream>* openInputStream(const std::string& fileName, short kind) override;
    GStreamManager<KitVIStream>* openInputBuffer(const char* buffer, std::uint32_t length,
                                                 short kind) override;
    GStreamManager<KitVOStream>* openOutputStream(const std::string& fileName, short kind) override;
    GStreamManager<KitVOStream>* openOutputBuffer(char* buffer, std::uint32_t length,
                                                  short kind) override;
    GLocaleInfo* localeInfo() override;
    // The printer value "TempDirectoryLocation"; else TMP, else TEMP, else the Windows
    // directory, which also stands in for a path that is not a directory.
    std::string tempDirectory(GDriver& driver) override;
    // The library module's directory, without the final backslash.
    std::string moduleDirectory() override;
    void seedRandom() override;
    int random() override;
    bool fileExists(const std::string& name) override;
    bool createFile(const std::string& name) override;
    void* allocateHuge(std::uint32_t bytes) override;
    void freeHuge(void* block) override;
    std::int16_t windowsVersionClass() override;
    GSimpleSemaphore* createSemaphore() override;

    virtual std::string driverFileName(GDriver& driver) = 0;

protected:
    // The application's device context that a spool job of the driver belongs to; none yet.
    virtual HANDLE16 spoolDeviceContext(GPrintDriver*) { return 0; }
};
