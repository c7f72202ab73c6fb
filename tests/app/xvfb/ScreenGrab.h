#pragma once
// What the test's X server shows, as the test program's own Qt grabs it.

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>

inline QImage GrabScreen() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

// Pixels of Area showing a generated clip's coloured ground (TTestPictures::
// Numbered): red, green or blue well above the other two.
inline int ClipPixels(const QImage& screen, const QRect& area) {
    int count = 0;
    const QRect inside = area.intersected(screen.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb rgb = screen.pixel(x, y);
            const int channels[] = {qRed(rgb), qGreen(rgb), qBlue(rgb)};
            for (int i = 0; i < 3; ++i)
                if (channels[i] > 150 && channels[(i + 1) % 3] < 90 && channels[(i + 2) % 3] < 90) ++count;
        }
    return count;
}
