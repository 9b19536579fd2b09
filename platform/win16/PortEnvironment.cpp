/*
 * Keeps each port's block as one registry value, opening and closing the shared key within each
 * call. Reading opens the key without creating it; the first write creates it.
 */
#include "platform/win16/PortEnvironment.h"

#include "platform/win16/Registry.h"

#include <algorithm>
#include <vector>

namespace platform {

INT16 GetEnvironment(const char* port, BYTE* buffer, UINT size) {
    HKEY key = 0;
    if (port == nullptr || *port == '\0' ||
        RegOpenKey(HKEY_LOCAL_MACHINE, kPortEnvironmentsKey, &key) != ERROR_SUCCESS) {
        return 0;
    }
    DWORD type = REG_NONE;
    DWORD length = 0;
    INT16 answer = 0;
    if (RegQueryValueEx(key, port, &type, nullptr, &length) == ERROR_SUCCESS) {
        if (buffer == nullptr) {
            answer = static_cast<INT16>(length);
        } else {
            // The block is read whole and then cut, so a short buffer still gets its beginning: of
            // 100 stored bytes with a size of 40, the first 40 are copied and 40 is answered.
            std::vector<BYTE> block(length);
            if (RegQueryValueEx(key, port, &type, block.data(), &length) == ERROR_SUCCESS) {
                const DWORD count = length < size ? length : size;
                std::copy(block.begin(), block.begin() + count, buffer);
                answer = static_cast<INT16>(count);
            }
        }
    }
    RegCloseKey(key);
    return answer;
}

INT16 SetEnvironment(const char* port, const BYTE* data, UINT size) {
    HKEY key = 0;
    // Null data is accepted with size 0. An empty block later reads as 0, the same answer as for
    // no block.
    if (port == nullptr || *port == '\0' || (data == nullptr && size != 0) ||
        RegCreateKey(HKEY_LOCAL_MACHINE, kPortEnvironmentsKey, &key) != ERROR_SUCCESS) {
        return 0;
    }
    const bool stored = RegSetValueEx(key, port, REG_BINARY, data, size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return stored ? static_cast<INT16>(size) : INT16{0};
}

} // namespace platform
