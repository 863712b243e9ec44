#pragma once
#include <QString>

namespace sonarvo {

// Asks the desktop's file manager to show file selected in its folder (the freedesktop
// FileManager1 "ShowItems" call on the session bus). False when no file manager offers it;
// the caller then opens the folder instead. Does not wait for the file manager to appear.
bool ShowFileInFileManager(const QString& file);

}  // namespace sonarvo
