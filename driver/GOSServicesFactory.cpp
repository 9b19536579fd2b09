/*
 * Keeps the one current services factory and supplies the services that need no platform calls of
 * their own. Constructing a factory makes it current through the holder, which also points the
 * font services and the huge-memory hook at it and deletes its predecessor. Temporary names and
 * stored objects are built here on virtual primitives that derived factories supply, such as
 * fileExists, random and getPrinterBytes. saveObject and loadNamedObject have to agree on tree or
 * plain form, which storedObjectFormat settles once per factory.
 */
#include "driver/GOSServicesFactory.h"

#include "driver/GDriver.h"
#include "driver/GDriverServer.h"
#include "driver/GPrintDriver.h"
#include "foundation/GAttributeTreeCodec.h"
#include "foundation/GSimpleSemaphore.h"
#include "foundation/GStreamManager.h"
#include "foundation/MPersistent.h"
#include "image/HugeMemory.h"
#include "platform/kit/KitRecursiveStore.h"
#include "platform/kit/KitStreamKind.h"

#include <new>
#include <vector>

namespace {

GOSServicesFactory* current = nullptr;

// Candidates that tempName tries before it gives up.
constexpr int kTempNameAttempts = 1000;
constexpr std::size_t kTempPatternLength = 79;
constexpr int kSaveAttempts = 3;
constexpr std::uint32_t kFirstLoadBuffer = 1024;

struct ModelDataFile {
    const char* model;
    const char* dataFile;
};
constexpr ModelDataFile kModelDataFiles[] = {
    {"QX Lumotype K4410 Series PCL6", "qxbf3j20.PMD"},
};

// The bitmaps' large pixel blocks come from the current factory's huge memory.
void* allocateFromFactory(std::uint32_t size) {
    return current != nullptr ? current->allocateHuge(size) : nullptr;
}

void freeToFactory(void* block) {
    if (current != nullptr) {
        current->freeHuge(block);
    }
}

} // namespace

GOSServicesFactory::GOSServicesFactory() : codec_(std::make_unique<GAttributeTreeCodec>()) {
    // The holder later deletes this pointer, so a factory has to be created with new. The one
    // before it is deleted here, before the derived constructor body runs.
    servicesFactoryHolderReset(this);
}

GOSServicesFactory::~GOSServicesFactory() {
    // When a newer factory replaces this one, current already points to the newer one, whose hook
    // must stay in place.
    if (current == this) {
        current = nullptr;
        setHugeMemoryHook(nullptr, nullptr);
    }
}

GOSServicesFactory* GOSServicesFactory::instance() {
    return current;
}

bool GOSServicesFactory::spoolerTakesPageBreaks() {
    return current == nullptr || !current->isThaiLocale();
}

void servicesFactoryHolderInit() {
    // Forgets the pointer without deleting the factory, unlike a reset to null.
    current = nullptr;
}

void servicesFactoryHolderReset(GOSServicesFactory* factory) {
    GOSServicesFactory* old = current;
    current = factory;
    MFontServices::makeCurrent(factory);
    if (factory != nullptr) {
        setHugeMemoryHook(allocateFromFactory, freeToFactory);
    } else {
        setHugeMemoryHook(nullptr, nullptr);
    }
    // Resetting to the factory already held must not delete it.
    if (old != nullptr && old != factory) {
        delete old;
    }
}

void servicesFactoryHolderDestroy() {
    servicesFactoryHolderReset(nullptr);
}

std::string dataFileNameFromResource(const std::string& modelName) {
    for (const ModelDataFile& entry : kModelDataFiles) {
        if (modelName == entry.model) {
            return entry.dataFile;
        }
    }
    return {};
}

OSVersion& GOSServicesFactory::osVersion(OSVersion& record) {
    identifyOperatingSystem(record);
    return record;
}

void GOSServicesFactory::ensureSemaphore(GSimpleSemaphore** place) {
    if (place != nullptr && *place == nullptr) {
        *place = createSemaphore();
    }
}

GPrintDriver* GOSServicesFactory::findPrintDriver(std::uint32_t key) {
    const GDriverServer* server = GDriverServer::instance();
    // Key 0 stands for no driver, matching what contextNumber answers for null.
    return key != 0 && server != nullptr ? server->findPrintDriver(key) : nullptr;
}

std::uint32_t GOSServicesFactory::contextNumber(const GPrintDriver* driver) {
    return driver != nullptr ? driver->driverKey() : 0;
}

GJobFontStore* GOSServicesFactory::jobFontStore(GPrintDriver* driver) {
    return driver != nullptr ? driver->jobFontStore() : nullptr;
}

GWin16Eac* GOSServicesFactory::createEac(const std::string&, GDriver&) {
    return nullptr;
}

