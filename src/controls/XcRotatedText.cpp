/*
 * Computes where turned text starts: RotatedBox splits the covered box into four rounded parts,
 * and RotatedTextOrigin picks a corner offset from them by quadrant. The same angle must go to
 * both, or the parts and the quadrant disagree.
 */
#include "controls/XcRotatedText.h"

#include <cmath>
#include <numbers>

namespace {

// Halves to even, as the layout has always rounded.
int RoundXcHalfEven(double value) { return int(std::nearbyint(value)); }

// Angles 0 and 180 fold to 90, and 90 and 270 to 0, so level text gets A = W and D = H with B and
// C zero.
int FoldedAngle(int angle) {
    if (angle < 90) return 90 - angle;
    if (angle < 180) return angle - 90;
    if (angle < 270) return 270 - angle;
    return angle - 270;
}

} // namespace

TXcRotatedBox RotatedBox(int angle, int textWidth, int textHeight) {
    const double t = FoldedAngle(angle) * std::numbers::pi / 180.0;
    return {RoundXcHalfEven(textWidth * std::sin(t)), RoundXcHalfEven(textHeight * std::cos(t)),
            RoundXcHalfEven(textWidth * std::cos(t)), RoundXcHalfEven(textHeight * std::sin(t))};
}

TPoint RotatedTextOrigin(const TXcRotatedBox& box, int angle, bool autoSize, TAlignment alignment, int clientWidth,
                         int clientHeight) {
    const double w = box.Width(), h = box.Height();
    if (autoSize) {
        // At 30 degrees a 100 x 20 run folds to 60 and gives A 87, B 10, C 50, D 17: a 97 x 67 box
        // whose run starts at (0, 50).
        if (angle < 90) return {0, box.C};
        if (angle < 180) return {box.A, box.Height()};
        if (angle < 270) return {box.Width(), box.D};
        return {box.B, 0};
    }
    const double hw = clientWidth / 2.0, hh = clientHeight / 2.0, fw = clientWidth;
    // By quadrant: x for left, right and centred alignment, and y.
    struct TPlacement {
        double left, right, centre, y;
    };
    // Each y is the centred box's top plus the offset used for AutoSize. With the 30-degree box in
    // a height of 100, 50 + (67 - 34) / 2 = 66.5, rounded to 66.
    TPlacement p;
    if (angle < 90)
        p = {0, fw - w, hw - w / 2, hh + (h - 2.0 * box.D) / 2};
    else if (angle < 180)
        p = {double(box.A), fw - box.B, hw + (w - 2.0 * box.B) / 2, hh + h / 2};
    else if (angle < 270)
        p = {w, fw, hw + w / 2, hh - (h - 2.0 * box.D) / 2};
    else
        p = {double(box.B), fw - box.A, hw - (w - 2.0 * box.B) / 2, hh - h / 2};
    const double x = alignment == taLeftJustify ? p.left : alignment == taRightJustify ? p.right : p.centre;
    return {RoundXcHalfEven(x), RoundXcHalfEven(p.y)};
}
