/*
 * Reads the file's bytes once into an in-memory TIniFile and notes the encoding its byte-order
 * mark shows. Reads and writes then work on that copy only; the short overloads go to
 * CurrentSection. UpdateFile encodes the whole text again and replaces the file, either when
 * called or from the destructor when FUpdateOnExit is set.
 */
#include "config/vex_mem_ini_file.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include "platform/save_file.h"

namespace sonarvo {

TVexMemIniFile::TVexMemIniFile(const QString& fileName, QStringConverter::Encoding encoding, bool bUpdateOnExit)
    : FUpdateOnExit(bUpdateOnExit), FFileName(fileName), FEncoding(encoding) {
  QFile f(fileName);
  QString text;
  if (f.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = f.readAll();
    // A byte-order mark overrides the encoding argument. A UTF-8 mark is remembered in FUtf8Bom so
    // that UpdateFile writes it back.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
      FEncoding = QStringConverter::Utf8;
      FUtf8Bom = true;
      text = DecodeTextFileBytes(bytes);
    } else if (bytes.startsWith("\xFF\xFE")) {
      FEncoding = QStringConverter::Utf16LE;
      text = DecodeTextFileBytes(bytes);
    } else if (bytes.startsWith("\xFE\xFF")) {
      FEncoding = QStringConverter::Utf16BE;
      text = DecodeTextFileBytes(bytes);
    } else {
      QStringDecoder dec(encoding);
      // Without a mark, an encoding the decoder cannot handle falls back to UTF-8.
      text = dec.isValid() ? dec.decode(bytes) : QString::fromUtf8(bytes);
    }
  }
  // A file that cannot be opened still sets an empty text, so every read returns its default.
  FIni.SetText(text);
}

TVexMemIniFile::~TVexMemIniFile() {
  if (FUpdateOnExit) UpdateFile();
}

QString TVexMemIniFile::CurrentSection() const {
  // A blank section such as "  " maps to MAIN; any other section is returned untrimmed.
  return FCurrentSection.trimmed().isEmpty() ? QStringLiteral("MAIN") : FCurrentSection;
}

QString TVexMemIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
  // Surrounding blanks are not part of a value.
  if (!FIni.ValueExists(section, key)) return def;
  // Only a present value is trimmed; def comes back exactly as passed.
  return FIni.ReadString(section, key, def).trimmed();
}

QString TVexMemIniFile::ReadString(const QString& key, const QString& def) const {
  return ReadString(CurrentSection(), key, def);
}

int TVexMemIniFile::ReadInteger(const QString& section, const QString& key, int def) const {
  return FIni.ReadInteger(section, key, def);
}

int TVexMemIniFile::ReadInteger(const QString& key, int def) const { return ReadInteger(CurrentSection(), key, def); }

void TVexMemIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  FIni.WriteString(section, key, value);
}

void TVexMemIniFile::WriteString(const QString& key, const QString& value) {
  WriteString(CurrentSection(), key, value);
}

void TVexMemIniFile::WriteInteger(const QString& section, const QString& key, int value) {
  FIni.WriteInteger(section, key, value);
}

void TVexMemIniFile::WriteInteger(const QString& key, int value) { WriteInteger(CurrentSection(), key, value); }

bool TVexMemIniFile::UpdateFile() {
  // Without a file name there is nowhere to write; the destructor reaches this too.
  if (FFileName.isEmpty()) return false;
  QByteArray bytes;
  const QString text = FIni.Text();
  if (FEncoding == QStringConverter::Utf16LE || FEncoding == QStringConverter::Utf16BE ||
      FEncoding == QStringConverter::Utf16) {
    // UTF-16 is only recognised by its byte-order mark, so it is always written with one.
    const QStringConverter::Encoding e =
        FEncoding == QStringConverter::Utf16BE ? QStringConverter::Utf16BE : QStringConverter::Utf16LE;
    bytes = e == QStringConverter::Utf16BE ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    QStringEncoder enc(e);
    bytes += enc.encode(text);
  } else if (FEncoding == QStringConverter::Utf8) {
    if (FUtf8Bom) bytes = "\xEF\xBB\xBF";
    bytes += text.toUtf8();
  } else {
    QStringEncoder enc(FEncoding);
    // An encoding the encoder cannot handle is written as UTF-8 with no mark.
    bytes = enc.isValid() ? QByteArray(enc.encode(text)) : text.toUtf8();
  }
  // The destructor ignores this result, so only a direct call sees a failed write.
  return ReplaceFileContents(FFileName, bytes);
}

}  // namespace sonarvo
