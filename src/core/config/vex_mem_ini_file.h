#pragma once
// An INI document held in memory: loaded whole from a file in a given encoding, read and
// changed key by key (with an explicit section or in the current one), and written back
// whole by UpdateFile. Used where a window rewrites its own section of a shared file.
#include <QString>
#include <QStringConverter>

#include "config/ini_file.h"

namespace sonarvo {

class TVexMemIniFile {
 public:
  // Loads fileName (a missing or unreadable file gives an empty document). A byte-order mark
  // in the file decides its encoding; without one the text is decoded as encoding.
  // bUpdateOnExit: the destructor writes the file back.
  explicit TVexMemIniFile(const QString& fileName,
                          QStringConverter::Encoding encoding = QStringConverter::Utf8,
                          bool bUpdateOnExit = false);
  ~TVexMemIniFile();
  TVexMemIniFile(const TVexMemIniFile&) = delete;
  TVexMemIniFile& operator=(const TVexMemIniFile&) = delete;

  const QString& FileName() const { return FFileName; }
  bool UpdateOnExit() const { return FUpdateOnExit; }
  void SetUpdateOnExit(bool b) { FUpdateOnExit = b; }

  // The section of the short forms: the one set before, or "MAIN" when that is blank.
  QString CurrentSection() const;
  void SetCurrentSection(const QString& section) { FCurrentSection = section; }

  // The encoding UpdateFile writes (UTF-8, or UTF-16 LE/BE with a byte-order mark).
  QStringConverter::Encoding Encoding() const { return FEncoding; }
  void SetEncoding(QStringConverter::Encoding encoding) { FEncoding = encoding; }

  QString ReadString(const QString& section, const QString& key, const QString& def) const;
  QString ReadString(const QString& key, const QString& def) const;
  int ReadInteger(const QString& section, const QString& key, int def) const;
  int ReadInteger(const QString& key, int def) const;
  void WriteString(const QString& section, const QString& key, const QString& value);
  void WriteString(const QString& key, const QString& value);
  void WriteInteger(const QString& section, const QString& key, int value);
  void WriteInteger(const QString& key, int value);

  TIniFile& Ini() { return FIni; }
  const TIniFile& Ini() const { return FIni; }

  // Writes the whole document to the file through a temporary file; false (and the old file
  // intact) when that fails.
  bool UpdateFile();

 private:
  TIniFile FIni;
  bool FUpdateOnExit = false;
  QString FCurrentSection;
  QString FFileName;
  QStringConverter::Encoding FEncoding = QStringConverter::Utf8;
  bool FUtf8Bom = false;  // a UTF-8 file that had a byte-order mark keeps it
};

}  // namespace sonarvo
