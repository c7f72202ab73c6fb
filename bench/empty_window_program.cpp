// The reference of the program start benchmark: the smallest Qt program that
// shows a window over the whole screen and paints it (a gradient, so the
// benchmark's look at the screen tells it from an unpainted window).

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>

namespace {

class TGradientWindow : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, Qt::darkBlue);
        gradient.setColorAt(1, Qt::lightGray);
        painter.fillRect(0, 0, width(), height(), gradient);
    }
};

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    TGradientWindow window;
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window.show();
    return QGuiApplication::exec();
}
