// Which reports of the window system a window hears, given the places and
// sizes it asked for: sequences a window manager may answer with.

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include <QPoint>
#include <QSize>

#include "platform/win/backend/qt/RequestedValues.h"

namespace {

// One step of a scripted exchange between a window and the window manager. AnsweredAll carries no
// value: Run then takes the last value set by the steps before it, so the default stays unread
// there.
template <typename TValue>
struct TStep {
    // Unreported: the window system's value changes without a report (Qt
    // passes none on of a refusal back to the value it last reported).
    enum { Ask, Report, Unreported, AnsweredAll } kind;
    TValue value{};
};

// A window as the presenter's: it believes what it asked for, hears the
// reports let through and, once the window manager has answered everything,
// Qt's geometry (the window system's last value, or a request since).
template <typename TValue>
class TWindowOf {
public:
    explicit TWindowOf(TValue start) : believed_(start), latest_(start) {}

    // Plays the steps in order. latest_ follows every step that names a value, while belief
    // changes only by asking or through Hear, so the two part whenever a report is held back or a
    // change goes unreported.
    void Run(const std::vector<TStep<TValue>>& steps) {
        for (const TStep<TValue>& step : steps) {
            switch (step.kind) {
            case TStep<TValue>::Ask:
                believed_ = latest_ = step.value;
                requests_.Ask(step.value);
                break;
            case TStep<TValue>::Report:
                latest_ = step.value;
                // latest_ is set before the filter is asked, so a report that is held back is not
                // lost: after Ask a, Ask b, Report a, the AnsweredAll step still delivers a.
                if (requests_.Report(step.value)) Hear(step.value);
                break;
            case TStep<TValue>::Unreported: latest_ = step.value; break;
            case TStep<TValue>::AnsweredAll:
                // Settling first ends the wait for answers; the last value is then heard without
                // passing the filter. If it equals the belief, Hear records nothing.
                requests_.Settle();
                Hear(latest_);
                break;
            }
        }
    }
    TValue Believed() const { return believed_; }
    const std::vector<TValue>& Heard() const { return heard_; }

private:
    // Records changes of belief, not reports: a value equal to the current belief is dropped. A
    // granted request thus leaves no entry in heard_.
    void Hear(TValue value) {
        if (value == believed_) return;
        believed_ = value;
        heard_.push_back(value);
    }

    TValue believed_, latest_;
    TRequestedValues<TValue> requests_;
    std::vector<TValue> heard_;
};

// The heard list is compared whole and in order. It never holds the values asked for, which change
// the belief without being heard; ends is the belief after the last step.
template <typename TValue>
struct TCase {
    const char* name;
    std::vector<TStep<TValue>> steps;
    std::vector<TValue> heard;
    TValue ends;
};

// Each case runs on a new window, so no request still waiting for its answer carries over into the
// next case.
template <typename TValue>
void Check(TValue start, std::initializer_list<TCase<TValue>> cases) {
    for (const TCase<TValue>& c : cases) {
        SCOPED_TRACE(c.name);
        TWindowOf<TValue> window(start);
        window.Run(c.steps);
        EXPECT_EQ(window.Heard(), c.heard);
        EXPECT_EQ(window.Believed(), c.ends);
    }
}

TEST(RequestedValues, AWindowHearsWhatTheWindowManagerLastReportedAndNoPlaceItOnlyPassedThrough) {
    using S = TStep<QPoint>;
    const QPoint start(600, 400), a(600, 100), b(600, 250), c(500, 300);
    // Two cases fix when holding back ends. In the slow answer, AnsweredAll finds latest_ at b, as
    // believed, so nothing is heard; the late reports a and b then both are. In the user's move,
    // the report of b has answered both requests, so the following a is heard although it was once
    // asked for.
    Check<QPoint>(
        start,
        {
            {"a place other than asked", {{S::Ask, a}, {S::Report, c}, {S::AnsweredAll}}, {c}, c},
            {"both granted in turn",
             {{S::Ask, a}, {S::Ask, b}, {S::Report, a}, {S::Report, b}, {S::AnsweredAll}},
             {},
             b},
            {"the second refused", {{S::Ask, a}, {S::Ask, b}, {S::Report, a}, {S::AnsweredAll}}, {a}, a},
            {"both refused, neither reported",
             {{S::Ask, a}, {S::Ask, b}, {S::Unreported, start}, {S::AnsweredAll}},
             {start},
             start},
            {"the second refused, the first place reported again",
             {{S::Ask, a}, {S::Ask, b}, {S::Report, a}, {S::Report, a}, {S::AnsweredAll}},
             {a},
             a},
            {"the first place reported twice, then the second",
             {{S::Ask, a}, {S::Ask, b}, {S::Report, a}, {S::Report, a}, {S::Report, b}, {S::AnsweredAll}},
             {},
             b},
            {"an answer slower than the window manager's time",
             {{S::Ask, a}, {S::Ask, b}, {S::AnsweredAll}, {S::Report, a}, {S::Report, b}},
             {a, b},
             b},
            {"a user's move to the first place once both were granted",
             {{S::Ask, a}, {S::Ask, b}, {S::Report, a}, {S::Report, b}, {S::Report, a}},
             {a},
             a},
            {"a user's move to the refused place",
             {{S::Ask, a}, {S::Ask, b}, {S::Report, a}, {S::AnsweredAll}, {S::Report, b}},
             {a, b},
             b},
            {"a third request while the first answer is held back",
             {{S::Ask, a}, {S::Ask, b}, {S::Report, a}, {S::Ask, c}, {S::Report, b}, {S::Report, c}, {S::AnsweredAll}},
             {},
             c},
        });
}

// The case with both sizes granted has no AnsweredAll step: the report of the first size must be
// held back on arrival, or it would appear in the heard list.
TEST(RequestedValues, TwoQuickResizesEndAtTheSizeLastReported) {
    using S = TStep<QSize>;
    // Each request names a whole size, so the second one also takes the width back from 300 to
    // 200.
    const QSize start(200, 100), wider(300, 100), taller(200, 200);
    Check<QSize>(start,
                 {
                     {"both granted",
                      {{S::Ask, wider}, {S::Ask, taller}, {S::Report, wider}, {S::Report, taller}},
                      {},
                      taller},
                     {"the second refused",
                      {{S::Ask, wider}, {S::Ask, taller}, {S::Report, wider}, {S::AnsweredAll}},
                      {wider},
                      wider},
                 });
}

} // namespace
