// The one-object owning holder: keeps the process-wide driver registry. Destruction and reset
// delete the held object through its virtual destructor.
#pragma once

#include <memory>

template <class T> class GSingletonHolder {
public:
    explicit GSingletonHolder(T* object = nullptr) : object_(object) {}
    GSingletonHolder(const GSingletonHolder&) = delete;
    GSingletonHolder& operator=(const GSingletonHolder&) = delete;

    // Deletes the held object and holds the new one (holding it already changes nothing).
    void reset(T* object = nullptr) {
        if (object != object_.get()) {
            object_.reset(object);
        }
    }
    T* get() const { return object_.get(); }

private:
    std::unique_ptr<T> object_;
};
