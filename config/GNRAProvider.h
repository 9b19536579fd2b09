// The status provider of the network registry agent, registered as "QXNRA 1.0": the agent is a
// program of its own that talks to networked printers and publishes their objects in the
// printers' driver data. The provider finds the agent's window, sends it the registered
// request message and keeps two lists of printer-object descriptors in its stored form.
//
// Stored form after the provider part: version 1, then the first and the second descriptor
// list (a 16-bit count, then each member through the recursive store). A stored provider of
// another version keeps empty lists; a read provider is not connected. Members of a stored
// list that are not descriptors are dropped.
#pragma once

#include "driver/GCommProvider.h"
#include "foundation/GCountedPtrVector.h"

#include <cstdint>

class GNRAProvider : public GCommProvider {
public:
    static constexpr std::uint16_t kClassId = 957;
    static constexpr const char* kRegisteredName = "QXNRA 1.0";
    static constexpr std::uint32_t kStatusKind = 0x10000;
    // The agent's window class and its request message.
    static constexpr const char* kAgentWindowClass = "qxnra";
    static constexpr const char* kRequestMessage = "QXNRA_CLIENT_REQUEST";
    // Request codes: the agent marks the printers that ask for an update, then answers them.
    static constexpr std::int32_t kMarkRequests = 6;
    static constexpr std::int32_t kAnswerRequests = 1;

    GNRAProvider* newSpecies() const override;
    GNRAProvider* copy() const override;
    std::uint16_t isA() const override { return kClassId; }
    std::uint32_t binaryStoreSize() const override;
    bool restoreGuts(KitBinaryFile& file) override;
    bool restoreGuts(KitVIStream& stream) override;
    void saveGuts(KitBinaryFile& file) const override;
    void saveGuts(KitVOStream& stream) const override;
    bool isKindOf(std::uint16_t kindId) const override;
    // The provider part's comparison, window, message and both lists, member by member.
    bool isEqualTo(const MPersistent& other) const override;

    // A new GNRAChannel for the driver and the port, whether or not the agent runs.
    GStatusChannel* createStatusChannel(GDriver* driver, const std::string& name,
                                        std::uint32_t mask, const std::string& port) override;
    std::uint32_t kindMask() const override { return kStatusKind; }
    // Only the status kind, and only while the agent can be reached; any other kind is refused
    // without looking for the agent.
    bool supportsKind(std::uint32_t mask) override;

    bool isConnected() const { return window_ != 0 && message_ != 0; }
    // Registers the request message and finds the agent's window; whether both were had.
    bool connect();
    // Sends the agent a request (connecting first when needed): true when it answers 0.
    bool sendRequest(std::int32_t code);
    // Forgets window and message, so that the next request finds the agent again.
    bool disconnect();

    std::uint16_t window() const { return window_; }
    std::uint16_t message() const { return message_; }
    const GCountedPtrVector& firstDescriptors() const { return first_; }
    const GCountedPtrVector& secondDescriptors() const { return second_; }

private:
    template <class In> bool restoreFields(In& in);
    template <class Out> void saveFields(Out& out) const;

    std::uint16_t window_ = 0;
    std::uint16_t message_ = 0;
    GCountedPtrVector first_;
    GCountedPtrVector second_;
};
