// The services factory of Windows 3.x: files, directories, temporary names, the profile's
// regional settings, random numbers, global memory, semaphores and stream managers.
#pragma once

#include "driver/GOSServicesFactory.h"

class GWin16ServicesFactory : public GOSServicesFactory {
public:
    GResourceMgr* createResourceManager(GPrintDriver* owner) override;
    GStreamManager<KitVIStream>* openInputStream(const std::string& fileName,
                                                 short kind) override;
    GStreamManager<KitVIStream>* openInputBuffer(const char* buffer, std::uint32_t length,
                                                 short kind) override;
    GStreamManager<KitVOStream>* openOutputStream(const std::string& fileName,
                                                  short kind) override;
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
};
