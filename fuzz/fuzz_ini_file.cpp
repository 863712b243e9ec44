// Arbitrary bytes as an INI file: reading, then key-by-key writes, must neither crash nor hang,
// and a written key must read back.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "config/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  sonarvo::TIniFile ini;
  ini.SetText(sonarvo::DecodeTextFileBytes(bytes));
  for (const QString& section : ini.ReadSections()) {
    // ReadBool is ReadInteger compared with 0: reading each key once covers both.
    for (const QString& key : ini.ReadSectionKeys(section)) ini.ReadInteger(section, key, 0);
  }
  ini.WriteString(QStringLiteral("Main"), QStringLiteral("Key"), QStringLiteral("value"));
  ini.WriteInteger(QStringLiteral("Other"), QStringLiteral("n"), 42);
  if (ini.ReadString(QStringLiteral("MAIN"), QStringLiteral("key"), QString()) != QLatin1String("value")) std::abort();
  if (ini.ReadInteger(QStringLiteral("other"), QStringLiteral("N"), 0) != 42) std::abort();
  // Written text read again gives the same values.
  sonarvo::TIniFile again;
  again.SetText(ini.Text());
  if (again.ReadInteger(QStringLiteral("other"), QStringLiteral("N"), 0) != 42) std::abort();
  return 0;
}
