// Marks a function that the driver library exports to the graphics interface by name.
#pragma once

#define PD_EXPORT extern "C" __attribute__((visibility("default")))
