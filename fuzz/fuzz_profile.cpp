// Arbitrary bytes as an encoder profile: the list entry (name, sort index, colours) and the
// load into the encoder controls must neither crash nor hang, and every control ends within
// its range whatever the file says.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "config/encoder_controls.h"
#include "config/ini_file.h"
#include "config/profiles.h"

namespace {

void CheckList(const sonarvo::TListControl& list) {
  if (list.ItemIndex < -1 || list.ItemIndex >= list.Count()) std::abort();
}

void CheckTime(const sonarvo::TTimeOffsetControls& t) {
  if (t.Hours < 0 || t.Hours > 24 || t.Minutes < 0 || t.Minutes > 60 || t.Seconds < 0 || t.Seconds > 60 ||
      t.Milliseconds < 0 || t.Milliseconds > 999)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The controls at their defaults are built once; each input loads over a copy.
  static const sonarvo::TEncoderControls defaults;
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  sonarvo::TIniFile ini;
  ini.SetText(sonarvo::DecodeTextFileBytes(bytes));

  QList<sonarvo::TProfileInfo> profiles;
  sonarvo::TProfileInfo p;
  if (sonarvo::ProfileInfoFromIni(ini, QStringLiteral("/profiles/fuzz.ini"), p)) {
    profiles << p << p << p;
    profiles[1].SortIndex = 0;
    sonarvo::SortProfiles(profiles);
    sonarvo::ProfileListTexts(profiles, QStringLiteral("last"), QStringLiteral("defaults"));
    sonarvo::ProfileDisplayText(p.DisplayName);
  }

  sonarvo::TEncoderControls ec = defaults;
  sonarvo::LoadProfileIni(ini, ec);
  for (const sonarvo::TListControl* list : {&ec.cbOutputFormat, &ec.cbBitrateMode, &ec.cbPresets, &ec.cbAudioBitrate,
                                            &ec.cbAudioSampling, &ec.cbAudioChannels, &ec.cbAudioStereoMode,
                                            &ec.cbAudioAlgoQuality, &ec.cbAudioTrackNo})
    CheckList(*list);
  if (ec.spedAudioLowpass < 1000 || ec.spedAudioLowpass > 32000) std::abort();
  if (ec.tbAudioVolume < 1 || ec.tbAudioVolume > 300) std::abort();
  CheckTime(ec.TimeStart);
  CheckTime(ec.TimeEnd);
  return 0;
}
