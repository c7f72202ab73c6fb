#pragma once
// Names defined once, or each in a scope of its own.

#include <functional>

class TShape;
struct TShapeStyle;

namespace drawing {
struct TPoint { int x, y; };
} // namespace drawing

namespace {
struct TCache {};
} // namespace
namespace shapes_detail {
struct TCache { int size; };
} // namespace shapes_detail

class TShape {
public:
    struct TCache { bool valid; };
    void Draw() {
        struct TCache { char c; };
    }
};

template <class T>
struct TBox { T value; };
using TCount = unsigned long;

#ifdef SHAPES_WIDE
struct TLabel { wchar_t first; };
#else
struct TLabel { char first; };
#endif

extern "C" {
struct TShapeStyle { int width; };
}

enum class TFill { fNone, fSolid };
using enum TFill;
namespace stroke {
enum TPen { fNone, pWide = (1, 2) };
} // namespace stroke
