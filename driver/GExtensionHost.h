// The job-time extension host of one driver object. Extensions are outside modules in the
// driver's module directory. At registration one describes itself, may add its own trays and
// bins and may leave up to 50 bytes of data, all kept in the document settings; in every job
// the host loads the job module of each registered extension that takes part, hands it the
// driver query entry and gathers the bytes it gives for the job header and trailer, the
// page-language stream and around every page.
//
// Stored registrations: member 368 holds list 987, each entry a composite (id 0) of string 988
// owner, 989 name, 990 subtitle, value 996 flags (low 16 bits), 991 detail, 992 job module, 993
// support, 994 note and value 995 its index 0 to 3. Member 367 holds list 997, each entry string
// 998 (the data bytes) and value 995, the index of its registration. A list of one member whose
// 995 is 100 is a placeholder and counts as empty.
#pragma once

#include "command/GCommand.h"
#include "driver/ExtensionInterface.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

class GDriver;
class GDocumentStart;
class GDocumentEnd;
class GDynamicLibrary;
class GPageStart;
class GPageEnd;
class MPersistent;

class GExtensionHost {
public:
    // What value questions and data requests read during a job.
    struct JobContext {
        GDriver* driver = nullptr;
        MPersistent* documentSettings = nullptr;
        GCommand* currentCommand = nullptr;
        const MPersistent* printingLanguage = nullptr;
        std::array<const extension::ExtensionInfo*, extension::kSlots> infos{};
        std::array<std::string, extension::kSlots> data;
        std::uint16_t count = 0;
    };

    explicit GExtensionHost(GDriver& driver);
    // Terminates and unloads the job modules of a job that did not end.
    virtual ~GExtensionHost();
    GExtensionHost(const GExtensionHost&) = delete;
    GExtensionHost& operator=(const GExtensionHost&) = delete;

    // Registers or unregisters the extension module of that file name in the module directory:
    // a status of the extension interface. A name that is not a plain file name answers 1
    // without loading anything.
    std::uint16_t registerExtension(const std::string& fileName);
    std::uint16_t unregisterExtension(const std::string& fileName);

    // The job operations the extension hook filters call. `secondFilter` is false for the
    // filter near the driver (requests 512 / 1024) and true for the one after the holders
    // (2048 / 4096). The page operations answer the command to pass on: the very same
    // object when no extension adds data.
    virtual void startJob(GDocumentStart& command);
    virtual void endJob(GDocumentEnd& command);
    virtual GCommandPtr appendExtensionData(const GCommandPtr& pageStart, bool secondFilter);
    virtual GCommandPtr prependExtensionData(const GCommandPtr& pageEnd, bool secondFilter);

    // Adds (removes) the extension's tray and bin devices to (from) the paper handling.
    std::uint16_t installPaperHandling(const extension::RegistrationTable& table,
                                       std::uint32_t flags);
    std::uint16_t removePaperHandling(const extension::RegistrationTable& table,
                                      std::uint32_t flags);

    // A value question of a UI extension module against its own settings composite.
    std::uint16_t answerForSettings(std::uint16_t code, std::uint16_t* answer,
                                    const MPersistent* settings);
    // The driver query entry handed to the job modules: interface 50 fills the table, any
    // other id answers 5.
    static extension::WORD driverQueryInterface(extension::WORD interfaceId,
                                                extension::DriverQueryTable* table);

    const JobContext& jobContext() const { return *jobContext_; }
    // Whether a job module of the slot is loaded.
    bool hasJobModule(std::size_t slot) const;

    // True for a plain file name: not empty, at most `maxLength` characters, no path
    // separator, colon or "..".
    static bool isPlainModuleName(const std::string& name, std::size_t maxLength);

private:
    struct Slot {
        std::unique_ptr<extension::ExtensionInfo> info;
        extension::JobTable table{};
        std::unique_ptr<GDynamicLibrary> module;
        extension::DWORD capability = 0;
    };
    class RegistrationModule;

    // Registration lists.
    std::uint16_t addRegistration(const extension::ExtensionInfo& info, std::int16_t& index);
    std::uint16_t addData(const std::uint8_t* data, extension::WORD length, std::int16_t index);
    std::uint16_t removeRegistration(const extension::ExtensionInfo& info, std::int16_t& index);
    void removeData(std::int16_t index);

    // Job flow.
    void endModules();
    void loadSlots();
    // Asks every slot that offers `request` and has the code's bit, in slot order; each answer
    // given goes to `take` (null data as no bytes), then back through `release`.
    void askSlots(extension::DWORD code,
                  const std::function<void(const std::uint8_t*, extension::WORD)>& take);
    void gatherStrings(GCommand& command, extension::DWORD code, std::int32_t compositeId);
    GCommandPtr wrapPage(const GCommandPtr& command, extension::DWORD code, bool append);
    // 12 for the PCL XL writer, 11 for the PCL 5e writer, else 0.
    static extension::WORD languageWordOf(const MPersistent* language);
    extension::WORD languageWord() const;

    // Value questions.
    static extension::DWORD getValue(extension::WORD code, extension::WORD* answer, void* context);
    static extension::WORD getExtensionData(std::uint8_t* buffer, extension::WORD size,
                                            const char* name, void* context);
    static extension::WORD unsupportedQuery(extension::DWORD, extension::DWORD, extension::DWORD,
                                            extension::WORD);
    // The host a context stands for; null for anything that is not a live host.
    static GExtensionHost* liveHost(void* context);
    static std::set<const GExtensionHost*>& liveHosts();
    std::uint16_t answerValueCode(std::uint16_t code, std::uint16_t* answer,
                                  const MPersistent* settings) const;

    GDriver& driver_;
    std::array<Slot, extension::kSlots> slots_;
    std::uint16_t slotCount_ = 0;
    std::unique_ptr<JobContext> jobContext_;
};
