// An extension host that plays loaded extensions, for the extension hook filters' tests. Each
// extension has a capability word and answers a page request (512 / 1024 from the first filter,
// 2048 / 4096 from the second) with bytes, or with none; the host asks every extension that has
// the request's bit, in order, and answers as the real host does: a composite of the page start
// and the pass-through commands (tag 767 unless the test says otherwise), or of the commands and
// the page end, or the command itself when nothing was added. It records every operation
// ("start", "end", "512", ...) and, at the document end, puts the test's lines into the
// document end's state set as the PJL trailer's extra lines (985).
#pragma once

#include "command/GCommandComposite.h"
#include "command/GDocumentEnd.h"
#include "command/GPassThroughCommand.h"
#include "command/GState.h"
#include "driver/GExtensionHost.h"
#include "foundation/GAttributeComposite.h"
#include "foundation/GStringAttribute.h"
#include "foundation/SettingIds.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class RecordingExtensionHost : public GExtensionHost {
public:
    static constexpr std::uint32_t kFirstPageStart = 512;
    static constexpr std::uint32_t kFirstPageEnd = 1024;
    static constexpr std::uint32_t kSecondPageStart = 2048;
    static constexpr std::uint32_t kSecondPageEnd = 4096;
    static constexpr std::uint32_t kAllRequests = 512 | 1024 | 2048 | 4096;

    // The bytes an extension adds for the request and the page command; nullopt: none.
    using Answer =
        std::function<std::optional<std::string>(std::uint32_t request, const GCommand& command)>;
    struct Extension {
        std::uint32_t capabilities;
        Answer answer;
    };

    RecordingExtensionHost(GDriver& driver, std::vector<Extension> extensions)
        : GExtensionHost(driver), extensions_(std::move(extensions)) {}

    // The operations in the order they came.
    std::vector<std::string> calls;
    // The trailer lines the extensions give at the document end.
    std::vector<std::string> documentEndLines;
    std::int16_t tag = 767;

    void startJob(GDocumentStart&) override { calls.push_back("start"); }
    void endJob(GDocumentEnd& end) override {
        calls.push_back("end");
        if (end.state() == nullptr || documentEndLines.empty()) {
            return;
        }
        auto* lines = new GAttributeComposite(kExtraLinesId);
        for (const std::string& line : documentEndLines) {
            lines->insert(new GStringAttribute(line, 0));
        }
        end.state()->insert(lines);
    }
    GCommandPtr appendExtensionData(const GCommandPtr& pageStart, bool secondFilter) override {
        return ask(pageStart, secondFilter ? kSecondPageStart : kFirstPageStart, true);
    }
    GCommandPtr prependExtensionData(const GCommandPtr& pageEnd, bool secondFilter) override {
        return ask(pageEnd, secondFilter ? kSecondPageEnd : kFirstPageEnd, false);
    }

private:
    GCommandPtr ask(const GCommandPtr& command, std::uint32_t request, bool append) {
        calls.push_back(std::to_string(request));
        std::vector<GCommandPtr> added;
        for (const Extension& extension : extensions_) {
            std::optional<std::string> bytes;
            if ((extension.capabilities & request) != 0 &&
                (bytes = extension.answer(request, *command)) && !bytes->empty()) {
                auto* data =
                    new GPassThroughCommand(reinterpret_cast<const std::uint8_t*>(bytes->data()),
                                            static_cast<std::uint16_t>(bytes->size()), tag, 0);
                data->copyData();
                added.emplace_back(data);
            }
        }
        if (added.empty()) {
            return command;
        }
        GCountedSmrtPtr<GCommandComposite> result(new GCommandComposite());
        if (append) {
            result->insert(command.get());
        }
        for (const GCommandPtr& data : added) {
            result->insert(data.get());
        }
        if (!append) {
            result->insert(command.get());
        }
        return result;
    }

    std::vector<Extension> extensions_;
};
