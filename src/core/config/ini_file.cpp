#include "config/ini_file.h"

#include <QFile>
#include <QStringDecoder>
#include <cctype>

#include "platform/save_file.h"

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
  if (t.isEmpty() || t.size() != text.size()) return false;
  bool ok = false;
  qint64 v = 0;
  const bool neg = t.startsWith(QLatin1Char('-'));
  const QString body = neg || t.startsWith(QLatin1Char('+')) ? t.mid(1) : t;
  if (body.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    const QString hex = body.mid(2);
    if (hex.isEmpty() || hex.size() > 8) return false;
    // QString's own conversion would also take blanks, a sign or a second "0x" here.
    for (const QChar c : hex)
      if (c.unicode() >= 128 || !std::isxdigit(static_cast<unsigned char>(c.toLatin1()))) return false;
    v = hex.toLongLong(&ok, 16);
    if (ok && !neg && v > 0x7FFFFFFF) v = static_cast<qint32>(static_cast<quint32>(v));
    if (neg) v = -v;
  } else {
    if (body.isEmpty() || !body[0].isDigit()) return false;
    v = body.toLongLong(&ok, 10);
    if (neg) v = -v;
  }
  if (!ok || v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int>(v);
  return true;
}

TIniFile::TIniFile(const QString& fileName) : FFileName(fileName) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = f.readAll();
  FHasBom = bytes.startsWith("\xEF\xBB\xBF");
  SetText(DecodeTextFileBytes(bytes));
  FModified = false;
}

void TIniFile::SetText(const QString& text) {
  FLineEnd = text.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
  FLines = text.split(QLatin1Char('\n'));
  for (QString& l : FLines)
    if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
  // A final line end leaves an empty last entry; it is not a line of its own.
  if (!FLines.isEmpty() && FLines.last().isEmpty()) FLines.removeLast();
  FModified = true;
  Reindex();
}

QString TIniFile::Text() const {
  QString s = FLines.join(FLineEnd);
  if (!FLines.isEmpty()) s += FLineEnd;
  return s;
}

bool TIniFile::ParseKeyLine(const QString& line, QString* key, QString* value) {
  // Views, not copies: every read of a key passes here, and a settings file is read key by key.
  const QStringView t = QStringView(line).trimmed();
  if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')) ||
      t.startsWith(QLatin1Char('[')))
    return false;
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  if (eq < 0) return false;
  const QStringView k = QStringView(line).left(eq).trimmed();
  if (k.isEmpty()) return false;
  if (key) *key = k.toString();
  if (value) *value = line.mid(eq + 1);
  return true;
}

void TIniFile::Reindex() {
  FSections.clear();
  FSectionOrder.clear();
  TSectionIndex* current = nullptr;
  QHash<QString, TSectionIndex> repeated;  // later sections of a name already seen: not addressable
  for (int i = 0; i < FLines.size(); ++i) {
    const QStringView t = QStringView(FLines[i]).trimmed();
    if (t.startsWith(QLatin1Char('['))) {
      const qsizetype close = t.indexOf(QLatin1Char(']'));
      if (close > 0) {
        const QString name = t.mid(1, close - 1).trimmed().toString().toLower();
        if (FSections.contains(name)) {
          current = &repeated[name];
        } else {
          FSectionOrder.append(name);
          current = &FSections.insert(name, TSectionIndex{}).value();
        }
        *current = TSectionIndex{};
        current->HeaderLine = current->LastLine = current->LastKeyLine = i;
        continue;
      }
    }
    if (!current) continue;
    QString key;
    if (ParseKeyLine(FLines[i], &key, nullptr)) {
      // The first occurrence counts. A key line always follows its header, so 0 means "new"
      // and one hash lookup a line does.
      int& first = current->Keys[std::move(key).toLower()];
      if (first == 0) first = i;
      current->LastKeyLine = i;
    }
    if (!t.isEmpty()) current->LastLine = i;
  }
}

const TIniFile::TSectionIndex* TIniFile::FindSection(const QString& section) const {
  const auto it = FSections.constFind(section.toLower());
  return it == FSections.constEnd() ? nullptr : &it.value();
}

int TIniFile::FindKeyLine(const QString& section, const QString& key) const {
  const TSectionIndex* s = FindSection(section);
  return s ? s->Keys.value(key.toLower(), -1) : -1;
}

bool TIniFile::SectionExists(const QString& section) const { return FindSection(section) != nullptr; }

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
  return FindKeyLine(section, key) >= 0;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
  const int line = FindKeyLine(section, key);
  QString value;
  if (line < 0 || !ParseKeyLine(FLines[line], nullptr, &value)) return def;
  return value;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
  int v = 0;
  const int line = FindKeyLine(section, key);
  QString value;
  if (line >= 0 && ParseKeyLine(FLines[line], nullptr, &value) && TryStrToInt(value.trimmed(), v)) return v;
  return def;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

QStringList TIniFile::ReadSections() const {
  QStringList out;
  for (const QString& lower : FSectionOrder) {
    const QString t = FLines[FSections.value(lower).HeaderLine].trimmed();
    out << t.mid(1, t.indexOf(QLatin1Char(']')) - 1).trimmed();
  }
  return out;
}

