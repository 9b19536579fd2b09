// What a fuzz target sets up once, in its LLVMFuzzerInitialize: the classes its restores know,
// a driver that keeps its diagnostics to itself, and a directory of the run's own for the
// files the driver writes.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <span>

#include "platform/kit/KitClassRegistry.h"

namespace fuzz {

// Sets up the run: the driver's diagnostic texts are dropped (damaged input is what a fuzzer
// feeds, and the texts would only slow the run and bury its report), and the rows are
// registered in the order given (the first creator of an id wins, as in the driver's start-up
// table) in a registry that stays active for the rest of the run.
void setUp(std::initializer_list<std::span<const KitClassRow>> rows = {});

// A directory of the run's own, made on first use and removed when the process exits.
const std::filesystem::path& scratchDirectory();

// Points the driver's data directory at the scratch directory.
void useScratchDataDirectory();

} // namespace fuzz
