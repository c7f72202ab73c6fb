// Reading a DVD title as a conversion does (TDvdStream, in reads of 32 KB)
// through the DVD reader process against the libraries in this process, in
// the same run, on the DVD tests' disc (title 1, 6 s, authored with
// dvdauthor into a new temporary folder), in rounds that take both ways in
// alternating order:
// (a) opening: the stream opened (the reader started, the disc opened, the
//     title scanned and started), once per conversion;
// (b) reading: every block of the title, which is what grows with a title's
//     length (hundreds of thousands of blocks for a film).
// The medians of each, and last the ratio of (b), reader over in process.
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

// Seconds to open the stream of title 1.
double OpenTitle(const String& disc, const TDvdNavigationOpener& open) {
    const auto start = std::chrono::steady_clock::now();
    TDvdStream stream(disc, 1, 1, 1, 3, open);
    stream.Open();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds to read all of title 1 from a stream opened untimed; Bytes receives its size.
double ReadTitle(const String& disc, const TDvdNavigationOpener& open, int64_t& bytes) {
    TDvdStream stream(disc, 1, 1, 1, 3, open);
    stream.Open();
    std::vector<uint8_t> buffer(kReadBytes);
    bytes = 0;
    const auto start = std::chrono::steady_clock::now();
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
    const TPairedTimes opening = PairedSelfTimedMedians(
        kRounds, [&] { return OpenTitle(disc, OpenDvdNavigation); }, [&] { return OpenTitle(disc, OpenLibDvdNavigation); });
    const TPairedTimes reading = PairedSelfTimedMedians(
        kRounds, [&] { return ReadTitle(disc, OpenDvdNavigation, throughReader); },
        [&] { return ReadTitle(disc, OpenLibDvdNavigation, inProcess); });
    std::filesystem::remove_all(folder);
    if (throughReader != inProcess) {
        std::fprintf(stderr, "the reader gave %lld bytes, the libraries in process %lld\n",
                     static_cast<long long>(throughReader), static_cast<long long>(inProcess));
        return 1;
    }
    std::printf("title 1: %lld blocks, medians of %d rounds\n", static_cast<long long>(inProcess / kDvdBlockSize),
                kRounds);
    std::printf("(a) opening through the reader process: %.2f ms, in process: %.2f ms, ratio %.2f\n",
                opening.first * 1000, opening.second * 1000, opening.ratio);
    std::printf("(b) reading through the reader process: %.3f ms, in process: %.3f ms (%.2f / %.2f us a block)\n",
                reading.first * 1000, reading.second * 1000, reading.first * 1e6 / double(inProcess / kDvdBlockSize),
                reading.second * 1e6 / double(inProcess / kDvdBlockSize));
    std::printf("ratio of reading, reader process / in process: %.2f\n", reading.ratio);
    return 0;
}
