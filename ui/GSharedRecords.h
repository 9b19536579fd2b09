// The records that the option models of one sheet share (the watermark edit state, the quick-set
// state), kept by the sheet's guardian. The features find theirs through a handle that they keep
// in two UI-state values; a handle is an index into this table and never an address, so a value
// that names no live record of the wanted class (stale, made up, or of another sheet) finds
// nothing. 0 is no handle.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// The base of every shared record: the table deletes its records through it.
class GSharedRecord {
public:
    GSharedRecord() = default;
    GSharedRecord(const GSharedRecord&) = delete;
    GSharedRecord& operator=(const GSharedRecord&) = delete;
    virtual ~GSharedRecord() = default;
};

class GSharedRecords {
public:
    // Adopts the record; its handle, unique while it lives (a freed slot is used again).
    std::uint32_t add(std::unique_ptr<GSharedRecord> record);
    // The live record under the handle when it is of the class, else null.
    template <class Record> Record* find(std::uint32_t handle) const {
        return dynamic_cast<Record*>(at(handle));
    }
    // Deletes the record under the handle; nothing for a handle naming none.
    void remove(std::uint32_t handle);
    // Live records.
    std::size_t size() const;

private:
    GSharedRecord* at(std::uint32_t handle) const;

    std::vector<std::unique_ptr<GSharedRecord>> slots_;
};
