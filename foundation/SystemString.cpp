/*
 * Both hooks overwrite the destination with the unchanged source and always report success.
 */
#include "foundation/SystemString.h"

bool toSystemString(const std::string& source, std::string& destination) {
    destination = source;
    return true;
}

bool fromSystemString(const std::string& source, std::string& destination) {
    destination = source;
    return true;
}
