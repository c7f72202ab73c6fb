#pragma once
// The standard dialogs under the default skin manager's dialog hook, for the
// skinning demo: the message box, the folder dialog and the file dialog, one
// after the other over Owner. Each is saved while it is up as
// <output><suffix>.png ("-msgbox", "-folder", "-file") and then closed.
// Folder is where the folder and file dialogs start.

#include <filesystem>

#include <QString>

#include "platform/win/Types.h"

// False when a dialog did not come up skinned or a screen could not be saved.
bool ShowSkinnedDialogs(const QString& outputPath, HWND owner, const std::filesystem::path& folder);
