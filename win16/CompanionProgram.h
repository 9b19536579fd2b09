// The maker's companion program "QXBFAB.DDU": told when the last device context of the library
// has gone. Its window class is the driver file name; a running program gets the message
// WM_USER with wParam 2, else the program is started with the command line
// "QXBFAB.DDU <driver file> <driver file> 2 0".
#pragma once

#include <cstdint>
#include <string>

class GDriver;

inline constexpr const char* kCompanionProgram = "QXBFAB.DDU";
inline constexpr std::uint16_t kCompanionMessageValue = 2;
// The command line's buffer, its terminating zero included.
inline constexpr std::size_t kCompanionCommandLineSize = 90;

// Acts only while no device context of the library is enabled. The class is looked up until
// found and then kept, like the command line; a command line that does not fit its buffer is
// never started.
void notifyCompanionProgram(GDriver& driver);
// Forgets the class and the command line (a new library instance).
void forgetCompanionProgram();
