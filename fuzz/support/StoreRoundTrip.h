// The check every fuzz target makes of an object it restored: stored again, it must write
// exactly the bytes its size query announces, and what it wrote must read back.
#pragma once

class MPersistent;

namespace fuzz {

// Traps when the store's size is not the one announced; the object read back is deleted.
void storeRoundTrip(const MPersistent* object);

} // namespace fuzz
