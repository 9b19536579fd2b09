/*
 * One process-wide pointer holds the header lookup in force; while it is null, the default answers
 * false and leaves the caller's name string untouched.
 */
#include "driver/PostScriptHeaderSeam.h"

namespace {
const PostScriptHeaderSeam defaultSeam;
const PostScriptHeaderSeam* installedSeam = nullptr;
} // namespace

PostScriptHeaderSeam::~PostScriptHeaderSeam() = default;

bool PostScriptHeaderSeam::headerName(const MPersistent*, std::int16_t, std::string&) const {
    return false;
}

const PostScriptHeaderSeam& PostScriptHeaderSeam::installed() {
    return installedSeam != nullptr ? *installedSeam : defaultSeam;
}

void PostScriptHeaderSeam::install(const PostScriptHeaderSeam* seam) {
    installedSeam = seam;
}
