// The network registry agent, as a window of ours: while it runs, a window of the class
// "qxnra" answers the registered message "QXNRA_CLIENT_REQUEST" sent with wParam 1. Request
// code 6 marks every installed printer whose driver data hold "QxrdbUpdateRequest" = 1; code 1
// answers the marked printers and needs a code 6 before it (a code 1 alone is refused). An
// accepted request answers 0, a refused one 1. Every request is recorded.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace maker {

struct AgentRequest {
    std::uint16_t wParam = 0;
    std::int32_t lParam = 0;
    bool operator==(const AgentRequest&) const = default;
};

struct AgentState {
    // The agent's window while it runs, else 0.
    std::uint16_t window = 0;
    // Codes the agent refuses (a script).
    std::set<std::int32_t> refusedCodes;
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
