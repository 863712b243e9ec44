#include "ui/app_strings.h"

#include <QFileInfo>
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
  // The keys come section by section: a section the file lacks is looked up once, not once for
  // each of its keys (a file that translates a few windows skips most of a thousand lookups).
  const char* section = nullptr;
  bool bSection = false;
  for (const TAppStringKey& k : AppStringKeys()) {
    if (!k.bTranslatable) continue;
    if (!section || std::strcmp(section, k.Section) != 0) {
      section = k.Section;
      bSection = ini.SectionExists(QLatin1String(section));
    }
    if (!bSection) continue;
    QString& field = k.Of(*this);
    field = ini.ReadString(QLatin1String(k.Section), QLatin1String(k.Key), field);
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
