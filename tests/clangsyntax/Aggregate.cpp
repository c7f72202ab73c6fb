// An aggregate initialised with parentheses: C++20, which clang takes only from version 16.
struct TCorner {
    int X = 0;
    int Y = 0;
};

TCorner Origin() { return TCorner(0, 0); }
