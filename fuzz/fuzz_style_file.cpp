// Arbitrary bytes as a style file (".vsf"): the INI reader, the role names and the colours
// must neither crash nor hang; a style that loads has a name, a base and only known roles.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "config/ini_file.h"
#include "ui/style_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  sonarvo::TIniFile ini;
  ini.SetText(sonarvo::DecodeTextFileBytes(bytes));
  sonarvo::TStyleData style;
  if (!sonarvo::StyleFromIni(ini, style)) return 0;
  if (style.Name.isEmpty() || style.Base.isEmpty()) std::abort();
  for (const sonarvo::TStylePalette* palette : {&style.Palette, &style.DisabledPalette}) {
    for (auto it = palette->cbegin(); it != palette->cend(); ++it) {
      if (sonarvo::CanonicalPaletteRole(it.key()) != it.key()) std::abort();
      sonarvo::TColor back = 0;
      // A colour read from the file is written and read again unchanged.
      if (!sonarvo::ParseHtmlColor(sonarvo::HtmlColor(it.value()), back) || back != it.value()) std::abort();
    }
  }
  return 0;
}
