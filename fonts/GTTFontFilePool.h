// The one library-wide place that creates and shares TrueType font file bodies: an open list
// of nodes, by which a new realisation of a font finds the body made for it before, and a
// dictionary of bodies by key, which holds the bodies that jobs registered so that they travel
// with stored pages and come back when the pages are replayed. How fonts are told apart is
// the platform pool's.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/GULongDictionary.h"
#include "platform/win16/FontInfo.h"

class GSimpleSemaphore;
class GTTFontFile;
class GTTFontFileImp;
class KitBinaryFile;
class KitVIStream;
class KitVOStream;
class MPersistent;

// One body of the open list.
class GTTFontFileNode {
public:
    explicit GTTFontFileNode(GTTFontFileImp* body) : body_(body) {}
    GTTFontFileNode(const GTTFontFileNode&) = delete;
    GTTFontFileNode& operator=(const GTTFontFileNode&) = delete;
    virtual ~GTTFontFileNode() = default;

    GTTFontFileImp* body() const { return body_; }

private:
    GTTFontFileImp* body_;
};

class GTTFontFilePool {
public:
    GTTFontFilePool(const GTTFontFilePool&) = delete;
    GTTFontFilePool& operator=(const GTTFontFilePool&) = delete;
    // Destroys the nodes and drops the dictionary's hold on its bodies (as reset does).
    virtual ~GTTFontFilePool();

    // The global pool, or null.
    static GTTFontFilePool* instance();
    // Makes the global pool unless one exists; true when one exists afterwards.
    static bool createGlobalPool();
    static void destroyGlobalPool();
    // A handle's release of its body: through the global pool, or by the body's own count when
    // no pool is left. 1 when the body was destroyed.
    static std::int16_t release(GTTFontFileImp* body);

    // A new handle on the realised font's body, made when the font has none yet.
    virtual std::unique_ptr<GTTFontFile> open(const platform::FontInfo& font) = 0;
    // Destroys the first node standing for the body (the body is not touched).
    virtual void removeNode(GTTFontFileImp* body);

    // By the body's reference count: 2 leaves the body to the dictionary alone when it holds
    // it (its node goes), 1 destroys it; 1 when the body was destroyed.
    std::int16_t releaseBody(GTTFontFileImp* body);
    // Enters the body under its key; the dictionary's hold is counted once. 1.
    std::int16_t registerBody(GTTFontFileImp* body);
    // The dictionary's body under the key when it is at least that recent, its count raised.
    GTTFontFileImp* lookupRestored(std::uint32_t key, std::uint32_t changeCount);
    // Writes the bodies registered for the owner, removing the owner from each once written.
    bool saveForJob(KitBinaryFile& file, std::uint32_t owner);
    bool saveForJob(KitVOStream& stream, std::uint32_t owner);
    // Reads stored bodies back; a key already present keeps the body that knows more.
    bool restore(KitBinaryFile& file);
    bool restore(KitVIStream& stream);
    // With an owner other than 0, destroys every body that only the dictionary holds (of any
    // owner); with 0, nothing.
    void purgeForJob(std::uint32_t owner);
    // Forgets every node and every registration, and numbers bodies from 0 again.
    void reset();

    std::uint32_t nextKey() const { return nextKey_; }
    std::size_t openNodes() const { return nodes_.size(); }
    const GULongDictionary& dictionary() const { return *dictionary_; }

protected:
    GTTFontFilePool();
    std::uint32_t takeKey() { return nextKey_++; }
    void addNode(std::unique_ptr<GTTFontFileNode> node);
    const std::vector<std::unique_ptr<GTTFontFileNode>>& nodes() const { return nodes_; }

private:
    static std::int16_t dictionaryCallback(MPersistent* newValue, MPersistent* existing,
                                           std::int16_t operation);
    static std::int16_t saveFilter(MPersistent* value, std::int16_t operation, std::uint32_t owner);
    // Each body of the dictionary loses the dictionary's hold; those left unheld are destroyed.
    void dropDictionary();
    std::unique_ptr<GULongDictionary> newDictionary() const;

    std::vector<std::unique_ptr<GTTFontFileNode>> nodes_;
    GSimpleSemaphore* semaphore_ = nullptr;
    std::unique_ptr<GULongDictionary> dictionary_;
    std::uint32_t nextKey_ = 0;
    // The owner of the running purge; 0 outside one.
    std::uint32_t purgeOwner_ = 0;
};
