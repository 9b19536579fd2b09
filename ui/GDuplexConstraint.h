// Two-sided printing needs a duplex unit or printing by hand, and a paper and media types it
// can take; printed by the unit it excludes the straight paper path. A paper or media type that
// cannot be printed on both sides is reported in a box that switches two-sided printing off or
// undoes the change. The page order follows the straight paper path.
#pragma once

#include "ui/GConstraint.h"

class GDuplexConstraint : public GConstraint {
public:
    static constexpr std::int16_t kMediaBoxMessage = 5101;
    static constexpr std::int16_t kPaperBoxMessage = 5102;
    static constexpr std::int16_t kPaperMessage = 5111;
    static constexpr std::int16_t kMediaMessage = 5112;
    static constexpr std::int16_t kStraightPathMessage = 5170;
    static constexpr std::int16_t kStraightPathOnMessage = 5171;

    // Switches two-sided printing off when the job's paper or first media type cannot take it.
    explicit GDuplexConstraint(GGuardian& owner);

    void reset() override;
    // Every pass.
    void check(const std::vector<std::int32_t>& changedKeys, std::int16_t flag) override;

    // Whether the paper (the fit target while fitting) cannot be printed on both sides, after
    // a box for it while two-sided printing is on.
    bool paperProblem(bool automaticList);
    // Whether one of the media types cannot be printed on both sides, after a box for each
    // changed one while two-sided printing is on.
    bool mediaProblem(const std::vector<std::int32_t>& changedKeys, std::int16_t flag);

private:
    void markDuplexControls();
    void markStraightPath();
    // Cancel undoes the batch; OK switches two-sided printing off.
    void askToSwitchOff(std::int16_t message);
};
