// The description of a device that a driver object is made for.
#pragma once

class GDriverIdentifier {
public:
    virtual ~GDriverIdentifier() = default;
    // True when both describe the same device; the base knows none.
    virtual bool isSameDevice(const GDriverIdentifier&) const { return false; }
    virtual bool isSameModel(const GDriverIdentifier& other) const = 0;
};
