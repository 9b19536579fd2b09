// A dictionary from unsigned 32-bit keys to persistent objects, in ascending key order, with a
// merge callback that decides what a restore does with a key that is present already.
//
// Stored form (binary file and virtual stream alike): u16 count, then per entry the u32 key and
// the value: on a binary file an object body with its own start tag, on a virtual stream the
// object as the kit's stream operators write it.
//
// The dictionary owns neither keys nor values while it lives: its destructor deletes no value.
// remove hands the value to the caller; purge and restoreFrom delete what they take out or
// refuse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

class KitBinaryFile;
class KitVIStream;
class KitVOStream;
class MPersistent;

class GULongDictionary {
public:
    // (new value, existing value, operation): kPurgeQuery asks whether the existing value goes
    // (new value null); kRestoredInsert reports a value a restore has just inserted (existing
    // null); kRestoredCollision asks whether a restored value replaces the existing one (1).
    using MergeCallback = std::int16_t (*)(MPersistent* newValue, MPersistent* existing,
                                           std::int16_t operation);
    static constexpr std::int16_t kPurgeQuery = 1;
    static constexpr std::int16_t kRestoredInsert = 3;
    static constexpr std::int16_t kRestoredCollision = 5;

    // (value, operation, user data): kCountValue and kWriteValue answer 1 to include the value
    // (a filter gives one value the same answer for both, since the count is written first);
    // kValueWritten reports it written.
    using SaveFilter = std::int16_t (*)(MPersistent* value, std::int16_t operation,
                                        std::uint32_t userData);
    static constexpr std::int16_t kCountValue = 0;
    static constexpr std::int16_t kWriteValue = 1;
    static constexpr std::int16_t kValueWritten = 2;

    explicit GULongDictionary(MergeCallback merge = nullptr) : merge_(merge) {}
    GULongDictionary(const GULongDictionary&) = delete;
    GULongDictionary& operator=(const GULongDictionary&) = delete;

    // Takes the value when the key is absent; a present key refuses it (the caller keeps it).
    bool insert(std::uint32_t key, MPersistent* value);
    // The value taken out, which the caller owns, or null.
    MPersistent* remove(std::uint32_t key);
    MPersistent* find(std::uint32_t key) const;
    bool contains(std::uint32_t key) const { return entries_.count(key) != 0; }
    std::size_t entries() const { return entries_.size(); }
    // All keys in ascending order and their count; a null array when empty.
    std::size_t keys(std::unique_ptr<std::uint32_t[]>& keys) const;

    // False when the file or stream fails, or when more than 65535 values would be counted
    // (nothing is written then).
    bool saveTo(KitBinaryFile& file, SaveFilter filter = nullptr, std::uint32_t userData = 0) const;
    bool saveTo(KitVOStream& stream, SaveFilter filter = nullptr, std::uint32_t userData = 0) const;
    // Merges the stored entries. Stops at the first entry that cannot be read (a cut or bad
    // input, or a null value) and answers false; the entries merged before it stay.
    bool restoreFrom(KitBinaryFile& file);
    bool restoreFrom(KitVIStream& stream);
    // Removes and deletes every value for which the merge callback answers 1 to kPurgeQuery.
    void purge();

private:
    template <class Out> bool save(Out& out, SaveFilter filter, std::uint32_t userData) const;
    template <class In> bool restore(In& in);
    void merge(std::uint32_t key, MPersistent* value);

    MergeCallback merge_;
    std::map<std::uint32_t, MPersistent*> entries_;
};
