// The output primitives of the PostScript library: every byte of a job enters the context's
// buffer through them, and the buffer reaches the client only through psLibFlush. Each returns
// 0 or the status of the flush that failed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "postscript/PSLibContext.h"

// Hands the buffer and its count (also 0) to the client and empties it; without a client
// answers kPSLibNoClient and keeps the buffer.
std::uint16_t psLibFlush(PSLibContext* context);
// Flushes first when the text is longer than the free room (an exact fit does not flush);
// a text longer than the buffer goes out in buffer-sized pieces.
std::uint16_t psLibWriteString(PSLibContext* context, std::string_view text);
// Stores the bytes in order, flushing whenever the buffer is full and another byte follows.
std::uint16_t psLibWriteBytes(PSLibContext* context, const std::uint8_t* bytes,
                              std::uint32_t count);
// Flushes when the buffer is full, then stores the byte.
std::uint16_t psLibPutByte(PSLibContext* context, std::uint8_t byte);
// psLibWriteString of the string's text; the string is the caller's to give away.
std::uint16_t psLibWriteStringObject(PSLibContext* context, std::string text);
