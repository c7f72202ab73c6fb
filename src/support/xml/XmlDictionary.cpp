/*
 * Interns strings in a hash table with chains. The entries stand in identifier order, the buckets
 * hold the first identifier of each chain, and the entries link on from there. Intern searches
 * first, then appends the string and either links that one entry or, at the threshold, rebuilds
 * the chains for all of them.
 */
#include "support/xml/XmlDictionary.h"

#include <bit>
#include <functional>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace {

constexpr int kPrimes[] = {97,       193,      389,       769,       1543,      3079,     6151,
                           12289,    24593,    49157,     98317,     196613,    393241,   786433,
                           1572869,  3145739,  6291469,   12582917,  25165843,  50331653, 100663319,
                           201326611, 402653189, 805306457, 1610612741};

// Prime bucket count for Count strings: 2^k >= Count with k >= 6 selects the k-th prime.
int BucketsFor(size_t count) {
    // 64 strings stop at k = 6 and get 97 buckets; 65 need k = 7 and get 193, which makes the
    // threshold 128.
    int k = 6;
    while ((size_t{1} << k) < count) ++k;
    RTL_ASSERT(k <= 30, "XmlDictionary: name table full");
    return kPrimes[k - 6];
}

}  // namespace

TDictionary::TDictionary() : buckets_(kPrimes[0], -1), threshold_(kPrimes[0] * 2 / 3) {}

int TDictionary::Find(const String& s, size_t h) const {
    for (int id = buckets_[h % buckets_.size()]; id >= 0; id = entries_[id].next)
        if (entries_[id].hash == h && entries_[id].text == s) return id;
    return -1;
}

int TDictionary::Find(const String& s) const { return Find(s, std::hash<String>()(s)); }

int TDictionary::Intern(const String& s) {
    const size_t h = std::hash<String>()(s);
    if (const int found = Find(s, h); found >= 0) return found;
    const int id = Count();
    // The entry is appended before it is in any chain, because both Link and Rebuild read it from
    // entries_.
    entries_.push_back({s, h, -1});
    if (id + 1 < threshold_)
        Link(id);
    else
        Rebuild();
    return id;
}

const String& TDictionary::TextOf(int id) const {
    if (id < 0 || id >= Count()) throw EListError(Format(u"List index out of bounds (%d)", {id}));
    return entries_[id].text;
}

void TDictionary::Link(int id) {
    Entry& entry = entries_[id];
    int& head = buckets_[entry.hash % buckets_.size()];
    entry.next = head;
    head = id;
}

void TDictionary::Rebuild() {
    const int buckets = BucketsFor(entries_.size());
    buckets_.assign(buckets, -1);
    threshold_ = buckets * 2 / 3;
    // Link overwrites every next field, so the old chains need no clearing. Identifiers stay as
    // they are.
    for (int id = 0; id < Count(); ++id) Link(id);
}
