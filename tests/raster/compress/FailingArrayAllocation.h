// Lets a test make the k-th nothrow array allocation of this test binary fail: the binary
// replaces the global nothrow operator new[] (FailingArrayAllocation.cpp).
#pragma once

// After `allowed` more nothrow array allocations succeed, the next one answers null; -1 (the
// default) never fails. Disarms itself once it has failed.
void failNothrowArrayAllocationAfter(int allowed);
