// A writer's map of 16-bit character codes to the dense codes of its downloaded fonts. The
// mapping itself comes with the font library; until then a mapper holds no code.
#pragma once

class GCompactMapper {
public:
    GCompactMapper() = default;
    GCompactMapper(const GCompactMapper&) = delete;
    GCompactMapper& operator=(const GCompactMapper&) = delete;
    virtual ~GCompactMapper() = default;

    // Forgets every code handed out.
    virtual void clear() {}
};
