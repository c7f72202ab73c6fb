#pragma once
// The Qt desktop for a program's run, without Qt in the caller: the
// QGuiApplication (made here unless the process has one), the presenter, the
// shape rasterizer and the font engine; the destructor puts back what was
// there before.

#include <memory>

class QGuiApplication;
class IFontEngine;
class IShapeRasterizer;

class TQtDesktopSession {
public:
    TQtDesktopSession(int& argc, char** argv);
    ~TQtDesktopSession();
    TQtDesktopSession(const TQtDesktopSession&) = delete;
    TQtDesktopSession& operator=(const TQtDesktopSession&) = delete;

private:
    std::unique_ptr<QGuiApplication> application_;
    std::shared_ptr<IFontEngine> previousFontEngine_;
    std::shared_ptr<IShapeRasterizer> previousRasterizer_;
};
