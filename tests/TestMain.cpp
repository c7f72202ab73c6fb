// Entry point of every test program: each run gets a fresh program data folder
// (OSTREL_HOME) so no test touches the user's own data, and the units the
// program registers at start-up; tests start them with InitializeUnits. A test
// that skips fails the program unless tests/ExpectedSkips.txt expects it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "SkipCheck.h"
#include "support/utils/SupportUnits.h"

#if defined(__SANITIZE_THREAD__)
// PulseAudio's client library, built without ThreadSanitizer, creates its
// locks lazily on whichever of its threads comes first and hands them over
// through atomics ThreadSanitizer does not see: races reported inside it are
// not ours.
extern "C" const char* __tsan_default_suppressions() { return "race:libpulsecommon\n"; }
#endif

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    auto* skips = new TSkipCheck(OSTREL_EXPECTED_SKIPS);
    testing::UnitTest::GetInstance()->listeners().Append(skips); // owned by the listener list
    // A death test's child may end without coming back here: its folder goes
    // inside the one of the program that started it, which removes both.
    const char* parentHome = std::getenv("OSTREL_HOME");
    const bool deathTestChild = !GTEST_FLAG_GET(internal_run_death_test).empty();
    const std::filesystem::path base =
        deathTestChild && parentHome ? std::filesystem::path(parentHome) : std::filesystem::temp_directory_path();
    std::string tmpl = (base / "ostrel-test-XXXXXX").string();
    const char* home = mkdtemp(tmpl.data());
    if (home) setenv("OSTREL_HOME", home, 1);
    RegisterSupportUnits();
    int rc = RUN_ALL_TESTS();
    if (!skips->Passed() && rc == 0) rc = 1;
    if (home) {
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    return rc;
}
