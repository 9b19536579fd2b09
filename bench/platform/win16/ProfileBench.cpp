// Reading the 23 entries of the system profile's [intl] section that a locale record reads:
// each through GetProfileString (the file found and read for every entry), and all from one
// ProfileSnapshot (found and read once).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/win16/PlatformEnvironment.h"
#include "platform/win16/PlatformReset.h"
#include "platform/win16/Profile.h"

namespace {

constexpr std::array<const char*, 23> kKeys = {
    "iCountry",  "iCurrDigits", "iCurrency", "iDate",    "iDigits",   "iLZero",
    "iMeasure",  "iNegCurr",    "iTime",     "iTLZero",  "s1159",     "s2359",
    "sCountry",  "sCurrency",   "sDate",     "sDecimal", "sLanguage", "sList",
    "sLongDate", "sShortDate",  "sThousand", "sTime",    "iFirstDay"};

// A data directory of its own with a WIN.INI of the section and a few others.
class ProfileHome {
public:
    ProfileHome() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "pd-profile-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            home_ = pattern;
        }
        setenv(platform::kDataDirectoryVariable, home_.c_str(), 1);
        platform::resetPlatform();
        platform::WriteProfileString("windows", "device", "Lumotype,printdrv,LPT1:");
        platform::WriteProfileString("devices", "Lumotype", "printdrv,LPT1:");
        for (const char* key : kKeys) {
            platform::WriteProfileString("intl", key, "1");
        }
    }
    ~ProfileHome() {
        platform::resetPlatform();
        std::error_code error;
        std::filesystem::remove_all(home_, error);
    }

private:
    std::filesystem::path home_;
};

void BM_ProfileEntriesOneByOne(benchmark::State& state) {
    ProfileHome home;
    char buffer[128];
    for (auto _ : state) {
        for (const char* key : kKeys) {
            benchmark::DoNotOptimize(
                platform::GetProfileString("intl", key, "", buffer, sizeof buffer));
        }
    }
    state.SetItemsProcessed(state.iterations() * kKeys.size());
}
BENCHMARK(BM_ProfileEntriesOneByOne)->Unit(benchmark::kMicrosecond);

void BM_ProfileEntriesFromOneSnapshot(benchmark::State& state) {
    ProfileHome home;
    char buffer[128];
    for (auto _ : state) {
        const platform::ProfileSnapshot profile = platform::ProfileSnapshot::systemProfile();
        for (const char* key : kKeys) {
            benchmark::DoNotOptimize(profile.getString("intl", key, "", buffer, sizeof buffer));
        }
    }
    state.SetItemsProcessed(state.iterations() * kKeys.size());
}
BENCHMARK(BM_ProfileEntriesFromOneSnapshot)->Unit(benchmark::kMicrosecond);

} // namespace
