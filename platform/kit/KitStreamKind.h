// The three encodings of the virtual streams, by their stored kind numbers.
#pragma once

enum KitStreamKind : short {
    kKitPortableStream = 0,     // decimal text and escaped characters
    kKitBinaryStream = 1,       // little-endian binary
    kKitEndianTaggedStream = 2, // a 9-byte header naming byte order and sizes, then binary
};