std::string GOSServicesFactory::tempName(const std::string& directory, const std::string& pattern,
                                         bool create) {
    const std::string shape =
        (pattern.empty() ? tempNamePattern() : pattern).substr(0, kTempPatternLength);
    std::string prefix = directory;
    if (!prefix.empty() && prefix.back() != pathSeparator()) {
        prefix += pathSeparator();
    }
    seedRandom();
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        std::string candidate = prefix;
        // The default pattern yields names such as 7K2QX0AB.M4Z. random must not answer a negative
        // number, which would index before the table.
        for (char c : shape) {
            candidate += c == '&' ? digits[random() % 36] : c;
        }
        // A failed creation moves on to the next candidate. Without create, the name is only known
        // to be free at the moment of the check.
        if (!fileExists(candidate) && (!create || createFile(candidate))) {
            return candidate;
        }
    }
    return {};
}

void* GOSServicesFactory::allocateHuge(std::uint32_t) {
    return nullptr;
}

void GOSServicesFactory::freeHuge(void*) {}

std::int16_t GOSServicesFactory::storedObjectFormat(GDriver& driver) {
    // -1 means undecided. The first driver asked settles the form for the later drivers of this
    // factory too.
    if (storedObjectFormat_ == -1) {
        storedObjectFormat_ = driver.treeFormSwitch();
    }
    return storedObjectFormat_;
}

bool GOSServicesFactory::usesTreeForm(GDriver& driver, const std::string& name) {
    return storedObjectFormat(driver) == 1 && name != kBinPoolName;
}

bool GOSServicesFactory::saveObject(GDriver& driver, const std::string& name,
                                    const MPersistent& object) {
    // Full width: a 16-bit capacity would wrap for large objects and lose them.
    std::uint64_t capacity = object.binaryStoreSize();
    // The first try adds half as much again and each later one doubles it: an object of 1000 bytes
    // gets 1500, 3000, then 6000.
    capacity += capacity / 2;
    for (int attempt = 0; attempt < kSaveAttempts; ++attempt, capacity *= 2) {
        // The ceiling is 32 MiB, so the casts of the capacity to 32 bits lose nothing. An object
        // that reports size 0 is refused.
        if (capacity == 0 || capacity > kMaxNamedObjectSize * 2) {
            return false;
        }
        std::unique_ptr<char[]> buffer(new (std::nothrow) char[capacity]);
        if (!buffer) {
            return false;
        }
        // Declared after the buffer so that it is destroyed first, while the memory it writes to
        // still exists.
        std::unique_ptr<GStreamManager<KitVOStream>> manager(
            openOutputBuffer(buffer.get(), static_cast<std::uint32_t>(capacity), kKitBinaryStream));
        KitVOStream* stream = manager ? manager->stream() : nullptr;
        if (stream == nullptr || stream->failed()) {
            return false;
        }
        const std::int32_t start = manager->position();
        if (usesTreeForm(driver, name)) {
            // A tree the stream cannot carry whole is not stored at all: it would read back
            // as another tree. A full buffer only asks for a larger one.
            if (codec_->write(&object, *stream, *manager, GAttributeTreeCodec::kFullMode) != 1 &&
                !stream->failed()) {
                return false;
            }
        } else {
            kitStore(*stream, &object);
        }
        // A stream that failed while writing is taken as a full buffer: the attempt is dropped and
        // the next starts afresh with twice the room.
        if (!stream->failed()) {
            const std::int32_t end = manager->position();
            if (start < 0 || end < start) {
                return false;
            }
            return setPrinterBytes(driver, name, buffer.get(),
                                   static_cast<std::uint32_t>(end - start));
        }
    }
    return false;
}

MPersistent* GOSServicesFactory::loadNamedObject(GDriver& driver, const std::string& name,
                                                 std::uint32_t plain) {
    std::vector<char> buffer(kFirstLoadBuffer);
    std::uint32_t size = 0;
    // The retry relies on a failed read reporting the size needed: for a value of 5000 bytes, size
    // becomes 5000 and the buffer grows to that before the second read.
    bool read = getPrinterBytes(driver, name, buffer.data(), kFirstLoadBuffer, size);
    if (!read && size > kFirstLoadBuffer) {
        // The size comes from the stored data: a damaged one must not make a giant buffer.
        if (size > kMaxNamedObjectSize) {
            return nullptr;
        }
        buffer.assign(size, '\0');
        read = getPrinterBytes(driver, name, buffer.data(), size, size);
    }
    // The second read writes size again, so it is checked once more against the buffer that was
    // really allocated.
    if (!read || size == 0 || size > buffer.size()) {
        return nullptr;
    }
    // saveObject writes the binary kind, so its values have to be read back with plain 0.
    std::unique_ptr<GStreamManager<KitVIStream>> manager(
        openInputBuffer(buffer.data(), size, plain == 0 ? kKitBinaryStream : kKitPortableStream));
    KitVIStream* stream = manager ? manager->stream() : nullptr;
    if (stream == nullptr || stream->failed()) {
        return nullptr;
    }
    // A non-zero plain rules out the tree form whatever the factory's setting.
    if (plain != 0 || !usesTreeForm(driver, name)) {
        bool created = false;
        MPersistent* object = restorePersistent(*stream, &created);
        return created ? object : nullptr;
    }
    return codec_->read(*stream, *manager, driver, GAttributeTreeCodec::kFullMode);
}
