#pragma once
// Timing shared by the benchmarks: the median of timed rounds.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

class TTiming {
public:
    explicit TTiming(int rounds) : rounds_(rounds) {}
    // Calls of the run per round; the time is per call.
    TTiming& Repeat(int calls) { repeat_ = calls; return *this; }
    // Runs untimed before each round.
    TTiming& Prepare(std::function<void()> prepare) { prepare_ = std::move(prepare); return *this; }
    // Leaves out the untimed first round.
    TTiming& NoWarmUp() { warmUp_ = false; return *this; }

    double MedianSeconds(const std::function<void()>& run) const {
        std::vector<double> times;
        for (int round = warmUp_ ? -1 : 0; round < rounds_; ++round) {
            if (prepare_) prepare_();
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; i < repeat_; ++i) run();
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
            if (round >= 0) times.push_back(elapsed.count() / repeat_);
        }
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    }

private:
    int rounds_;
    int repeat_ = 1;
    bool warmUp_ = true;
    std::function<void()> prepare_;
};

// Two runs timed in turns: each round prepares and times both once, in an
// order that alternates, so a change in the machine's load falls on both alike.
// Medians of each run's times and of the rounds' ratios First / Second.
struct TPairedTimes {
    double first = 0;
    double second = 0;
    double ratio = 0;
};
struct TTimedRun {
    std::function<void()> prepare;
    std::function<void()> run;
};
// The same for runs that time themselves (a part of what they do): each
// answers its own seconds.
inline TPairedTimes PairedSelfTimedMedians(int rounds, const std::function<double()>& first,
                                           const std::function<double()>& second) {
    std::vector<double> firsts, seconds, ratios;
    for (int round = -1; round < rounds; ++round) {
        double a, b;
        if (round % 2 == 0) {
            a = first();
            b = second();
        } else {
            b = second();
            a = first();
        }
        if (round < 0) continue; // warm-up
        firsts.push_back(a);
        seconds.push_back(b);
        ratios.push_back(a / b);
    }
    const auto median = [](std::vector<double>& values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    return {median(firsts), median(seconds), median(ratios)};
}
inline TPairedTimes PairedMedians(int rounds, const TTimedRun& first, const TTimedRun& second) {
    const auto timed = [](const TTimedRun& timedRun) {
        return [&timedRun] {
            if (timedRun.prepare) timedRun.prepare();
            const auto start = std::chrono::steady_clock::now();
            timedRun.run();
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
    };
    return PairedSelfTimedMedians(rounds, timed(first), timed(second));
}

inline std::string FileContents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
