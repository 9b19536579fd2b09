// Peripherals for the tests of the chain: each writes what it receives into a log shared by the
// chain ("name class" for each command it processes, "name emit id" for each set it emits,
// "name visit class" for each command it filters) and can be told to refuse, hold back or leave
// the job. Its name labels its lines, so a chain read back logs the same way. The job commands
// that visit it are kept apart (visited), with the status each visit answers.
#pragma once

#include <cstdint>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "command/GDocumentEnd.h"
#include "command/GDocumentStart.h"
#include "command/GErrorCommand.h"
#include "command/GJobAbort.h"
#include "command/GNoCommand.h"
#include "command/GPageEnd.h"
#include "command/GPageStart.h"
#include "command/GPeripheralComposite.h"
#include "command/GPrinter.h"
#include "tests/command/CommandTestSupport.h"

class ChainPeripheral : public GPeripheralComposite {
public:
    static constexpr std::uint16_t kClassId = 0x7E10;

    ChainPeripheral() = default;
    ChainPeripheral(const std::string& label, std::vector<std::string>* log,
                    std::int32_t objectId = 0)
        : GPeripheralComposite(objectId), log(log) {
        setName(label);
    }
    ChainPeripheral(const ChainPeripheral&) = default;

    ChainPeripheral* newSpecies() const override { return new (std::nothrow) ChainPeripheral; }
    ChainPeripheral* copy() const override { return new (std::nothrow) ChainPeripheral(*this); }
    std::uint16_t isA() const override { return kClassId; }
    bool isKindOf(std::uint16_t kindId) const override {
        return (language && kindId == GPrinter::kPrintingLanguageKind) ||
               GPeripheralComposite::isKindOf(kindId);
    }

    GCommandPtr processCommand(GCommandPtr command) override {
        note(command.isNull() ? std::string("null") : std::to_string(command->isA()));
        return GPeripheral::processCommand(std::move(command));
    }
    void emitAttributeSet(std::int32_t setId) override {
        note("emit " + std::to_string(setId));
        GPeripheral::emitAttributeSet(setId);
    }
    GCommandPtr filterCommand(GCommandPtr command) override {
        const std::uint16_t classId = command->isA();
        note("visit " + std::to_string(classId));
        if (classId == leaveOn) {
            deactivate();
        }
        if (classId == holdBackOn) {
            return GCommandPtr(new GNoCommand(0));
        }
        auto refusal = refuse.find(classId);
        if (refusal != refuse.end()) {
            return GCommandPtr(new GErrorCommand(refusal->second, command.get(), 0));
        }
        return GPeripheral::filterCommand(std::move(command));
    }
    GPageScale pageScale(const MPersistent*, const MPersistent*, std::int16_t,
                         std::int16_t&) override {
        note("scale");
        return scale;
    }
    std::uint32_t pipelineTraits() const override { return traits; }

    std::uint16_t visitDocumentStart(GDocumentStart& c) override { return seen(705, c); }
    std::uint16_t visitDocumentEnd(GDocumentEnd& c) override { return seen(706, c); }
    std::uint16_t visitPageStart(GPageStart& c) override { return seen(709, c); }
    std::uint16_t visitPageEnd(GPageEnd& c) override { return seen(710, c); }
    std::uint16_t visitJobAbort(GJobAbort& c) override { return seen(713, c); }
    std::uint16_t visitErrorCommand(GErrorCommand& c) override { return seen(714, c); }

    std::vector<std::string>* log = nullptr;
    // Behaviour by command class: refused with a status, held back, or the peripheral leaves.
    std::map<std::uint16_t, std::int16_t> refuse;
    std::uint16_t holdBackOn = 0;
    std::uint16_t leaveOn = 0;
    // A page-language writer (kind 765).
    bool language = false;
    GPageScale scale;
    std::uint32_t traits = 0;
    std::vector<std::uint16_t> visited;
    std::map<std::uint16_t, std::uint16_t> visitAnswer;

private:
    template <class Command> std::uint16_t seen(std::uint16_t classId, Command&) {
        visited.push_back(classId);
        auto answer = visitAnswer.find(classId);
        return answer == visitAnswer.end() ? 0 : answer->second;
    }
    void note(const std::string& what) {
        if (log != nullptr) {
            log->push_back(name() + " " + what);
        }
    }
};
