/*
 * Passes output to the one cache manager it owns and flushes that manager when a command reaches
 * the gate. Without a manager, writes answer kNotAccepted and flush answers 0, so callers need no
 * check of their own.
 */
#include "driver/GOSICacheController.h"

GOSICacheController::~GOSICacheController() = default;

std::uint16_t GOSICacheController::writeObject(std::uint32_t value) {
    return manager_ != nullptr ? manager_->writeObject(value) : GOSICacheManager::kNotAccepted;
}

std::uint16_t GOSICacheController::writeBytes(const std::uint8_t* bytes, std::uint32_t length,
                                              std::int16_t tag, std::int16_t marker) {
    return manager_ != nullptr ? manager_->writeBytes(bytes, length, tag, marker)
                               : GOSICacheManager::kNotAccepted;
}

void GOSICacheController::install(GOSICacheManager* manager, GOSICacheTarget* target) {
    manager_.reset(manager);
    if (manager != nullptr) {
        manager->init(this, target);
    }
}

std::uint16_t GOSICacheController::gate(const GCommand* command) {
    // A set token lets other commands through unflushed too, and stays until its own command
    // arrives.
    if (passToken_ != nullptr) {
        if (passToken_ == command) {
            passToken_ = nullptr;
        }
        return 0;
    }
    return flush();
}

std::uint16_t GOSICacheController::flush() {
    return manager_ != nullptr ? manager_->flush() : 0;
}

std::uint16_t GOSICacheController::release(std::uint16_t kind) {
    if (manager_ == nullptr) {
        return kReleased;
    }
    if (manager_->accepts(kind)) {
        return kKept;
    }
    (void)manager_->flush();
    // Must follow the flush, because deleting a manager does not send what it gathered.
    manager_.reset();
    return kReleased;
}

GOSICacheManager* GOSICacheController::managerFor(std::uint16_t kind) const {
    return manager_ != nullptr && manager_->accepts(kind) ? manager_.get() : nullptr;
}
