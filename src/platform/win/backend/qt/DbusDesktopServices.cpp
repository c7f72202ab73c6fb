/*
 * Opens targets by starting xdg-open, and reveals a file by a blocking D-Bus call that falls back
 * to opening its folder.
 */
#include "platform/win/backend/qt/DbusDesktopServices.h"

#include <QStringList>
#include <QUrl>

#include "platform/rtl/Files.h"
#include "platform/rtl/Spawn.h"

bool TDbusDesktopServices::OpenFolder(const String& path) { return OpenDocument(path); }

bool TDbusDesktopServices::OpenDocument(const String& target) {
    if (target.IsEmpty()) return false;
    // The program may end after these services: the handler goes with it.
    return Spawn(u"xdg-open", {target}, String(), [failed = OnOpenFailed, target](int status) {
        if (status != 0 && failed) failed(target);
    });
}

bool TDbusDesktopServices::RevealFile(const String& path) {
    if (path.IsEmpty()) return false;
    const QString uri = QUrl::fromLocalFile(QString::fromStdString(path.ToUtf8())).toString(QUrl::FullyEncoded);
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1", "ShowItems");
    call.setArguments({QStringList{uri}, QString()});
    // Any other type, a late answer included, leads to the folder, so the caller may wait up to
    // revealMilliseconds_ first.
    if (CallOnBus(bus_, call, revealMilliseconds_).type() == QDBusMessage::ReplyMessage) return true;
    return OpenFolder(ExtractFileDir(path));
}
