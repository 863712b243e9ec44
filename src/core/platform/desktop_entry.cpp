/*
 * Builds freedesktop desktop entries for the program and manages the files that hold them.
 * DesktopEntryText composes the text, escaping string values with EntryString and the program path
 * with DesktopExecArg, and CreateShortcut writes that text through SaveFileContents.
 * GetShortcutState sorts a file by whether it carries the marker key set to true. CreateShortcut
 * and RemoveShortcut both call it first, so an existing file is not overwritten and only a marked
 * entry is deleted.
 */
#include "platform/desktop_entry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/save_file.h"

namespace sonarvo {

namespace {

// A menu entry is a few hundred bytes; a larger file is not one of ours.
constexpr qint64 kMaxEntrySize = 64 * 1024;

// A string value of a desktop entry: backslash and control characters escaped; a leading
// blank as "\s" (it would otherwise be trimmed away).
QString EntryString(const QString& s) {
  // Only the first character is checked for a blank, so " a b" becomes "\sa b". A tab becomes the
  // two characters "\t".
  QString out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c == QLatin1Char('\\')) out += QStringLiteral("\\\\");
    else if (c == QLatin1Char('\n')) out += QStringLiteral("\\n");
    else if (c == QLatin1Char('\r')) out += QStringLiteral("\\r");
    else if (c == QLatin1Char('\t')) out += QStringLiteral("\\t");
    else if (c == QLatin1Char(' ') && i == 0) out += QStringLiteral("\\s");
    else out += c;
  }
  return out;
}

bool IsSafeExecChar(QChar c) {
  return c.isLetterOrNumber() || QStringLiteral("-_./+,:@=").contains(c);
}

}  // namespace

QString DesktopExecArg(const QString& arg) {
  // An empty argument is not plain, so it is written as "" and still counts as one argument
  // instead of vanishing from the command line.
  bool bPlain = !arg.isEmpty();
  for (const QChar c : arg) bPlain = bPlain && IsSafeExecChar(c);
  QString quoted;
  if (bPlain) {
    quoted = arg;
  } else {
    quoted = QStringLiteral("\"");
    for (const QChar c : arg) {
      if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
        quoted += QLatin1Char('\\');
      quoted += c;
    }
    quoted += QLatin1Char('"');
  }
  // A "%" starts a field code such as the "%F" appended after the program, so a literal one is
  // doubled. The backslash doubling below runs after the quoting step: "/a$b" is quoted to "/a\$b"
  // with its quotes, and then becomes "/a\\$b" with its quotes.
  quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
  // The Exec key is a string value too: its backslashes are escaped once more.
  quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  // These run after the backslashes are doubled, so the backslash each one adds is not doubled
  // again.
  quoted.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  quoted.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
  quoted.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
  return quoted;
}

QString DesktopEntryText(const TDesktopEntryParams& p) {
  QStringList l;
  l << QStringLiteral("[Desktop Entry]") << QStringLiteral("Type=Application") << QStringLiteral("Name=Sonarvo")
    << QStringLiteral("GenericName=Audio Converter") << QStringLiteral("Comment=") + EntryString(p.Description)
    << QStringLiteral("Exec=") + DesktopExecArg(p.Exe) + QStringLiteral(" %F")
    << QStringLiteral("TryExec=") + EntryString(p.Exe) << QStringLiteral("Path=") + EntryString(p.WorkDir)
    << QStringLiteral("Icon=") + EntryString(p.Icon) << QStringLiteral("Terminal=false")
    << QStringLiteral("Categories=AudioVideo;Audio;AudioVideoEditing;")
    << QStringLiteral("MimeType=audio/x-ms-wma;video/x-ms-wmv;application/vnd.ms-asf;video/x-ms-asf;")
    << QStringLiteral("StartupNotify=true") << SHORTCUT_MARKER_KEY + QStringLiteral("=true");
  // The final "\n" ends the last line too.
  return l.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

TShortcutState GetShortcutState(const QString& file) {
  const QFileInfo fi(file);
  // A dangling symlink does not exist but is still a link. It counts as foreign, so CreateShortcut
  // does not write through it.
  if (!fi.exists() && !fi.isSymLink()) return ssAbsent;
  // Symlinks, non-regular files and files over 64 KiB are foreign without being read.
  if (!fi.isFile() || fi.isSymLink() || fi.size() > kMaxEntrySize) return ssForeign;
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return ssForeign;
  const QString text = QString::fromUtf8(f.readAll());
  // Blanks may precede the "=", but not follow it: "X-Sonarvo-Shortcut =true" matches, while
  // "X-Sonarvo-Shortcut= true" and "X-Sonarvo-ShortcutX=true" do not.
  for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
    const QStringView t = line.trimmed();
    if (t.startsWith(SHORTCUT_MARKER_KEY) && t.mid(SHORTCUT_MARKER_KEY.size()).trimmed() == QLatin1String("=true"))
      return ssOurs;
  }
  return ssForeign;
}

bool CreateShortcut(const QString& dir, const QString& fileName, const TDesktopEntryParams& p) {
  const QString file = dir + QLatin1Char('/') + fileName;
  // Any existing file, whether ours or foreign, counts as success and is left unchanged.
  if (GetShortcutState(file) != ssAbsent) return true;
  if (!QDir().mkpath(dir)) return false;
  if (!SaveFileContents(file, DesktopEntryText(p).toUtf8(), nullptr)) return false;
  // After a successful write, the result is that of adding the owner's execute bit to the
  // permissions the file already has.
  return QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

bool RemoveShortcut(const QString& file) {
  switch (GetShortcutState(file)) {
    case ssAbsent: return true;
    case ssForeign: return false;
    case ssOurs: return QFile::remove(file);
  }
  // This is reached only for a value outside the three enumerators.
  return false;
}

}  // namespace sonarvo
