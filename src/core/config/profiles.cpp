/*
 * Encoder profiles are small INI files. SaveProfile writes the encoder controls under the sections
 * MAIN, AUDIO and ADDITIONAL. LoadProfileIni reads them back, with each key defaulting to the
 * control's current state. GetProfiles scans one or more directories for "*.ini" files, drops
 * duplicate names and the last-used profile, keeps only files whose AppName and AppVer match (via
 * ProfileInfoFromIni), and sorts the result by SortIndex. The visible list puts two fixed entries
 * first, so profile i sits at entry i + 2; ProfileListTexts, ProfileForListEntry and
 * ProfileListEntryOfFile all rely on that offset.
 */
#include "config/profiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "config/app_locations.h"
#include "config/ini_file.h"
#include "config/profile_colors.h"
#include "platform/paths.h"

namespace sonarvo {

namespace {

// Section names shared by SaveProfile and LoadProfileIni, so the keys each one uses must stay
// identical.
const QString kMain = QStringLiteral("MAIN");
const QString kAudio = QStringLiteral("AUDIO");
const QString kAdditional = QStringLiteral("ADDITIONAL");

// A missing key returns def exactly as passed, without trimming. A key that is present but empty
// returns "", not def.
QString ReadText(const TIniFile& ini, const QString& section, const QString& key, const QString& def) {
  if (!ini.ValueExists(section, key)) return def;
  return ini.ReadString(section, key, def).trimmed();
}

// True when TryStrToInt accepts the text; the parsed value is thrown away, so only the text itself
// is stored or matched later.
bool IsInteger(const QString& text) {
  int v = 0;
  return TryStrToInt(text, v);
}

// Without a selection the word has always been "extract".
QString OutputFormatToText(int index) {
  if (index < 0 || index >= kOutputFormatCount) return QStringLiteral("extract");
  return QLatin1String(OutputFormat(index).ProfileName);
}

// Index 1 and 2 get their own words; every other index, including -1 for no selection, is written
// as "Auto". LoadProfileIni maps these words back, ignoring case.
QString StereoModeToText(int index) {
  if (index == 1) return QStringLiteral("Stereo");
  if (index == 2) return QStringLiteral("JointStereo");
  return QStringLiteral("Auto");
}

// An index read for a list; one outside the list becomes fallback.
int IndexOr(int index, const TListControl& list, int fallback) {
  return index >= 0 && index < list.Count() ? index : fallback;
}

// Makes the path absolute against the current directory and removes ".", ".." and doubled
// separators. This lets two spellings of one path compare equal as plain, case-sensitive strings.
QString CleanAbsolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// "SortIndex" uses "." as its decimal separator whatever the locale.
double SortIndexFromText(const QString& text) {
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(v) ? v : -1.0;
}

// Hoare-style partition of a[l..r] around the SortIndex of the middle element; it is not stable.
// For three equal indexes a, b, c: the pivot is b; i stops at 0 and j at 2, so a and c swap; then
// b swaps with itself, leaving i = 2 and j = 0; neither recursion runs, and the result is c, b, a.
void QuickSort(QList<TProfileInfo>& a, int l, int r) {
  // The pivot value is copied before any swap, so it stays fixed while elements move past it.
  const double p = a[(l + r) / 2].SortIndex;
  int i = l;
  int j = r;
  do {
    while (i < r && a[i].SortIndex < p) ++i;
    while (j > l && p < a[j].SortIndex) --j;
    // Equal elements are swapped too, and both cursors step on, so the loop advances even when
    // every key equals the pivot.
    if (i <= j) {
      std::swap(a[i], a[j]);
      ++i;
      --j;
    }
  } while (i <= j);
  // Recurses only into parts with at least two elements; the bounds checks in the scans keep i and
  // j inside [l, r].
  if (l < j) QuickSort(a, l, j);
  if (i < r) QuickSort(a, i, r);
}

}  // namespace

// An empty name fails before anything is opened. AppName and AppVer are written first because
// ProfileInfoFromIni rejects any file without them, so a saved profile would not appear in the
// list.
bool SaveProfile(const QString& fileName, const TEncoderControls& ec) {
  if (fileName.isEmpty()) return false;
  TIniFile ini(fileName);
  ini.WriteString(kMain, QStringLiteral("AppName"), kProfileAppName);
  ini.WriteString(kMain, QStringLiteral("AppVer"), kProfileAppVer);

  // The format is stored as its profile word rather than as an index, so the file does not depend
  // on the order of the format list.
  ini.WriteString(kAudio, QStringLiteral("OutputFormat"), OutputFormatToText(ec.cbOutputFormat.ItemIndex));
  const QString bitrate = ec.cbAudioBitrate.Text().trimmed();
  // Bitrate text that is not an integer (for example the "Auto" item) is stored as "". On load
  // this selects item 0.
  ini.WriteString(kAudio, QStringLiteral("AudioBitrate"), IsInteger(bitrate) ? bitrate : QString());
  ini.WriteInteger(kAudio, QStringLiteral("AudioBitrateMode"), ec.cbBitrateMode.ItemIndex);
  // LamePreset is always written as a raw index, even for formats that also store a Quality number
  // below.
  ini.WriteInteger(kAudio, QStringLiteral("LamePreset"), ec.cbPresets.ItemIndex);
  // A format with a quality list of its own (Vorbis quality, FLAC level) keeps the number itself.
  const TOutputFormat& f = OutputFormatOf(ec);
  // MP3 is excluded because its presets stay index-based in LamePreset. Quality is written only
  // when SelectedQuality finds an item for the current preset index.
  if (!f.Qualities.empty() && f.Id != ofMP3)
    if (const TQualityItem* q = SelectedQuality(f, ec.cbPresets.ItemIndex))
      ini.WriteInteger(kAudio, QStringLiteral("Quality"), q->Number);
  const QString sampling = ec.cbAudioSampling.Text().trimmed();
  // Sampling text that is not an integer is stored as "0". On load, a number missing from the list
  // selects item 0.
  ini.WriteString(kAudio, QStringLiteral("AudioSampling"), IsInteger(sampling) ? sampling : QStringLiteral("0"));
  ini.WriteInteger(kAudio, QStringLiteral("AudioChannels"), ec.cbAudioChannels.ItemIndex);
  ini.WriteString(kAudio, QStringLiteral("AudioStereoMode"), StereoModeToText(ec.cbAudioStereoMode.ItemIndex));
  ini.WriteInteger(kAudio, QStringLiteral("AudioAlgoQuality"), ec.cbAudioAlgoQuality.ItemIndex);
  ini.WriteBool(kAudio, QStringLiteral("AudioLowpassFilterEnabled"), ec.chAudioLowpass);
  ini.WriteInteger(kAudio, QStringLiteral("AudioLowpassFilter"), ec.spedAudioLowpass);
  ini.WriteInteger(kAudio, QStringLiteral("Volume"), ec.tbAudioVolume);

  // One table drives both time offsets, so the keys come out as TimeStart, TimeStartH, TimeStartM,
  // TimeStartS and TimeStartMs (and likewise for TimeEnd). LoadProfileIni builds the same names.
  const struct {
    const char* Prefix;
    const TTimeOffsetControls* Time;
  } offsets[] = {{"TimeStart", &ec.TimeStart}, {"TimeEnd", &ec.TimeEnd}};
  for (const auto& o : offsets) {
    const QString prefix = QString::fromLatin1(o.Prefix);
    ini.WriteBool(kAdditional, prefix, o.Time->bChecked);
    ini.WriteInteger(kAdditional, prefix + QLatin1Char('H'), o.Time->Hours);
    ini.WriteInteger(kAdditional, prefix + QLatin1Char('M'), o.Time->Minutes);
    ini.WriteInteger(kAdditional, prefix + QLatin1Char('S'), o.Time->Seconds);
    ini.WriteInteger(kAdditional, prefix + QStringLiteral("Ms"), o.Time->Milliseconds);
  }
  SaveLoudness(ini, ec.Loudness);
  // The result of UpdateFile is the function's result, so a failed write reports false after every
  // key has been set in memory.
  return ini.UpdateFile();
}

// Only checks that the file exists. Unlike AP_AddProfile, it does not check AppName or AppVer
// before loading.
bool LoadProfile(const QString& fileName, TEncoderControls& ec) {
  if (!FileExists(fileName)) return false;
  LoadProfileIni(TIniFile(fileName), ec);
  return true;
}

void LoadProfileIni(const TIniFile& ini, TEncoderControls& ec) {
  // A missing key reads as the list's text, which is never one of the words: MP3. The
  // format's lists go in first, so that the keys below select in them.
  const QString format = ReadText(ini, kAudio, QStringLiteral("OutputFormat"), ec.cbOutputFormat.Text());
  // An unknown word, or the current combo text used as the default, finds no format, and the
  // format falls back to MP3.
  const TOutputFormat* named = OutputFormatByProfileName(format);
  const TOutputFormat& f = named ? *named : OutputFormat(ofMP3);
  SelectOutputFormat(ec, f.Id);

  // With the key missing, the current text is matched again. If that text is not an integer, item
  // 0 is selected.
  const QString bitrate = ReadText(ini, kAudio, QStringLiteral("AudioBitrate"), ec.cbAudioBitrate.Text().trimmed());
  if (IsInteger(bitrate)) {
    int at = ec.cbAudioBitrate.IndexOf(bitrate);
    // A bitrate within a newer format's range that its list lacks (-BITRATE=100 kept in the
    // last-used settings) takes its place in the list.
    if (at < 0 && !f.Bitrates.empty()) at = InsertBitrateItem(ec.cbAudioBitrate, bitrate.toInt(), f);
    // When IndexOf fails, or InsertBitrateItem returns a negative index, the first item is
    // selected.
    ec.cbAudioBitrate.Select(at >= 0 ? at : 0);
  } else {
    ec.cbAudioBitrate.Select(0);  // the "Auto" item
  }

  // An index outside the list selects the last item; for example, 7 read for a three-item list
  // selects 2.
  ec.cbBitrateMode.Select(IndexOr(ini.ReadInteger(kAudio, QStringLiteral("AudioBitrateMode"), ec.cbBitrateMode.ItemIndex),
                                  ec.cbBitrateMode, ec.cbBitrateMode.Count() - 1));
  if (!f.Qualities.empty() && f.Id != ofMP3) {
    // The stored Quality number is turned into a list index by QualityIndexOf. A missing key reads
    // as kNoQualityValue, and any number not found selects the format's DefaultQuality.
    const int at = QualityIndexOf(f, ini.ReadInteger(kAudio, QStringLiteral("Quality"), kNoQualityValue));
    ec.cbPresets.Select(at >= 0 ? at : f.DefaultQuality);
  } else {
    // A LamePreset index outside the current preset list falls back to kDefaultPresetIndex.
    ec.cbPresets.Select(IndexOr(ini.ReadInteger(kAudio, QStringLiteral("LamePreset"), ec.cbPresets.ItemIndex),
                                ec.cbPresets, kDefaultPresetIndex));
  }

  const QString sampling = ReadText(ini, kAudio, QStringLiteral("AudioSampling"), ec.cbAudioSampling.Text().trimmed());
  // Sampling text that is not an integer leaves the current selection unchanged; an integer not in
  // the list selects item 0.
  if (IsInteger(sampling)) {
    const int at = ec.cbAudioSampling.IndexOf(sampling);
    ec.cbAudioSampling.Select(at >= 0 ? at : 0);
  }

  // Unlike the neighbouring lists, the channel index goes to Select without an IndexOr fallback.
  ec.cbAudioChannels.Select(ini.ReadInteger(kAudio, QStringLiteral("AudioChannels"), ec.cbAudioChannels.ItemIndex));

  // Matching ignores case, and any other word, including a missing key, selects Auto at index 0.
  const QString stereo = ReadText(ini, kAudio, QStringLiteral("AudioStereoMode"), QStringLiteral("Auto"));
  if (stereo.compare(QLatin1String("Stereo"), Qt::CaseInsensitive) == 0)
    ec.cbAudioStereoMode.Select(1);
  else if (stereo.compare(QLatin1String("JointStereo"), Qt::CaseInsensitive) == 0)
    ec.cbAudioStereoMode.Select(2);
  else
    ec.cbAudioStereoMode.Select(0);

  ec.cbAudioAlgoQuality.Select(IndexOr(
      ini.ReadInteger(kAudio, QStringLiteral("AudioAlgoQuality"), ec.cbAudioAlgoQuality.ItemIndex), ec.cbAudioAlgoQuality, 0));
  ec.chAudioLowpass = ini.ReadBool(kAudio, QStringLiteral("AudioLowpassFilterEnabled"), ec.chAudioLowpass);
  ec.SetAudioLowpass(ini.ReadInteger(kAudio, QStringLiteral("AudioLowpassFilter"), ec.spedAudioLowpass));
  ec.SetAudioVolume(ini.ReadInteger(kAudio, QStringLiteral("Volume"), ec.tbAudioVolume));

  // The key names and their order match SaveProfile's offsets table: the flag, then hours,
  // minutes, seconds and milliseconds.
  for (auto [prefix, time] : {std::pair{QStringLiteral("TimeStart"), &ec.TimeStart},
                              std::pair{QStringLiteral("TimeEnd"), &ec.TimeEnd}}) {
    time->bChecked = ini.ReadBool(kAdditional, prefix, time->bChecked);
    time->SetHours(ini.ReadInteger(kAdditional, prefix + QLatin1Char('H'), time->Hours));
    time->SetMinutes(ini.ReadInteger(kAdditional, prefix + QLatin1Char('M'), time->Minutes));
    time->SetSeconds(ini.ReadInteger(kAdditional, prefix + QLatin1Char('S'), time->Seconds));
    time->SetMilliseconds(ini.ReadInteger(kAdditional, prefix + QStringLiteral("Ms"), time->Milliseconds));
  }
  LoadLoudness(ini, ec.Loudness);
  // Runs after every key has been applied, so it sees the final combination of format, lists and
  // values.
  FitEncoderControls(ec);
}

// Nothing is appended when the file is missing or fails the AppName/AppVer check.
bool AP_AddProfile(const QString& fileName, QList<TProfileInfo>& arrProfiles) {
  if (!FileExists(fileName)) return false;
  TProfileInfo p;
  if (!ProfileInfoFromIni(TIniFile(fileName), fileName, p)) return false;
  arrProfiles.append(p);
  return true;
}

bool ProfileInfoFromIni(const TIniFile& ini, const QString& fileName, TProfileInfo& p) {
  const QString appVer = ReadText(ini, kMain, QStringLiteral("AppVer"), QString());
  const QString appName = ReadText(ini, kMain, QStringLiteral("AppName"), QString());
  // Missing keys read as "", so a file without MAIN/AppName or MAIN/AppVer is rejected.
  if (appVer.compare(kProfileAppVer, Qt::CaseInsensitive) != 0 ||
      appName.compare(kProfileAppName, Qt::CaseInsensitive) != 0)
    return false;

  const QFileInfo fi(fileName);
  // p is reset first so that nothing from its earlier contents carries over; ProfileType stays
  // empty.
  p = TProfileInfo{};
  p.ShortFileName = fi.fileName();
  p.FileName = fi.absoluteFilePath();
  p.DisplayName = ReadText(ini, kMain, QStringLiteral("DisplayName"), QString());
  // An empty display name falls back to the file name without its last extension: "My.Preset.ini"
  // shows as "My.Preset".
  if (p.DisplayName.isEmpty()) p.DisplayName = fi.completeBaseName();
  p.SortIndex = SortIndexFromText(ReadText(ini, kMain, QStringLiteral("SortIndex"), QStringLiteral("-1")));
  // Both colours default to white when their keys are missing.
  p.BgColor = ColorTextToColor(ReadText(ini, kMain, QStringLiteral("BgColor"), QStringLiteral("#FFFFFF")));
  p.FontColor = ColorTextToColor(ReadText(ini, kMain, QStringLiteral("FontColor"), QStringLiteral("#FFFFFF")));
  return true;
}

void SortProfiles(QList<TProfileInfo>& arrProfiles) {
  // Lists of zero or one element are left alone; this also avoids calling QuickSort with r = -1.
  if (arrProfiles.size() > 1) QuickSort(arrProfiles, 0, static_cast<int>(arrProfiles.size()) - 1);
}

QList<TProfileInfo> GetProfiles(const QString& profilesDir, const QString& lastProfileFile) {
  return GetProfiles(QStringList{profilesDir}, lastProfileFile);
}

QList<TProfileInfo> GetProfiles(const QStringList& profileDirs, const QString& lastProfileFile) {
  QList<TProfileInfo> arr;
  // With no last profile, last stays empty. Every scanned path cleans to a non-empty string, so
  // nothing is excluded at the end.
  const QString last = lastProfileFile.isEmpty() ? QString() : CleanAbsolute(lastProfileFile);
  const QString lastName = QFileInfo(lastProfileFile).fileName();
  QStringList paths;
  QSet<QString> seen;
  for (int i = 0; i < profileDirs.size(); ++i) {
    const QDir dir(profileDirs[i]);
    // Empty entries are skipped explicitly, because QDir("") would mean the current directory.
    if (profileDirs[i].isEmpty() || !dir.exists()) continue;
    for (const QString& name : dir.entryList({QStringLiteral("*.ini")}, QDir::Files, QDir::NoSort)) {
      // Names are compared with case, and the first directory that holds a name wins. In every
      // directory after the first, a file named like the last profile is skipped even when it lies
      // at a different path. In the first directory, only the exact path is excluded, below.
      if (seen.contains(name) || (i > 0 && name == lastName)) continue;
      seen.insert(name);
      paths << dir.absoluteFilePath(name);
    }
  }
  // Within one directory this is the case-insensitive path order; across directories the
  // shipped and the user's profiles mix by name.
  std::stable_sort(paths.begin(), paths.end(), [](const QString& a, const QString& b) {
    // stable_sort keeps directory order among names equal without case. For example, "a.ini" from
    // the first directory and "A.ini" from the second both pass the case-sensitive set and stay in
    // that order.
    return QFileInfo(a).fileName().compare(QFileInfo(b).fileName(), Qt::CaseInsensitive) < 0;
  });
  for (const QString& path : paths)
    if (CleanAbsolute(path) != last) AP_AddProfile(path, arr);
  // The name order only decides how equal SortIndex values end up, through the quicksort's fixed
  // swapping pattern.
  SortProfiles(arr);
  return arr;
}

QList<TProfileInfo> GetProfiles(const TAppParams& ap) {
  return GetProfiles(UserAndSharedDirs(ap, ap.ProfilesDir), ap.LastProfileFile);
}

QString ProfileDisplayText(const QString& displayName) {
  QString s = displayName;
  // Only the two-character sequences backslash-n and backslash-t are replaced: "Fast\nMP3" shows
  // on two lines.
  s.replace(QLatin1String("\\n"), QStringLiteral("\n"));
  s.replace(QLatin1String("\\t"), QStringLiteral("\t"));
  return s;
}

QStringList ProfileListTexts(const QList<TProfileInfo>& arrProfiles, const QString& lastSessionText,
                             const QString& defaultSettingsText) {
  // The two fixed texts come first, so the profile at index i is list entry i + 2.
  QStringList out{lastSessionText, defaultSettingsText};
  for (const TProfileInfo& p : arrProfiles) out << ProfileDisplayText(p.DisplayName);
  return out;
}

TProfileChoice ProfileForListEntry(int entry, const QList<TProfileInfo>& arrProfiles, const QString& profilesDir,
                                   const QString& lastProfileFile) {
  // Entries 0 and 1 are resolved before any check, so they work even with an empty profile list.
  if (entry == 0) return {pckLastSession, lastProfileFile};
  if (entry == 1) return {pckDefaults, QString()};
  // A negative entry, or any profile entry with no profiles, yields the default choice,
  // pckNothing.
  if (entry < 0 || arrProfiles.isEmpty()) return {};
  int i = entry - 2;
  // An entry past the end falls back to the first profile: with three profiles, entry 7 gives i =
  // 5, which becomes 0.
  if (i >= arrProfiles.size()) i = 0;
  if (!arrProfiles[i].FileName.isEmpty()) return {pckProfileFile, arrProfiles[i].FileName};
  // Builds the path from profilesDir, with its trailing dot and slash removed, plus "/" and the
  // short name.
  return {pckProfileFile, ExcludeTrailingDotAndSlash(profilesDir) + QLatin1Char('/') + arrProfiles[i].ShortFileName};
}

bool IsInProfilesDir(const QString& fileName, const QString& profilesDir) {
  // Compares the cleaned parent directory of fileName with the cleaned profilesDir as
  // case-sensitive strings, so a file in a subdirectory does not match.
  return CleanAbsolute(QFileInfo(fileName).absolutePath()) == CleanAbsolute(profilesDir);
}

// Matches by file name only, case-sensitively, and returns the first hit. Returning 0 selects the
// last-session entry.
int ProfileListEntryOfFile(const QList<TProfileInfo>& arrProfiles, const QString& fileName) {
  const QString name = QFileInfo(fileName).fileName();
  for (int i = 0; i < arrProfiles.size(); ++i)
    if (arrProfiles[i].ShortFileName == name) return i + 2;
  return 0;
}

}  // namespace sonarvo
