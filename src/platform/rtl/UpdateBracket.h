#pragma once
// Runs a batch of edits between Target.BeginUpdate() and Target.EndUpdate(),
// so that whatever the target tells of its changes comes once, at the end:
//
//   InUpdateBracket(list, [&] { list.Clear(); list.Add(u"one"); });
//
// The bracket closes also when an edit raises; the exception goes on.
// (No guard object: EndUpdate may raise itself, which a destructor must not.)

#include <utility>

template <class Target, class Edit>
void InUpdateBracket(Target& target, Edit&& edit) {
    target.BeginUpdate();
    try {
        std::forward<Edit>(edit)();
    } catch (...) {
        target.EndUpdate();
        throw;
    }
    target.EndUpdate();
}
