// Reading a DVD title's blocks, as a conversion does (TDvdStream, in reads
// of 32 KB), through the DVD reader process against the libraries in this
// process, in the same run, on the DVD tests' disc (title 1, 6 s, authored
// with dvdauthor into a new temporary folder). Each round reads the whole
// title both ways, in alternating order; the medians of each, and last their
// ratio (reader process over in process).
//
//   dvd_reader_benchmark

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "BenchFolder.h"
#include "BenchTiming.h"
#include "TestDvd.h"
#include "engine/DvdNavigation.h"
#include "engine/DvdStream.h"

namespace {

constexpr int kRounds = 15;
constexpr int64_t kReadBytes = 32 * 1024;

// Seconds to open the title and read all of it; Bytes receives its size.
double ReadTitle(const String& disc, const TDvdNavigationOpener& open, int64_t& bytes) {
    const auto start = std::chrono::steady_clock::now();
    TDvdStream stream(disc, 1, 1, 1, 3, open);
    std::vector<uint8_t> buffer(kReadBytes);
    bytes = 0;
    while (const int64_t read = stream.Read(buffer.data(), kReadBytes)) bytes += read;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main() {
    const std::filesystem::path folder = NewBenchFolder("dvd-reader-benchmark");
    if (folder.empty()) return 1;
    setenv("OSTREL_HOME", folder.c_str(), 1);
    const String disc = TestDvdFolder();
    int64_t throughReader = 0, inProcess = 0;
    const TPairedTimes times = PairedSelfTimedMedians(
        kRounds, [&] { return ReadTitle(disc, OpenDvdNavigation, throughReader); },
        [&] { return ReadTitle(disc, OpenLibDvdNavigation, inProcess); });
    std::filesystem::remove_all(folder);
    if (throughReader != inProcess) {
        std::fprintf(stderr, "the reader gave %lld bytes, the libraries in process %lld\n",
                     static_cast<long long>(throughReader), static_cast<long long>(inProcess));
        return 1;
    }
    std::printf("title of %lld blocks, median of %d rounds\n", static_cast<long long>(inProcess / kDvdBlockSize),
                kRounds);
    std::printf("through the reader process: %.2f ms\n", times.first * 1000);
    std::printf("in process:                 %.2f ms\n", times.second * 1000);
    std::printf("ratio reader / in process:  %.2f\n", times.ratio);
    return 0;
}
