#pragma once
// What the report windows (file information, tools information) share: their text views in
// the monospace font, and saving or copying a report.
#include <QFont>
#include <QString>

class QWidget;

namespace sonarvo {

class IPlatformDialogs;

// The monospace font of the settings (AppParams.MonospaceFont), or the system's fixed font.
QFont MonospaceFont();

// A report as text lines of this platform: CR LF and lone CR become LF.
QString ToLfLines(const QString& text);

// Asks for a file name (proposed: a path with or without a name; filterDescription: the
// translatable "Text files (*.TXT)") and writes the report there as UTF-8. A file that
// cannot be written is reported in a warning. False when cancelled or not written.
bool SaveReportAs(QWidget* parent, IPlatformDialogs& dialogs, const QString& proposed,
                  const QString& filterDescription, const QString& text);

// Puts the report on the clipboard as text.
void CopyReport(const QString& text);

}  // namespace sonarvo
