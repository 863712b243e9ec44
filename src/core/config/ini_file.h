#pragma once
// INI text as every persistent file of the program uses it: "[Section]" headers and
// "key=value" lines, names compared without regard to letter case.
#include <QString>
#include <QStringList>

namespace sonarvo {

// Decodes file bytes: UTF-8 with or without a byte-order mark, UTF-16 (LE or BE) with one.
QString DecodeTextFileBytes(const QByteArray& bytes);

// Read access to an INI text. Reading never fails: a missing file reads as empty and a
// missing or malformed key gives the caller's default.
class TIniFile {
 public:
  TIniFile() = default;
  explicit TIniFile(const QString& fileName);  // reads the file once (missing file: empty)

  void SetText(const QString& text);
  const QString& FileName() const { return FFileName; }

  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;
  QString ReadString(const QString& section, const QString& key, const QString& def) const;
  // Decimal or "0x" hexadecimal; anything else gives the default.
  int ReadInteger(const QString& section, const QString& key, int def) const;
  // "1"/"0", read as any non-zero integer.
  bool ReadBool(const QString& section, const QString& key, bool def) const;
  QStringList ReadSections() const;
  QStringList ReadSectionKeys(const QString& section) const;

 private:
  struct TEntry {
    QString Key;
    QString Value;
  };
  struct TSection {
    QString Name;
    QList<TEntry> Entries;
  };
  const TSection* FindSection(const QString& section) const;
  const TEntry* FindEntry(const QString& section, const QString& key) const;

  QString FFileName;
  QList<TSection> FSections;
};

// Strict conversion used by every reader: a whole-text signed 32-bit integer, decimal or "0x" hex.
bool TryStrToInt(const QString& text, int& value);

}  // namespace sonarvo
