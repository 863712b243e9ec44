// Arbitrary bytes as a language file: every string the file may set is read through the
// strings layer over English, then formatted as the windows format them; none may crash or
// hang, whatever placeholders or escapes the translation holds.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "auxwindows/update_check.h"
#include "config/ini_file.h"
#include "ui/app_strings.h"
#include "ui/message_text.h"
#include "ui/run_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // English is built once; each input is read over a copy of it.
  static const sonarvo::TAppStrings english;
  static const QString value1 = QStringLiteral("/music/a %s.wma");
  static const QString value2 = QStringLiteral("42");
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  sonarvo::TIniFile ini;
  ini.SetText(sonarvo::DecodeTextFileBytes(bytes));
  sonarvo::TAppStrings strings = english;
  strings.LoadFromIni(ini);
  for (const sonarvo::TAppStringKey& k : sonarvo::AppStringKeys()) {
    const QString& text = k.Of(static_cast<const sonarvo::TAppStrings&>(strings));
    // Only the strings the file changed can differ from English; the rest were formatted
    // before already.
    if (text.isSharedWith(k.Of(english))) continue;
    sonarvo::FormatMessageText(text, value1, value2);
  }
  sonarvo::RunTextsFromStrings(strings);
  sonarvo::OutputFormatCaptionTexts(strings);
  const auto& u = strings.CheckUpdate;
  const sonarvo::TUpdateCheckTexts texts{u.NoUpdates, u.UpdatesAvailable, u.ConnectionFailed, u.CannotCheck};
  sonarvo::TUpdateCheckOutcome outcome;
  outcome.Result = sonarvo::ucrUpdateAvailable;
  sonarvo::UpdateCheckStatusText(outcome, texts);
  return 0;
}
