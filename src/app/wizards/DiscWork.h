#pragma once
// Work on a disc done on a worker thread: a disc may take long to answer (a
// drive spinning up, navigation that jumps about, up to the DVD reader's
// bounds), and the window answers meanwhile. The answer comes on the GUI
// thread, unless the work was let go first.

#include <functional>
#include <memory>
#include <stop_token>

class TDiscWork {
public:
    // GUI thread. Runs Work on a worker thread, then Answer on the GUI thread.
    TDiscWork(std::function<void(std::stop_token stop)> work, std::function<void()> answer);
    // The answer is not given, and Work's stop is requested; the worker ends
    // on its own (the program waits for it when it exits).
    ~TDiscWork();
    TDiscWork(const TDiscWork&) = delete;
    TDiscWork& operator=(const TDiscWork&) = delete;

private:
    struct TState;
    std::shared_ptr<TState> state_;
    std::stop_source stop_;
};

// GUI thread. Asks every worker to stop and waits until each has ended, as
// the program's exit does; answers still come for work not let go.
void EndDiscWork();
