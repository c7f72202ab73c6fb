/*
 * Checks TRing as a queue open at both ends: the order of its elements through wrapping, growing
 * and erasing, and when it gives its storage back.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win/core/Ring.h"

namespace {

TEST(Ring, KeepsOrderAcrossGrowthAndWrapFromBothEnds) {
    TRing<std::string> ring;
    for (int i = 0; i < 10; ++i) ring.PushBack(std::to_string(i));
    for (int i = 0; i < 6; ++i) ring.PopFront();
    for (int i = 10; i < 40; ++i) ring.PushBack(std::to_string(i)); // wraps, then grows
    ring.PushFront("5");
    ring.EraseAt(1);  // "6", the front side
    // Index 0 is "5" and, with "6" gone, index i from 1 on holds i + 6, so 31 is "37".
    ring.EraseAt(31); // "37", the back side
    std::string joined;
    for (size_t i = 0; i < ring.Size(); ++i) joined += ring[i] + ",";
    std::string expected = "5,";
    for (int i = 7; i < 40; ++i)
        if (i != 37) expected += std::to_string(i) + ",";
    EXPECT_EQ(joined, expected);
}

TEST(Ring, WhatABurstTookGoesBackWhenItEmptiesAndTheWorkingSizeStays) {
    TRing<std::string> ring;
    for (int i = 0; i < 100; ++i) ring.PushBack("a");
    while (!ring.Empty()) ring.PopFront();
    EXPECT_EQ(ring.Capacity(), 128u) << "a working size is kept";

    const size_t burst = TRing<std::string>::kKeptCapacity * 8;
    // Fills the ring far past kKeptCapacity, empties it in the given way and expects no storage
    // left. The push afterwards shows that a ring without storage can grow again, and leaves it
    // empty for the next way.
    const auto emptied = [&](auto empty) {
        for (size_t i = 0; i < burst; ++i) ring.PushBack(std::string(40, 'k'));
        EXPECT_GE(ring.Capacity(), burst);
        empty();
        EXPECT_EQ(ring.Capacity(), 0u);
        ring.PushBack("after");
        EXPECT_EQ(ring.Front(), "after");
        ring.PopFront();
    };
    emptied([&] { while (!ring.Empty()) ring.PopFront(); });
    emptied([&] { ring.Clear(); });
    emptied([&] { ring.EraseIf([](const std::string&) { return true; }); });
    emptied([&] { while (!ring.Empty()) ring.EraseAt(ring.Size() - 1); });
}

} // namespace