QStringList TIniFile::ReadSectionKeys(const QString& section) const {
  QStringList out;
  const TSectionIndex* s = FindSection(section);
  if (!s) return out;
  QHash<QString, bool> seen;
  for (int i = s->HeaderLine + 1; i <= s->LastLine; ++i) {
    QString key;
    if (ParseKeyLine(FLines[i], &key, nullptr) && !seen.contains(key.toLower())) {
      seen.insert(key.toLower(), true);
      out << key;
    }
  }
  return out;
}

QList<QPair<QString, QString>> TIniFile::ReadSectionPairs(const QString& section) const {
  QList<QPair<QString, QString>> out;
  const TSectionIndex* s = FindSection(section);
  if (!s) return out;
  for (int i = s->HeaderLine + 1; i <= s->LastLine; ++i) {
    QString key, value;
    if (ParseKeyLine(FLines[i], &key, &value)) out.append({key, value.trimmed()});
  }
  return out;
}

QHash<QString, QString> TIniFile::ReadSectionValues(const QString& section) const {
  QHash<QString, QString> out;
  const TSectionIndex* s = FindSection(section);
  if (!s) return out;
  out.reserve(s->Keys.size());
  for (auto it = s->Keys.constBegin(); it != s->Keys.constEnd(); ++it) {
    QString value;
    if (ParseKeyLine(FLines[it.value()], nullptr, &value)) out.insert(it.key(), value);
  }
  return out;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  FModified = true;
  const TSectionIndex* s = FindSection(section);
  if (!s) {
    if (!FLines.isEmpty() && !FLines.last().trimmed().isEmpty()) FLines.append(QString());
    const QString header = QLatin1Char('[') + section + QLatin1Char(']');
    const QString newLine = key + QLatin1Char('=') + value;
    FLines.append(header);
    FLines.append(newLine);
    AppendSectionToIndex(section, key, newLine);
    return;
  }
  const int line = s->Keys.value(key.toLower(), -1);
  if (line >= 0) {
    QString oldKey;
    ParseKeyLine(FLines[line], &oldKey, nullptr);
    FLines[line] = oldKey + QLatin1Char('=') + value;
    return;  // same line count: the index stays valid
  }
  const QString newLine = key + QLatin1Char('=') + value;
  const int at = s->LastKeyLine + 1;
  FLines.insert(at, newLine);
  QString parsedKey;
  if (newLine.trimmed().startsWith(QLatin1Char('[')) || !ParseKeyLine(newLine, &parsedKey, nullptr) ||
      parsedKey != key) {
    Reindex();  // the line does not read back as this key: index from scratch
    return;
  }
  ShiftIndexForInsertedKey(section, key, at);
}

// Indexes a section just appended as its two last lines, header and one key, without reading
// the whole text again (a save that adds sections adds them one key at a time). Names that do
// not read back as written ("a]b", a key holding "=", spaces around) are indexed from scratch.
void TIniFile::AppendSectionToIndex(const QString& section, const QString& key, const QString& keyLine) {
  const QString lower = section.toLower();
  QString parsedKey;
  // The caller found no section of this name, so none is indexed under `lower`.
  if (section.contains(QLatin1Char(']')) || section.trimmed() != section || lower.isEmpty() ||
      !ParseKeyLine(keyLine, &parsedKey, nullptr) ||
      parsedKey != key || keyLine.trimmed().startsWith(QLatin1Char('['))) {
    Reindex();
    return;
  }
  const int at = static_cast<int>(FLines.size()) - 2;
  TSectionIndex& si = FSections.insert(lower, TSectionIndex{}).value();
  si.HeaderLine = at;
  si.LastLine = si.LastKeyLine = at + 1;
  si.Keys.insert(key.toLower(), at + 1);
  FSectionOrder.append(lower);
}

// Keeps the index valid after one key line was inserted at line `at` of section, in time
// proportional to the sections and keys after it rather than to the whole text (large files
// get many keys appended by one save).
void TIniFile::ShiftIndexForInsertedKey(const QString& section, const QString& key, int at) {
  const QString target = section.toLower();
  for (auto it = FSections.begin(); it != FSections.end(); ++it) {
    TSectionIndex& si = it.value();
    if (it.key() == target) {
      si.LastLine = si.LastLine >= at ? si.LastLine + 1 : at;
      si.LastKeyLine = at;
      si.Keys.insert(key.toLower(), at);
    } else if (si.HeaderLine >= at) {
      ++si.HeaderLine;
      ++si.LastLine;
      ++si.LastKeyLine;
      for (int& line : si.Keys) ++line;
    }
  }
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
  WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::DeleteKey(const QString& section, const QString& key) {
  const int line = FindKeyLine(section, key);
  if (line < 0) return;
  FLines.removeAt(line);
  FModified = true;
  Reindex();
}

void TIniFile::EraseSection(const QString& section) {
  const TSectionIndex* s = FindSection(section);
  if (!s) return;
  // The section runs to the line before the next header.
  int end = s->HeaderLine + 1;
  while (end < FLines.size() && !FLines[end].trimmed().startsWith(QLatin1Char('['))) ++end;
  FLines.erase(FLines.begin() + s->HeaderLine, FLines.begin() + end);
  FModified = true;
  Reindex();
}

bool TIniFile::SaveAs(const QString& fileName) const {
  QByteArray bytes = FHasBom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
  bytes += Text().toUtf8();
  return ReplaceFileContents(fileName, bytes);
}

bool TIniFile::UpdateFile() {
  if (!FModified) return true;
  if (FFileName.isEmpty() || !SaveAs(FFileName)) return false;
  FModified = false;
  return true;
}

}  // namespace sonarvo
