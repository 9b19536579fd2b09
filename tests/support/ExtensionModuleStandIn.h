// Extension modules for tests, registered in process under a file name in the driver's module
// directory (a PlatformTest with a current services factory). Each stand-in answers interface
// 0 with its description, data and devices, and interface 2 with a job table whose requests
// answer the bytes set for each code; every call is logged as "<file name>:<entry>[ <code>]".
// Up to kMaxLive stand-ins live at a time.
#pragma once

#include "driver/ExtensionInterface.h"
#include "driver/GOSServicesFactory.h"
#include "platform/win16/Modules.h"

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class ExtensionModuleStandIn {
public:
    static constexpr std::size_t kMaxLive = 6;
    using WORD = extension::WORD;
    using DWORD = extension::DWORD;

    // The module's full name in the module directory.
    static std::string pathOf(const std::string& fileName) {
        return GOSServicesFactory::instance()->moduleDirectory() + "\\" + fileName;
    }
    // Copies the text into the field; a text of the field's size fills it without terminator.
    template <std::size_t N> static void setText(char (&field)[N], const std::string& text) {
        std::memset(field, 0, N);
        std::memcpy(field, text.data(), std::min(N, text.size()));
    }

    // A well-behaved extension named `name` (owner "Owner"), taking part in jobs through
    // `jobModule` (registered under that name too) when one is given.
    explicit ExtensionModuleStandIn(const std::string& fileName, const std::string& name = "Ext",
                                    const std::string& jobModule = {})
        : fileName(fileName) {
        for (std::size_t i = 0; i < kMaxLive; ++i) {
            if (live()[i] == nullptr) {
                live()[i] = this;
                slot_ = i;
                break;
            }
        }
        setText(info.owner, "Owner");
        setText(info.name, name);
        setText(info.subtitle, "Subtitle");
        setText(info.detail, "Detail");
        setText(info.support, "Support");
        setText(info.note, "Note");
        if (!jobModule.empty()) {
            info.flags = extension::kTakesPartInJobs;
            setText(info.jobModule, jobModule);
        }
        registerAs(fileName);
        if (!jobModule.empty()) {
            registerAs(jobModule);
        }
    }
    ~ExtensionModuleStandIn() { live()[slot_] = nullptr; }
    ExtensionModuleStandIn(const ExtensionModuleStandIn&) = delete;
    ExtensionModuleStandIn& operator=(const ExtensionModuleStandIn&) = delete;

    void registerAs(const std::string& name) {
        platform::ModuleImage image;
        platform::ModuleExport entry;
        entry.apiProcedure = kQueries[slot_];
        image.exports[extension::kQueryInterfaceName] = entry;
        platform::registerModule(pathOf(name), std::move(image));
    }

    // The calls of every stand-in, in order.
    static std::vector<std::string>& log() {
        static std::vector<std::string> calls;
        return calls;
    }

    std::string fileName;
    extension::ExtensionInfo info{};
    WORD interfaceAnswer = 0;                      // non-zero: refuses every interface
    std::optional<std::vector<std::uint8_t>> data; // getData offered when set
    std::vector<extension::TrayDevice> trays;      // getTrays offered when not empty
    std::vector<extension::BinDevice> bins;
    WORD devicesAnswer = 0;
    DWORD capability = 0;                 // set by initialize
    std::map<DWORD, std::string> answers; // request code -> bytes
    // What initialize received, for value questions during the job.
    extension::DriverQueryTable query{};
    void* context = nullptr;
    int released = 0;
    // Called within every request, before it answers: value questions are asked there.
    std::function<void(DWORD code)> duringRequest;

private:
    static std::array<ExtensionModuleStandIn*, kMaxLive>& live() {
        static std::array<ExtensionModuleStandIn*, kMaxLive> modules{};
        return modules;
    }
    void note(const std::string& entry) { log().push_back(fileName + ":" + entry); }

    template <std::size_t N> static ExtensionModuleStandIn& self() { return *live()[N]; }

    template <std::size_t N> static WORD queryInterface(WORD id, void* table) {
        ExtensionModuleStandIn& m = self<N>();
        m.note("query " + std::to_string(id));
        if (m.interfaceAnswer != 0) {
            return m.interfaceAnswer;
        }
        if (id == extension::kRegistrationInterface) {
            auto* t = static_cast<extension::RegistrationTable*>(table);
            t->getInfo = &getInfo<N>;
            t->completed = &completed<N>;
            t->getData = m.data ? &getData<N> : nullptr;
            t->getTrays = m.trays.empty() ? nullptr : &getTrays<N>;
            t->getBins = m.bins.empty() ? nullptr : &getBins<N>;
            return 0;
        }
        if (id == extension::kJobInterface) {
            *static_cast<extension::JobTable*>(table) = {&initialize<N>, &terminate<N>, &request<N>,
                                                         &release<N>};
            return 0;
        }
        return 1;
    }
    template <std::size_t N> static WORD getInfo(extension::ExtensionInfo* info, WORD) {
        std::memcpy(info, &self<N>().info, sizeof *info);
        return 0;
    }
    template <std::size_t N> static WORD completed() {
        self<N>().note("completed");
        return 0;
    }
    template <std::size_t N> static WORD getData(const std::uint8_t** data, WORD* length) {
        ExtensionModuleStandIn& m = self<N>();
        *data = m.data->data();
        *length = static_cast<WORD>(m.data->size());
        return 0;
    }
    template <std::size_t N>
    static WORD getTrays(const extension::TrayDevice** devices, WORD* count, WORD) {
        ExtensionModuleStandIn& m = self<N>();
        *devices = m.trays.data();
        *count = static_cast<WORD>(m.trays.size());
        return m.devicesAnswer;
    }
    template <std::size_t N>
    static WORD getBins(const extension::BinDevice** devices, WORD* count, WORD) {
        ExtensionModuleStandIn& m = self<N>();
        *devices = m.bins.data();
        *count = static_cast<WORD>(m.bins.size());
        return 0;
    }
    template <std::size_t N>
    static WORD initialize(extension::DriverQueryEntry entry, DWORD* capability, void* context) {
        ExtensionModuleStandIn& m = self<N>();
        m.note("initialize");
        entry(extension::kDriverQueryInterface, &m.query);
        m.context = context;
        *capability = m.capability;
        return 0;
    }
    template <std::size_t N> static WORD terminate(void*) {
        self<N>().note("terminate");
        return 0;
    }
    template <std::size_t N>
    static WORD request(DWORD code, const std::uint8_t** data, WORD* length, void*) {
        ExtensionModuleStandIn& m = self<N>();
        m.note("request " + std::to_string(code));
        if (m.duringRequest) {
            m.duringRequest(code);
        }
        const auto found = m.answers.find(code);
        if (found == m.answers.end()) {
            return 1;
        }
        *data = reinterpret_cast<const std::uint8_t*>(found->second.data());
        *length = static_cast<WORD>(found->second.size());
        return 0;
    }
    template <std::size_t N> static WORD release(const std::uint8_t*, void*) {
        ++self<N>().released;
        return 0;
    }

    static constexpr platform::ModuleApiProcedure kQueries[kMaxLive] = {
        &queryInterface<0>, &queryInterface<1>, &queryInterface<2>,
        &queryInterface<3>, &queryInterface<4>, (&queryInterface<5>)};

    std::size_t slot_ = 0;
};
