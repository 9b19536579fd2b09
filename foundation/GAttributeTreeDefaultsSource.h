// Where the attribute-tree reader takes its defaults from: the driver object.
#pragma once

class MPersistent;

class GAttributeTreeDefaultsSource {
public:
    virtual ~GAttributeTreeDefaultsSource() = default;
    // A new base settings composite that the caller owns; null when there is none.
    virtual MPersistent* createBaseSettings() = 0;
    // The printer configuration, kept by the source; null when there is none.
    virtual const MPersistent* printerConfiguration() const = 0;
};
