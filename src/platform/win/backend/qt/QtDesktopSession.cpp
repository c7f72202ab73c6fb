/*
 * Saves the font engine and rasterizer in use, puts Qt's in their place together with the desktop,
 * and undoes this on destruction.
 */
#include "platform/win/backend/qt/QtDesktopSession.h"

#include <QGuiApplication>

#include "platform/win/backend/qt/QtDesktop.h"
#include "platform/win/backend/qt/QtFontEngine.h"
#include "platform/win/backend/qt/QtShapeRasterizer.h"
#include "platform/win/gdi/Shapes.h"
#include "platform/win/text/FontEngine.h"

TQtDesktopSession::TQtDesktopSession(int& argc, char** argv)
    : previousFontEngine_(FontEngine()), previousRasterizer_(ShapeRasterizer()) {
    if (!QCoreApplication::instance()) application_ = std::make_unique<QGuiApplication>(argc, argv);
    InstallQtDesktop();
    InstallQtShapeRasterizer();
    InstallQtFontEngine();
}

TQtDesktopSession::~TQtDesktopSession() {
    SetFontEngine(previousFontEngine_);
    SetShapeRasterizer(previousRasterizer_);
    UninstallQtDesktop();
    // Last, since the desktop must be uninstalled while the application still exists; does nothing
    // when the process brought its own.
    application_.reset();
}
