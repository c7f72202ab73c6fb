#pragma once
// One top-level window of ours on the desktop: a QWindow showing the window's
// surface through a QBackingStore, and turning what Qt tells it into desktop
// events of the window system.

#include <span>

#include <QBackingStore>
#include <QBasicTimer>
#include <QWindow>

#include "platform/win/backend/qt/RequestedValues.h"
#include "platform/win/backend/qt/X11WindowPicture.h"
#include "platform/win/paint/Surface.h"

class TQtPresenter;

// What the desktop makes of a top-level window.
enum class TTopLevelKind {
    Form,  // managed by the window manager, which decorates it unless it draws its own frame
    Alert, // an unowned topmost tool popup: managed, kept above, never focused
    Popup, // any other popup without caption: unmanaged, never focused
};
TTopLevelKind TopLevelKindOf(const TTopLevelState& state);
Qt::WindowFlags WindowFlagsOf(const TTopLevelState& state);

class TPresenterWindow : public QWindow {
public:
    TPresenterWindow(TQtPresenter& presenter, HWND hwnd);
    ~TPresenterWindow() override;

    HWND Handle() const noexcept { return hwnd_; }
    TTopLevelKind Kind() const noexcept { return kind_; }
    // Whether the desktop may give it the keyboard focus.
    bool AcceptsFocus() const noexcept;

    void Apply(const TTopLevelState& state);
    // Copies Dirty of the surface to the backing store and flushes it.
    void Present(const TSurface& surface, std::span<const RECT> dirty);
    // The window is being destroyed: no more desktop events for it.
    void Detach() noexcept { hwnd_ = nullptr; }
    // What the last flush covered (window coordinates).
    const QRegion& LastFlush() const noexcept { return lastFlush_; }

protected:
    bool event(QEvent* event) override;

private:
    // Asks the window system for R, remembering its place and size until they
    // are reported or the window manager has answered all it will.
    void RequestGeometry(const QRect& r);
    QMargins FormFrame() const;
    QRect FrameOnWorkArea(const QRect& r, const QMargins& frame) const;
    // The window system reports a new place or a new size (the event's own;
    // neither: Qt's geometry as it stands): the window hears of Qt's geometry
    // unless the report is older than it or the late answer to a request we
    // have since replaced.
    void GeometryChanged(const QPoint* place, const QSize* size);
    // The window manager has had the time to answer every request: the window
    // hears of Qt's geometry, whatever the answers were (Qt passes no report
    // on of a refusal that leaves the window where it was last reported).
    void AnswersSettled();
    void StateChanged();
    // An opaque window whose pixels are the surface's keeps their picture on X.
    bool KeepsPicture() const { return !perPixelAlpha_ && devicePixelRatio() == 1.0; }
    // Before the window maps: its picture, when painted, is there as it maps.
    void PictureBeforeShowing();
    // Before the window maps on X: the program's other copies know it as the program's (X11MarkProgramWindow).
    void MarkAsProgramWindow();
    void Expose();
    void Copy(const TSurface& surface, const QRegion& region);
    // Sets the mask from the shape and, with per-pixel alpha, the pixels
    // with alpha as last read.
    void UpdateMask();
    // Reads which pixels of Surface have alpha.
    void ScanOpaque(const TSurface& surface);
    void AnswerInputMethodQuery(class QInputMethodQueryEvent& query);
    void InputMethod(const class QInputMethodEvent& event);
    void DragEntered(class QDragEnterEvent& event);
    void DragMoved(class QDragMoveEvent& event);
    void Dropped(class QDropEvent& event);

    TQtPresenter& presenter_;
    HWND hwnd_;
    TTopLevelKind kind_ = TTopLevelKind::Form;
    QBackingStore store_;
    bool filled_ = false;     // the backing store holds the surface
    bool perPixelAlpha_ = false;
    bool shaped_ = false;
    TRegion shapeSource_;     // the shape as the window system gave it
    QRegion shape_;
    // The pixels with alpha as last read from the surface, while it has
    // not changed since (a move alone leaves them be).
    QRegion opaque_;
    QSize opaqueSize_;
    bool opaqueRead_ = false;
    QRegion lastFlush_;
    TX11WindowPicture picture_;
    bool composing_ = false;
    DWORD style_ = 0;
    HICON smallIcon_ = nullptr, bigIcon_ = nullptr;
    QRect rect_;              // ours, in screen coordinates
    QMargins placedIn_;       // the frame the window was last placed in
    // Places and sizes asked for (Qt reports them in events of their own).
    TRequestedValues<QPoint> requestedPlaces_;
    TRequestedValues<QSize> requestedSizes_;
    // Runs from a request, or from a report held back, until the window
    // manager has answered all it will. It answers within a few
    // milliseconds; one slower than this makes the window hear a late answer,
    // then the newer one.
    static constexpr int kAnswersSettleMs = 500;
    QBasicTimer settle_;
};
