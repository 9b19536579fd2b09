// The network registry agent, as a window of ours: while it runs, a window of the class
// "qxnra" answers the registered message "QXNRA_CLIENT_REQUEST" sent with wParam 1. Request
// code 6 marks every installed printer whose driver data hold "QxrdbUpdateRequest" = 1; code 1
// answers the marked printers and needs a code 6 before it (a code 1 alone is refused): in
// each marked printer's driver data every value of the table that still holds its placeholder
// (6400 as REG_DWORD, " " as REG_SZ, an empty REG_BINARY) takes the table's value, and
// "QxrdbUpdateRequest" becomes 0. An accepted request answers 0, a refused one 1. Every
// request is recorded.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace maker {

struct AgentRequest {
    std::uint16_t wParam = 0;
    std::int32_t lParam = 0;
    bool operator==(const AgentRequest&) const = default;
};

// A value the agent reports: its type and bytes as they are written.
struct AgentValue {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> bytes;
    bool operator==(const AgentValue&) const = default;
};
AgentValue agentNumber(std::uint32_t value);
AgentValue agentText(const std::string& text);
AgentValue agentBinary(std::vector<std::uint8_t> bytes);

struct AgentState {
    // The agent's window while it runs, else 0.
    std::uint16_t window = 0;
    // Codes the agent refuses (a script).
    std::set<std::int32_t> refusedCodes;
    // What the agent reports, by value name ("MODEL_NAME", "hrDiskStorageMedia1"); a value
    // not in the table is left unfilled.
    std::map<std::string, AgentValue> table;
    // The printers (key names) that the last code 6 marked.
    std::vector<std::string> marked;
    bool markedSinceAnswer = false;
    std::vector<AgentRequest> requests;
};

AgentState& agent();
// Makes the agent's window exist (once); the handle.
std::uint16_t startAgent();
// The window goes; what was recorded stays.
void stopAgent();
// Stops the agent and forgets its state. Call it before the platform's windows are reset, or
// before any window is made after that reset.
void resetAgent();

} // namespace maker
