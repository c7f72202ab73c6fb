#pragma once
// TDictionary: the name table of one document. Interns strings so that nodes
// store small identifiers; an identifier is the string's index and never changes,
// and so does the string it names.

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/rtl/String.h"
#include "platform/rtl/TObject.h"

class TDictionary : public TObject {
public:
    TDictionary();

    int Intern(const String& s);
    // The identifier of S, -1 when it was never interned.
    int Find(const String& s) const;
    // Raises EListError for an identifier out of range.
    const String& TextOf(int id) const;
    int Count() const noexcept { return static_cast<int>(entries_.size()); }
    int BucketCount() const noexcept { return static_cast<int>(buckets_.size()); }
    int Threshold() const noexcept { return threshold_; }

private:
    int Find(const String& s, size_t hash) const;
    void Rebuild();
    void Link(int id);

    struct Entry {
        String text;
        size_t hash;
        int next;  // next identifier in the same chain
    };
    std::deque<Entry> entries_;  // a deque keeps references to its strings valid
    std::vector<int> buckets_;   // first identifier of each chain, -1 when empty
    int threshold_ = 0;
};
