// Runs the fuzz target named first on the command line over every file of the
// corpus folders after it, so the seed corpora run with the ordinary test
// suite under the sanitizers.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "FuzzTarget.h"

namespace {

std::map<std::string, TFuzzTarget>& FuzzTargets() {
    static std::map<std::string, TFuzzTarget> targets;
    return targets;
}

} // namespace

bool RegisterFuzzTarget(const char* name, TFuzzTarget target) {
    FuzzTargets().emplace(name, target);
    return true;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <fuzz target> <corpus folder>...\n", argv[0]);
        return 2;
    }
    const auto found = FuzzTargets().find(argv[1]);
    if (found == FuzzTargets().end()) {
        std::fprintf(stderr, "%s: no fuzz target named \"%s\"\n", argv[0], argv[1]);
        return 2;
    }
    int count = 0;
    for (int i = 2; i < argc; ++i) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[i])) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            found->second(bytes.data(), bytes.size());
            ++count;
        }
    }
    std::printf("replayed %d inputs\n", count);
    return count > 0 ? 0 : 1;
}
