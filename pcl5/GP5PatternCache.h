// The PCL 5e writer's cache of downloaded patterns, which turns colours and raster paints into
// pattern ids. The patterns come with the raster output; until then the cache holds none and
// its reset (at a change of media type) has nothing to forget.
#pragma once

class GP5PatternCache {
public:
    GP5PatternCache() = default;
    GP5PatternCache(const GP5PatternCache&) = delete;
    GP5PatternCache& operator=(const GP5PatternCache&) = delete;

    void reset() {}
};
