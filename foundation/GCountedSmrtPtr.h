// A counted pointer whose count lives in the object itself (its count word, -1 while no
// counted pointer holds it). Taking an object adds 1; releasing subtracts 1, and the holder
// that finds the old value 0 was the last one and deletes the object.
#pragma once

#include <type_traits>
#include <utility>

template <class T> class GCountedSmrtPtr {
public:
    GCountedSmrtPtr() noexcept = default;
    explicit GCountedSmrtPtr(T* object) noexcept : object_(object) { take(); }
    GCountedSmrtPtr(const GCountedSmrtPtr& other) noexcept : object_(other.object_) { take(); }
    GCountedSmrtPtr(GCountedSmrtPtr&& other) noexcept
        : object_(std::exchange(other.object_, nullptr)) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    GCountedSmrtPtr(const GCountedSmrtPtr<U>& other) noexcept : object_(other.get()) {
        take();
    }
    ~GCountedSmrtPtr() { release(); }

    GCountedSmrtPtr& operator=(const GCountedSmrtPtr& other) noexcept {
        reset(other.object_);
        return *this;
    }
    GCountedSmrtPtr& operator=(GCountedSmrtPtr&& other) noexcept {
        if (this != &other) {
            release();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    // Holds another object; holding the same one again changes nothing.
    void reset(T* object = nullptr) noexcept {
        if (object == object_) {
            return;
        }
        T* old = object_;
        object_ = object;
        take();
        if (old != nullptr) {
            releaseObject(old);
        }
    }

    T* get() const noexcept { return object_; }
    T* operator->() const noexcept { return object_; }
    T& operator*() const noexcept { return *object_; }
    bool isNull() const noexcept { return object_ == nullptr; }
    explicit operator bool() const noexcept { return object_ != nullptr; }
    // Counted pointers are equal when they hold the same address.
    bool operator==(const GCountedSmrtPtr& other) const noexcept {
        return object_ == other.object_;
    }

    // Hands the object to a caller who will own it: the object itself, now unowned, when this
    // was its last holder, else copy() of it while it stays with its other holders (null when
    // the copy cannot be made). This pointer is empty afterwards.
    T* takeOut() noexcept {
        T* object = std::exchange(object_, nullptr);
        if (object == nullptr) {
            return nullptr;
        }
        if (object->count_-- == 0) {
            return object;
        }
        return static_cast<T*>(object->copy());
    }

private:
    void take() noexcept {
        if (object_ != nullptr) {
            ++object_->count_;
        }
    }
    void release() noexcept {
        if (object_ != nullptr) {
            releaseObject(std::exchange(object_, nullptr));
        }
    }
    static void releaseObject(T* object) noexcept {
        if (object->count_-- == 0) {
            delete object;
        }
    }

    T* object_ = nullptr;
};
