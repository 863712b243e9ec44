#pragma once
// INI text as every persistent file of the program uses it: "[Section]" headers and
// "key=value" lines, names compared without regard to letter case.
//
// Reading never fails: a missing file reads as empty, a missing or malformed key gives the
// caller's default. Writes change the text in memory key by key (a value is replaced in
// place, a missing key is appended at the end of its section, a missing section at the end
// of the text) and leave every other line untouched; UpdateFile() then replaces the file
// atomically (temporary file renamed over the old one) and fails silently.
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>

namespace sonarvo {

// Decodes file bytes: UTF-8 with or without a byte-order mark, UTF-16 (LE or BE) with one.
QString DecodeTextFileBytes(const QByteArray& bytes);

// Strict conversion used by every reader: a whole-text signed 32-bit integer, decimal or
// "0x" hex (hex values up to 0xFFFFFFFF are taken bit for bit, as colours are written).
bool TryStrToInt(const QString& text, int& value);

class TIniFile {
 public:
  TIniFile() = default;
  explicit TIniFile(const QString& fileName);  // reads the file once (missing file: empty)

  const QString& FileName() const { return FFileName; }
  void SetText(const QString& text);
  QString Text() const;  // lines joined with the file's line end (LF for new files)

  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;
  QString ReadString(const QString& section, const QString& key, const QString& def) const;
  int ReadInteger(const QString& section, const QString& key, int def) const;
  bool ReadBool(const QString& section, const QString& key, bool def) const;  // any non-zero integer
  QStringList ReadSections() const;
  QStringList ReadSectionKeys(const QString& section) const;
  // Every key=value line of the section in text order, values trimmed; a key that occurs
  // twice gives two pairs, each with its own value. Empty for a missing section.
  QList<QPair<QString, QString>> ReadSectionPairs(const QString& section) const;

  // The section's keys, lower-case, each with the value ReadString gives for it: one call where
  // a reader looks up many keys of one section.
  QHash<QString, QString> ReadSectionValues(const QString& section) const;

  void WriteString(const QString& section, const QString& key, const QString& value);
  void WriteInteger(const QString& section, const QString& key, int value);
  void WriteBool(const QString& section, const QString& key, bool value);  // "1" / "0"
  void DeleteKey(const QString& section, const QString& key);
  void EraseSection(const QString& section);

  bool Modified() const { return FModified; }
  // Whether the saved file starts with a UTF-8 byte-order mark (by default: as it was read).
  void SetBom(bool bBom) { FHasBom = bBom; }
  // Writes the text to FileName through a temporary file; false (and the old file intact)
  // when that fails. Does nothing when nothing was written.
  bool UpdateFile();
  // Writes the text to another file the same way, whatever the modified state.
  bool SaveAs(const QString& fileName) const;

 private:
  struct TSectionIndex {
    int HeaderLine = -1;
    int LastLine = -1;  // last line that belongs to the section (key or comment)
    int LastKeyLine = -1;
    QHash<QString, int> Keys;  // lower-case key -> line of its first occurrence
  };
  void Reindex();
  void AppendSectionToIndex(const QString& section, const QString& key, const QString& keyLine);
  void ShiftIndexForInsertedKey(const QString& section, const QString& key, int at);
  const TSectionIndex* FindSection(const QString& section) const;
  int FindKeyLine(const QString& section, const QString& key) const;
  static bool ParseKeyLine(const QString& line, QString* key, QString* value);

  QString FFileName;
  QStringList FLines;
  QString FLineEnd = QStringLiteral("\n");
  bool FHasBom = false;
  bool FModified = false;
  QList<QString> FSectionOrder;            // lower-case names in text order
  QHash<QString, TSectionIndex> FSections; // lower-case name -> first section of that name
};

}  // namespace sonarvo
