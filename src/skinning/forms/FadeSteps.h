#pragma once
// How a hover fade's alpha moves, shared by the caption buttons' fades and
// the title bar items' fades: toward a hot or pressed state it starts at one
// step and rises a step a tick up to 255; toward normal it falls the same way
// from where it is back to nothing. The fade is a timer with the members
// CurrentLevel, CurrentState (-1 once a fade-out has ended), MaxIterations
// (-1 once a fade-in has ended), Step() and UpdateForm(alpha); Up is its
// member that says it fades in.
//
//   if (newState != CurrentState && newState == kPressed) FreeImage();
//   StartFadeSteps(*this, Up, newState, toUp, kNormal);
//   if (TickFadeSteps(*this, Up) == TacFadeEnd::Out) FreeImage();

#include <algorithm>

// The alpha one step adds for a fade of Steps steps; 0 steps count as one.
inline int FadeStepAlpha(int steps) { return std::max(255 / (steps == 0 ? 1 : steps), 0); }

// What a tick of a fade ended in.
enum class TacFadeEnd {
    None, // still going, or stopped
    In,   // fully in: shown at 255, the timer still running
    Out,  // fully out: the state is -1 and the timer stopped
};

// Turns the fade toward NewState (NormalState fades out) and shows its first
// step; nothing when the fade goes toward NewState already.
template <class Fade>
void StartFadeSteps(Fade& fade, bool& up, int newState, bool toUp, int normalState) {
    if (newState == fade.CurrentState) return;
    fade.CurrentState = newState;
    if (newState != normalState) {
        fade.CurrentLevel = 1;
        up = toUp;
        fade.UpdateForm(std::min(fade.Step(), 255));
        ++fade.CurrentLevel;
    } else {
        up = false;
        --fade.CurrentLevel;
        fade.UpdateForm(std::min(fade.Step(), 255));
    }
    fade.SetEnabled(fade.MaxIterations > 1);
}

// One tick of a running fade: the next step, else its end.
template <class Fade>
TacFadeEnd TickFadeSteps(Fade& fade, bool up) {
    if (!fade.Enabled()) return TacFadeEnd::None;
    if (up) {
        if (fade.CurrentLevel < fade.MaxIterations) {
            fade.UpdateForm(std::clamp(fade.Step() * fade.CurrentLevel, 0, 255));
            ++fade.CurrentLevel;
            return TacFadeEnd::None;
        }
        if (fade.MaxIterations != -1) {
            fade.MaxIterations = -1;
            fade.UpdateForm(255);
        }
        return TacFadeEnd::In;
    }
    if (fade.CurrentLevel > 0) {
        fade.UpdateForm(std::clamp(fade.Step() * fade.CurrentLevel, 0, 255));
        --fade.CurrentLevel;
        return TacFadeEnd::None;
    }
    fade.CurrentState = -1;
    fade.SetEnabled(false);
    return TacFadeEnd::Out;
}
