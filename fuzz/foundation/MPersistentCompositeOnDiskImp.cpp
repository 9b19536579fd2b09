// A record file image from outside, opened as a record store: its saved index is read (proxy
// records reopen the files they name), the top-level records are walked with currentShared,
// objects are found and removed by the object ids and class ids of the records, and the store
// is closed, which writes the index back.
//
// The files live in the run's scratch directory, the current directory while one input runs: the
// image is "in.pg", and a name read from it reaches only files beside it (the store refuses names
// with a directory of their own).
#include "foundation/MPersistentCompositeOnDiskImp.h"
#include "foundation/FoundationClasses.h"
#include "foundation/MPersistentCompositeOnDisk.h"
#include "fuzz/support/FuzzSetup.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

constexpr const char* kImage = "in.pg";

void run(const std::uint8_t* data, std::size_t size) {
    if (std::FILE* file = std::fopen(kImage, "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    {
        GCountedSmrtPtr<MPersistentCompositeOnDiskImp> store(
            new MPersistentCompositeOnDiskImp(kImage, 1));
        std::vector<std::pair<std::uint16_t, std::int32_t>> wanted;
        for (const auto& record : store->index().children()) {
            wanted.emplace_back(record->classId(), record->objectId());
        }
        auto records = store->createRecordIterator();
        while (records->advance()) {
            records->currentShared();
        }
        records.reset();
        for (const auto& [classId, id] : wanted) {
            store->findByIdShared(id);
            store->findByClassIdShared(classId);
            store->removeSharedById(id);
            store->removeSharedByClassId(classId);
        }
        store->close();
    }
    MPersistentCompositeOnDisk::closeAll();
    MPersistentCompositeOnDiskImp::resetSharedValues();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(".", error)) {
        std::filesystem::remove_all(entry.path(), error);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::setUp({foundationClassRows()});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path home = std::filesystem::current_path();
    // The fuzzer reads its corpus by names relative to its own directory between inputs.
    if (chdir(fuzz::scratchDirectory().c_str()) != 0) {
        std::abort();
    }
    run(data, size);
    if (chdir(home.c_str()) != 0) {
        std::abort();
    }
    return 0;
}
