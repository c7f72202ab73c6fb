#pragma once
// Declarations and specialisations of names Shapes.h defines, and
// definitions hidden from the reader.

#include "Shapes.h"

class TShape;
namespace layout {
struct TPoint { double x, y; };
} // namespace layout
namespace {
struct TCache { long count; };
} // namespace

template <class T>
struct TBox<T*> { T* value; };
template <>
struct std::hash<TShape> { size_t operator()(const TShape&) const { return 0; } };

struct TLiterals {
    long million = 1'000'000;
    char open = '{';
    const char* close = "}{;";
};
// struct TShape { int comment; };
/* struct TLabel { int comment; }; */
#define OPEN_BRACE {

// Enumerators that stay in their enumeration, class or namespace, and the same
// enumeration brought in twice.
enum class TStroke { fNone };
using enum TFill;
class TPainter {
    enum { fSolid };
};
namespace {
enum { fNone };
} // namespace
