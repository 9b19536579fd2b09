// A print driver's store of the font bodies that stored handles refer to. It writes the bodies
// referred to since its last write, after the TrueType file bodies of the driver's job, into a
// companion font file beside a held-back page store; it reads such a file back before the
// pages are replayed, keeping the newest version of each body; and at the end of the document
// it drops its bodies and deletes every file it wrote. Each entry holds one count of its body.
//
// Stored form: the font file pool's part for the owner's driver key, then the table as an
// unsigned-long dictionary from serial to body.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/GULongDictionary.h"

class GFontImp;
class GPrintDriver;
class GSimpleSemaphore;
class KitBinaryFile;
class KitVIStream;
class KitVOStream;
class MPersistent;

class GJobFontStore {
public:
    explicit GJobFontStore(GPrintDriver* owner);
    GJobFontStore(const GJobFontStore&) = delete;
    GJobFontStore& operator=(const GJobFontStore&) = delete;
    // Clears the store (its files go too).
    ~GJobFontStore();

    // Enters the body under its serial unless the serial is there (the entry's count). 1.
    std::int16_t registerFont(GFontImp* body);
    // The body under the serial, its count raised, unless it is absent or older than the
    // minimum version.
    GFontImp* findFont(std::uint32_t serial, std::uint32_t minimumVersion);
    // The body taken out, with the entry's count, which the caller takes over; or null.
    GFontImp* removeFont(std::uint32_t serial);
    // Takes the entry out and gives up its count; 0 when absent.
    std::int16_t releaseFont(std::uint32_t serial);
    bool containsFont(std::uint32_t serial) const { return fontTable_->contains(serial); }
    std::size_t fontCount() const { return fontTable_->entries(); }

    // Writes the file ("wb") and records its name, whatever the write answered (not when the
    // file does not open); 1 on success.
    std::int16_t saveToFile(const std::string& name);
    // The same, for a caller that knows the host file behind the name already (a page holder
    // resolves its directory once a document: a new name would list the directory each time).
    std::int16_t saveToFile(const std::string& name, const std::string& hostFile);
    std::int16_t saveTo(KitBinaryFile& file);
    std::int16_t saveTo(KitVOStream& stream);
    // Reads the file ("rb") unless it is the current one; 1 when the store holds its contents.
    std::int16_t loadFromFile(const std::string& name);
    std::int16_t restoreFrom(KitBinaryFile& file);
    std::int16_t restoreFrom(KitVIStream& stream);
    // Drops every body that only the store holds, then the pool's unheld file bodies.
    void purge();
    // Gives up every entry, purges the pool, deletes every file written, forgets the current
    // file.
    void clear();

    GPrintDriver* owner() const { return owner_; }
    const std::string& currentFile() const { return currentFile_; }
    const std::vector<std::string>& writtenFiles() const { return writtenFiles_; }

    // The library-wide font serial: the current value, then one more.
    static std::uint32_t nextFontSerial();
    // Tests: the next serial drawn.
    static void setNextFontSerial(std::uint32_t serial);
    // The font registry's semaphore, made at library start and deleted at its end.
    static void startFontRegistry();
    static void stopFontRegistry();
    static GSimpleSemaphore* registrySemaphore();
    // The table's merge rule for a read body (incoming) and a held one (stored).
    static std::int16_t mergeRule(MPersistent* incoming, MPersistent* stored,
                                  std::int16_t operation);
    // Tests: from now on (process-wide) the k-th save (k from 1) fails after its file opened;
    // 0 lets every save succeed again.
    static void failSave(std::uint32_t k);

private:
    static std::int16_t saveFilter(MPersistent* value, std::int16_t operation,
                                   std::uint32_t userData);
    std::uint32_t ownerKey() const;
    template <class Out> std::int16_t save(Out& out);
    template <class In> std::int16_t restore(In& in);

    std::unique_ptr<GULongDictionary> fontTable_;
    GPrintDriver* owner_;
    std::string currentFile_;
    std::vector<std::string> writtenFiles_;
};
