// Job extensions with property-sheet pages for tests, registered in process under a file name
// in the driver's module directory (a PlatformTest with a current services factory). Each
// answers interface 1 with its page function (and a release function unless told not to);
// the page function announces `pageCount` pages and fills descriptor k with flags k + 1,
// template 100 + k and the stand-in's dialog procedure. Every call is logged as
// "<file name>:<entry>". Up to kMaxLive live at a time.
#pragma once

#include "driver/ExtensionInterface.h"
#include "platform/win16/Modules.h"
#include "tests/support/ExtensionModuleStandIn.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class PageExtensionStandIn {
public:
    static constexpr std::size_t kMaxLive = 4;
    using WORD = extension::WORD;

    explicit PageExtensionStandIn(const std::string& fileName) : fileName(fileName) {
        for (std::size_t i = 0; i < kMaxLive; ++i) {
            if (live()[i] == nullptr) {
                live()[i] = this;
                slot_ = i;
                break;
            }
        }
        static constexpr std::array<platform::ModuleApiProcedure, kMaxLive> kQueries = {
            &queryInterface<0>, &queryInterface<1>, &queryInterface<2>, &queryInterface<3>};
        platform::ModuleImage image;
        platform::ModuleExport entry;
        entry.apiProcedure = kQueries[slot_];
        image.exports[extension::kQueryInterfaceName] = entry;
        platform::registerModule(ExtensionModuleStandIn::pathOf(fileName), std::move(image));
    }
    ~PageExtensionStandIn() { live()[slot_] = nullptr; }
    PageExtensionStandIn(const PageExtensionStandIn&) = delete;
    PageExtensionStandIn& operator=(const PageExtensionStandIn&) = delete;

    static std::vector<std::string>& log() {
        static std::vector<std::string> calls;
        return calls;
    }
    // The dialog procedure every descriptor names.
    static std::int16_t procedure(WORD, WORD, WORD, std::int32_t) { return 0; }

    std::string fileName;
    WORD interfaceAnswer = 0; // non-zero: refuses interface 1
    bool hasRelease = true;
    WORD pageCount = 0;
    WORD countAnswer = 0;
    WORD fillAnswer = 0;
    WORD releaseAnswer = 0;
    int released = 0;
    // What the fill call received, and a hook run inside it.
    extension::PageHostEntry host = nullptr;
    void* context = nullptr;
    std::function<void(PageExtensionStandIn&)> duringFill;

private:
    static std::array<PageExtensionStandIn*, kMaxLive>& live() {
        static std::array<PageExtensionStandIn*, kMaxLive> modules{};
        return modules;
    }
    template <std::size_t N> static PageExtensionStandIn& self() { return *live()[N]; }
    void note(const std::string& entry) { log().push_back(fileName + ":" + entry); }

    template <std::size_t N> static WORD queryInterface(WORD id, void* table) {
        PageExtensionStandIn& m = self<N>();
        m.note("query " + std::to_string(id));
        if (m.interfaceAnswer != 0 || id != extension::kPageInterface) {
            return m.interfaceAnswer != 0 ? m.interfaceAnswer : WORD{5};
        }
        *static_cast<extension::PageInterfaceTable*>(table) = {&pages<N>, m.hasRelease ? &release<N>
                                                                                       : nullptr};
        return 0;
    }
    template <std::size_t N>
    static WORD pages(WORD* count, extension::PageDescriptor* descriptors,
                      extension::PageHostEntry host, void* context) {
        PageExtensionStandIn& m = self<N>();
        m.context = context;
        if (descriptors == nullptr) {
            m.note("count");
            *count = m.pageCount;
            return m.countAnswer;
        }
        m.note("fill " + std::to_string(*count));
        m.host = host;
        for (WORD k = 0; k < *count && k < m.pageCount; ++k) {
            descriptors[k] = {DWORD(k + 1), 0, DWORD(100 + k), &procedure};
        }
        if (m.duringFill) {
            m.duringFill(m);
        }
        return m.fillAnswer;
    }
    template <std::size_t N> static WORD release(void* context) {
        PageExtensionStandIn& m = self<N>();
        m.note("release");
        m.context = context;
        ++m.released;
        return m.releaseAnswer;
    }

    std::size_t slot_ = 0;
};
