// The output-cache controller of a print driver: it holds at most one cache manager, and
// empties it before any other command enters the chain (the gate), so that gathered output
// keeps its place in the command stream. The command a flush itself produces carries the pass
// token and goes through the gate without starting another flush.
#pragma once

#include <cstdint>
#include <memory>

#include "driver/GOSICacheManager.h"

class GCommand;

class GOSICacheController {
public:
    // Answers of release.
    static constexpr std::uint16_t kKept = 1;
    static constexpr std::uint16_t kReleased = 2;

    GOSICacheController() = default;
    GOSICacheController(const GOSICacheController&) = delete;
    GOSICacheController& operator=(const GOSICacheController&) = delete;
    // Deletes the manager without flushing it.
    virtual ~GOSICacheController();

    virtual bool hasPassToken() const { return passToken_ != nullptr; }
    // No manager takes single values: 501.
    virtual std::uint16_t writeObject(std::uint32_t value);
    // The manager's answer; 501 without a manager.
    virtual std::uint16_t writeBytes(const std::uint8_t* bytes, std::uint32_t length,
                                     std::int16_t tag, std::int16_t marker);
    // Adopts the manager and initialises it. Callers release a previous one first; one still
    // held is deleted unflushed rather than lost.
    virtual void install(GOSICacheManager* manager, GOSICacheTarget* target);
    // With a pass token: 0, and the token is used up when it is this command. Otherwise the
    // status of flushing the manager.
    virtual std::uint16_t gate(const GCommand* command);
    virtual std::uint16_t flush();
    virtual void setPassToken(const GCommand* command) { passToken_ = command; }
    // 1 when the manager takes the kind. Otherwise a manager is flushed (its status unused)
    // and deleted; 2.
    virtual std::uint16_t release(std::uint16_t kind);
    // The manager when it takes the kind, else null.
    virtual GOSICacheManager* managerFor(std::uint16_t kind) const;

private:
    const GCommand* passToken_ = nullptr;
    std::unique_ptr<GOSICacheManager> manager_;
};
