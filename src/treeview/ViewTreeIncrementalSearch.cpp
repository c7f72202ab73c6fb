// Type-ahead search: typed text within IncrementalSearchTimeout (timer 7)
// builds a search text; the walk from the start node focuses and selects the
// first node whose text matches (IncrementalSearchMatch answering 0). Typing
// the same single character again cycles through the nodes starting with it;
// Backspace searches backwards for the shorter text. Text arrives as UTF-16
// units; a surrogate pair counts as one character.

#include "platform/win/Constants.h"
#include "platform/win/system/MessageBeep.h"
#include "treeview/BaseViewTree.h"

namespace {

// The length of the last character of a non-empty text: 2 for a surrogate pair.
int LastCharacterLength(const String& text) {
    const int length = text.Length();
    return length >= 2 && IsLowSurrogate(text[length - 1]) && IsHighSurrogate(text[length - 2]) ? 2 : 1;
}

} // namespace

// The node after (before) Node in the walk of the search mode, wrapping at the ends; the
// first (last) one for no node.
PViewNode TBaseViewTree::SearchStep(PViewNode node, bool forward) {
    switch (incrementalSearch_) {
    case isInitializedOnly:
        if (node) node = forward ? NextNodeRaw(node) : PreviousNodeRaw(node);
        return node ? node : forward ? FirstNodeRaw() : LastNodeRaw();
    case isVisibleOnly:
        if (node) node = forward ? NextVisibleNode(node) : PreviousVisibleNode(node);
        return node ? node : forward ? FirstVisibleNode() : LastVisibleNode();
    default:
        if (node) node = forward ? NextNode(node) : PreviousNode(node);
        return node ? node : forward ? FirstNode() : LastNode();
    }
}

void TBaseViewTree::ProcessSearchKey(char16_t charCode) {
    KillTreeTimer(kSearchTimer);
    if (incrementalSearch_ == isNone) return;
    if (charCode == 0) return;
    ChangeTreeState({tsIncrementalSearching}, {});
    const bool backspace = charCode == VK_BACK;
    if (backspace && searchBuffer_.IsEmpty()) {
        StartTreeTimer(kSearchTimer, searchTimeout_);
        return;
    }
    String typed;
    if (!backspace) {
        if (IsHighSurrogate(charCode)) {
            pendingHighSurrogate_ = charCode;
            StartTreeTimer(kSearchTimer, searchTimeout_);
            return;
        }
        if (pendingHighSurrogate_ && IsLowSurrogate(charCode)) typed += pendingHighSurrogate_;
        typed += charCode;
        pendingHighSurrogate_ = 0;
    }

    PViewNode start = nullptr;
    if (searchStart_ == ssLastHit) start = lastSearchNode_;
    else if (searchStart_ == ssFocusedNode) start = focusedNode_;
    if (start && incrementalSearch_ == isInitializedOnly && !start->states.Contains(nsInitialized)) start = nullptr;
    if (start && incrementalSearch_ == isVisibleOnly && (!FullyVisible(start) || EffectivelyHidden(start)))
        start = nullptr;

    const bool forward = !backspace && searchDirection_ == sdForward;
    // The single character already searched for, typed again, moves on to the next node
    // starting with it, unless the doubled text names the start node itself.
    const bool cycling = !backspace && searchBuffer_ == typed &&
                         (!start || DoIncrementalSearch(start, searchBuffer_ + typed) != 0);
    String text = cycling ? searchBuffer_
                  : backspace ? String(searchBuffer_.data(), searchBuffer_.size() - LastCharacterLength(searchBuffer_))
                              : searchBuffer_ + typed;

    PViewNode node = searchBuffer_.IsEmpty() || !start || cycling || backspace ? SearchStep(start, forward) : start;
    // Without a start node the walk stops where it began: one cycle at most.
    PViewNode stop = start ? start : node;
    bool found = false;
    for (PViewNode run = node; run;) {
        if (DoIncrementalSearch(run, text) == 0) {
            node = run;
            found = true;
            break;
        }
        run = SearchStep(run, forward);
        if (run == stop) {
            node = run;
            found = DoIncrementalSearch(run, text) == 0;
            break;
        }
    }
    if (found) {
        EmptySelection();
        searchBuffer_ = text;
        lastSearchNode_ = node;
        SetFocusedNode(node);
        SelectNode(node);
    } else if (node) {
        MessageBeep(0);
    }
    StartTreeTimer(kSearchTimer, searchTimeout_);
}
