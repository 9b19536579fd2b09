#include "pcl5/GP5PendingText.h"

#include <algorithm>

void GP5PendingText::append(const char* bytes, std::size_t count) {
    text.resize(std::max(text.size(), length + count));
    text.replace(length, count, bytes, count);
    length += count;
}
