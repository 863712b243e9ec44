#include "config/ini_file.h"

#include <QFile>
#include <QStringDecoder>

namespace sonarvo {

QString DecodeTextFileBytes(const QByteArray& bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.mid(3));
  if (bytes.startsWith("\xFF\xFE")) {
    QStringDecoder dec(QStringDecoder::Utf16LE);
    return dec.decode(bytes.mid(2));
  }
  if (bytes.startsWith("\xFE\xFF")) {
    QStringDecoder dec(QStringDecoder::Utf16BE);
    return dec.decode(bytes.mid(2));
  }
  return QString::fromUtf8(bytes);
}

bool TryStrToInt(const QString& text, int& value) {
  const QString t = text.trimmed();
  if (t.isEmpty() || t != text) return false;
  bool ok = false;
  qint64 v = 0;
  if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ||
      t.startsWith(QLatin1String("-0x"), Qt::CaseInsensitive)) {
    const bool neg = t.startsWith(QLatin1Char('-'));
    v = t.mid(neg ? 3 : 2).toLongLong(&ok, 16);
    if (neg) v = -v;
    // "0x" values are written as unsigned 32-bit words (colours); accept them bit for bit.
    if (ok && !neg && v > 0x7FFFFFFF && v <= 0xFFFFFFFFLL) v = static_cast<qint32>(static_cast<quint32>(v));
  } else {
    v = t.toLongLong(&ok, 10);
  }
  if (!ok || v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int>(v);
  return true;
}

TIniFile::TIniFile(const QString& fileName) : FFileName(fileName) {
  QFile f(fileName);
  if (f.open(QIODevice::ReadOnly)) SetText(DecodeTextFileBytes(f.readAll()));
}

void TIniFile::SetText(const QString& text) {
  FSections.clear();
  TSection* current = nullptr;
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (QString line : lines) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';'))) continue;
    if (t.startsWith(QLatin1Char('['))) {
      const int close = t.indexOf(QLatin1Char(']'));
      if (close < 0) continue;
      FSections.append(TSection{t.mid(1, close - 1).trimmed(), {}});
      current = &FSections.last();
      continue;
    }
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0 || current == nullptr) continue;
    current->Entries.append(TEntry{line.left(eq).trimmed(), line.mid(eq + 1)});
  }
}

const TIniFile::TSection* TIniFile::FindSection(const QString& section) const {
  // The first section of a repeated name is the one that counts, as with key-by-key INI access.
  for (const TSection& s : FSections)
    if (s.Name.compare(section, Qt::CaseInsensitive) == 0) return &s;
  return nullptr;
}

const TIniFile::TEntry* TIniFile::FindEntry(const QString& section, const QString& key) const {
  const TSection* s = FindSection(section);
  if (!s) return nullptr;
  for (const TEntry& e : s->Entries)
    if (e.Key.compare(key, Qt::CaseInsensitive) == 0) return &e;
  return nullptr;
}

bool TIniFile::SectionExists(const QString& section) const { return FindSection(section) != nullptr; }

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
  return FindEntry(section, key) != nullptr;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
  const TEntry* e = FindEntry(section, key);
  return e ? e->Value : def;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
  const TEntry* e = FindEntry(section, key);
  int v = 0;
  if (e && TryStrToInt(e->Value.trimmed(), v)) return v;
  return def;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

QStringList TIniFile::ReadSections() const {
  QStringList out;
  for (const TSection& s : FSections) out << s.Name;
  return out;
}

QStringList TIniFile::ReadSectionKeys(const QString& section) const {
  QStringList out;
  if (const TSection* s = FindSection(section))
    for (const TEntry& e : s->Entries) out << e.Key;
  return out;
}

}  // namespace sonarvo
