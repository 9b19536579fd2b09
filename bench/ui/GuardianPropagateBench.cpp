// One forced propagation over the sample sheet, as the first message of a page runs it: every
// constraint reset and checked once. Stand-in constraints until the sheet's own are built:
// each clears its UI-state entry, reads two settings and raises the entry again.
#include <benchmark/benchmark.h>

#include "foundation/SettingIds.h"
#include "tests/support/SheetFixture.h"
#include "ui/GConstraint.h"
#include "ui/GGuardian.h"

#include <cstdint>
#include <vector>

namespace {

constexpr int kConstraints = 17;

class ReadingConstraint : public GConstraint {
public:
    ReadingConstraint(GGuardian& owner, std::int32_t state) : GConstraint(owner), state_(state) {}
    void reset() override { clearKey(state_); }
    void check(const std::vector<std::int32_t>&, std::int16_t) override {
        std::int32_t paper = 0;
        std::int32_t orientation = 0;
        GSettingsAccessor settings = owner().settingsAccessor();
        settings.getInt(kPaperSizeId, paper);
        settings.getInt(kOrientationId, orientation);
        raiseTo(state_, static_cast<std::int16_t>((paper + orientation) % 3));
    }

private:
    std::int32_t state_;
};

void GuardianPropagate(benchmark::State& state) {
    SheetFixture sheet;
    GGuardian& guardian = sheet.guardian();
    for (std::int32_t i = 0; i < kConstraints; ++i) {
        guardian.addConstraint(new ReadingConstraint(guardian, 0x40000100 + i));
    }
    for (auto _ : state) {
        guardian.propagate(1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GuardianPropagate);

} // namespace
