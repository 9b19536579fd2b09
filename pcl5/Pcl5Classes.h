// The persistent classes of the PCL 5e writer library, as rows for the class registry.
#pragma once

#include <span>

#include "platform/kit/KitClassRegistry.h"

// In start-up order.
std::span<const KitClassRow> pcl5ClassRows();
