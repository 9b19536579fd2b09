// The two hooks through which strings pass on their way to and from system calls, settings,
// dialogs and file opens. On this platform both are plain copies.
#pragma once

#include <string>

bool toSystemString(const std::string& source, std::string& destination);
bool fromSystemString(const std::string& source, std::string& destination);
