#include "ui/app_strings.h"

#include <QFileInfo>
#include <QHash>
#include <cstring>
#include <vector>

// Included before AppStrings is defined: the English FFmpegNotExists text reads the
// application constants, which are then initialised first.
#include "config/app_params.h"
#include "config/ini_file.h"
#include "ui/app_strings_tables.h"

namespace sonarvo {

TAppStrings AppStrings;

TAppStrings::TAppStrings() { SetEN(); }

void TAppStrings::SetEN() {
  for (const TAppStringKey& k : AppStringKeys()) k.Of(*this) = k.EnglishText();
}

void TAppStrings::LoadFromFile(const QString& fileName) {
  const QFileInfo fi(fileName);
  if (fileName.isEmpty() || !fi.isFile() || fi.size() > MAX_LANG_FILE_SIZE) return;
  LoadFromIni(TIniFile(fileName));
}

void TAppStrings::LoadFromIni(const TIniFile& ini) {
  // The keys come section by section: each section of the file is read once, and each key is
  // found by its lower-case name, made once for all files (a thousand keys looked up one by
  // one cost two case conversions each).
  static const std::vector<QString> lowerKeys = [] {
    std::vector<QString> v;
    for (const TAppStringKey& k : AppStringKeys()) v.push_back(QString::fromLatin1(k.Key).toLower());
    return v;
  }();
  const std::span<const TAppStringKey> keys = AppStringKeys();
  const char* section = nullptr;
  QHash<QString, QString> values;
  for (size_t i = 0; i < keys.size(); ++i) {
    const TAppStringKey& k = keys[i];
    if (!k.bTranslatable) continue;
    if (!section || std::strcmp(section, k.Section) != 0) {
      section = k.Section;
      values = ini.ReadSectionValues(QLatin1String(section));
    }
    const auto it = values.constFind(lowerKeys[i]);
    if (it != values.constEnd()) k.Of(*this) = it.value();
  }
}

std::span<const TAppStringKey> AppStringKeys() {
  static const std::vector<TAppStringKey> all = [] {
    std::vector<TAppStringKey> v;
    for (auto part : {app_strings_detail::MainStringKeys(), app_strings_detail::WindowStringKeys()})
      v.insert(v.end(), part.begin(), part.end());
    return v;
  }();
  return all;
}

QStringList AppStringSections() {
  QStringList out;
  for (const TAppStringKey& k : AppStringKeys()) {
    const QString section = QLatin1String(k.Section);
    if (out.isEmpty() || out.last() != section) out << section;
  }
  return out;
}

const TAppStringKey* FindAppStringKey(const QString& section, const QString& key) {
  for (const TAppStringKey& k : AppStringKeys())
    if (section.compare(QLatin1String(k.Section), Qt::CaseInsensitive) == 0 &&
        key.compare(QLatin1String(k.Key), Qt::CaseInsensitive) == 0)
      return &k;
  return nullptr;
}

QString LanguageFileText(const TAppStrings& s, const QString& langNameInEnglish, const QString& langNameNative) {
  QString text = QStringLiteral(
      "; Sonarvo language file: UTF-8 INI text. A missing key keeps the English text.\n"
      "; In messages \\n stands for a line break and \\t for a tab; %s takes a value.\n"
      "\n"
      "[INFO]\n");
  text += QStringLiteral("LangName_InEnglish=") + langNameInEnglish + QLatin1Char('\n');
  text += QStringLiteral("LangName_Native=") + langNameNative + QLatin1Char('\n');
  const char* section = nullptr;
  for (const TAppStringKey& k : AppStringKeys()) {
    if (!k.bTranslatable) continue;
    if (!section || qstrcmp(section, k.Section) != 0) {
      section = k.Section;
      text += QStringLiteral("\n[") + QLatin1String(section) + QStringLiteral("]\n");
    }
    // A real line break would end the INI line; the file form of one is the two characters.
    QString value = k.Of(s);
    value.replace(QLatin1String("\r\n"), QLatin1String("\\n")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    value.replace(QLatin1Char('\r'), QLatin1String("\\n"));
    text += QLatin1String(k.Key) + QLatin1Char('=') + value + QLatin1Char('\n');
  }
  return text;
}

}  // namespace sonarvo
