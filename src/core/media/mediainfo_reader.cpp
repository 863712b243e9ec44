#include "media/mediainfo_reader.h"

#include <dlfcn.h>
#include <locale.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <mutex>
#include <string>

#include "media/number_text.h"
#include "platform/paths.h"

namespace sonarvo {

namespace {

// The library's C interface with wide-character (wchar_t) strings, as MediaInfoDLL.h
// declares it; stream kinds and info kinds are C enums, passed as int.
using TMINew = void* (*)();
using TMIDelete = void (*)(void*);
using TMIOpen = size_t (*)(void*, const wchar_t*);
using TMIClose = void (*)(void*);
using TMIInform = const wchar_t* (*)(void*, size_t);
using TMIGet = const wchar_t* (*)(void*, int, size_t, const wchar_t*, int, int);
using TMIOption = const wchar_t* (*)(void*, const wchar_t*, const wchar_t*);
using TMICountGet = size_t (*)(void*, int, size_t);

struct TMediaInfoLib {
  void* Module = nullptr;
  TMINew New = nullptr;
  TMIDelete Delete = nullptr;
  TMIOpen Open = nullptr;
  TMIClose Close = nullptr;
  TMIInform Inform = nullptr;
  TMIGet Get = nullptr;
  TMIOption Option = nullptr;
  TMICountGet CountGet = nullptr;
};

std::mutex g_LibMutex;
TMediaInfoLib g_Lib;
bool g_LibLoaded = false;

constexpr int kInfoText = 1;    // kind of info: the value as text
constexpr int kInfoName = 0;    // kind of search: by parameter name

template <typename F>
F Sym(void* module, const char* name) {
  return reinterpret_cast<F>(dlsym(module, name));
}

QString FromWide(const wchar_t* s) { return s ? QString::fromWCharArray(s) : QString(); }

std::wstring ToWide(const QString& s) { return s.toStdWString(); }

// Duration may be printed with decimals ("3003.000000"); a whole number of ms is kept.
bool TryDurationMs(const QString& text, int32_t& ms) {
  if (TryToolTextToInt(text, ms)) return true;
  double d = 0;
  if (!TryToolTextToFloat(text, d) || d < INT32_MIN || d > INT32_MAX) return false;
  ms = RoundToInt32(d);
  return true;
}

template <typename T>
void SetUnsignedIfInt(const QString& text, T& field) {
  int64_t v = 0;
  if (TryToolTextToInt64(text, v) && v >= 0) field = ClampTo<T>(v);
}

void SetIntIfInt(const QString& text, int32_t& field) {
  int32_t v = 0;
  if (TryToolTextToInt(text, v)) field = v;
}

void SetFloatIfFloat(const QString& text, double& field) {
  double v = 0;
  if (TryToolTextToFloat(text, v)) field = v;
}

QString ReplaceFirst(QString s, const QString& what, const QString& with, Qt::CaseSensitivity cs) {
  const qsizetype i = s.indexOf(what, 0, cs);
  if (i >= 0) s.replace(i, what.size(), with);
  return s;
}

// "157 KiB (92%)" -> StreamSizeStr "157 KB", StreamSizeInPercent 92.
template <typename TStream>
void ReadStreamSize(const TMediaInfoGet& get, int kind, int n, TStream& st) {
  int64_t size = 0;
  if (TryToolTextToInt64(get(kind, n, QStringLiteral("StreamSize")), size)) st.StreamSize = size;
  QString s = get(kind, n, QStringLiteral("StreamSize/String"));
  s = ReplaceFirst(s, QStringLiteral("MiB"), QStringLiteral("MB"), Qt::CaseInsensitive);
  s = ReplaceFirst(s, QStringLiteral("KiB"), QStringLiteral("KB"), Qt::CaseInsensitive);
  s = ReplaceFirst(s, QStringLiteral("GiB"), QStringLiteral("GB"), Qt::CaseInsensitive);
  const qsizetype open = s.indexOf(QLatin1Char('('));
  if (open < 0) {
    st.StreamSizeStr = s;
    return;
  }
  st.StreamSizeStr = s.left(open).trimmed();
  const QString pct = ReplaceFirst(s.mid(open + 1), QStringLiteral("%)"), QString(), Qt::CaseSensitive);
  int32_t p = 0;
  if (TryToolTextToInt(pct, p) && p >= 0 && p <= 255) st.StreamSizeInPercent = static_cast<uint8_t>(p);
}

QString FirstNonEmpty(const QString& a, const QString& b) { return a.isEmpty() ? b : a; }

void ReadVideoStream(const TMediaInfoGet& get, int n, TVideoFileInfo& vfi) {
  TVideoStreamInfo& v = vfi.VideoStreams[n];
  auto g = [&](const char* name) { return get(misVideo, n, QLatin1String(name)); };
  const QString f = g("Format");
  const QString ver = g("Format_Version");
  v.CodecID = FirstNonEmpty(g("CodecID/Hint"), g("CodecID"));
  v.Codec = ver.isEmpty() ? f : f + QStringLiteral(" - ") + ver;
  v.Profile = g("Format_Profile");

  int32_t br = 0;
  if (TryToolTextToInt(g("BitRate"), br)) v.Bitrate = br / 1000;
  if (v.Bitrate < 0) v.Bitrate = 0;
  SetUnsignedIfInt(g("Width"), v.Width);
  SetUnsignedIfInt(g("Height"), v.Height);

  SetFloatIfFloat(g("DisplayAspectRatio"), v.DAR);
  v.DARStr = ReplaceFirst(g("DisplayAspectRatio/String"), QStringLiteral(","), QStringLiteral("."), Qt::CaseSensitive);
  SetFloatIfFloat(g("FrameRate"), v.FPS);

  int64_t frames = 0;
  if (TryToolTextToInt64(g("FrameCount"), frames)) {
    if (frames < 0 && vfi.Duration > 0) frames = RoundHalfEven(v.FPS * vfi.Duration / 1000.0);
    if (frames >= 0) v.Frames = ClampTo<uint32_t>(frames);
  }

  if (v.Bitrate > 0 && v.Width != 0 && v.Height != 0 && v.FPS > 0)
    v.BitsPerPixel = static_cast<double>(v.Bitrate) * 1000.0 / (static_cast<double>(v.Width) * v.Height * v.FPS);
  SetFloatIfFloat(g("Bits-(Pixel*Frame)"), v.BitsPerPixel);

  v.ScanType = g("ScanType/String");
  ReadStreamSize(get, misVideo, n, v);
  v.EncodedLibrary = FirstNonEmpty(g("Encoded_Application"), g("Encoded_Library/String"));
}

void ReadAudioStream(const TMediaInfoGet& get, int n, TVideoFileInfo& vfi) {
  TAudioStreamInfo& a = vfi.AudioStreams[n];
  auto g = [&](const char* name) { return get(misAudio, n, QLatin1String(name)); };

  const QString f = g("Format");
  const QString ver = g("Format_Version");
  QString hint = g("CodecID/Hint");
  int32_t dummy = 0;
  // A numeric hint (a format tag) says nothing to a reader; the codec's description does.
  if (hint.isEmpty() || TryToolTextToInt(hint, dummy)) hint = g("CodecID/Info");
  a.CodecID = g("CodecID");
  if (f == hint) hint.clear();
  a.Codec = f;
  if (!ver.isEmpty()) a.Codec += QStringLiteral(" - ") + ver;
  if (!hint.isEmpty()) a.Codec += QStringLiteral(" (") + hint + QLatin1Char(')');

  a.DurationMs = 0;
  int32_t d = 0;
  if (TryDurationMs(g("Duration"), d)) {
    if (vfi.Duration <= 0) {
      vfi.Duration = d;
      vfi.DurationStr = MsToTimeStr(d, false);
    }
    a.DurationMs = d;
  }
  a.Profile = g("Format_Profile");

  // "128000", or "128000 / 64000" for a stream with two rates (the mean is taken).
  int64_t b = 0;
  const QString brText = g("BitRate");
  const qsizetype slash = brText.indexOf(QLatin1Char('/'));
  if (slash < 0) {
    int32_t v = 0;
    if (TryToolTextToInt(brText, v)) b = v;
  } else {
    int32_t b1 = 0, b2 = 0;
    if (TryToolTextToInt(brText.left(slash).trimmed(), b1) && TryToolTextToInt(brText.mid(slash + 1).trimmed(), b2))
      b = (static_cast<int64_t>(b1) + b2) / 2;
  }
  if (b > 0) a.Bitrate = static_cast<int32_t>(b / 1000);
  if (a.Bitrate < 0) a.Bitrate = 0;

  a.BitrateMode = g("BitRate_Mode");
  // A constant rate is a standard one: 127999 bit/s is meant as 128 kbit/s.
  if (a.BitrateMode.toUpper() == QLatin1String("CBR") && a.Bitrate % 2 != 0) ++a.Bitrate;

  SetUnsignedIfInt(g("Channel(s)_Original"), a.Channels);
  if (a.Channels == 0) SetUnsignedIfInt(g("Channel(s)"), a.Channels);
  a.ChannelsStr = g("Channel(s)/String");

  SetIntIfInt(g("SamplingRate"), a.SamplingRate);
  SetUnsignedIfInt(g("BitDepth"), a.BitsPerSample);
  SetUnsignedIfInt(g("SamplingCount"), a.Frames);
  SetIntIfInt(g("Video_Delay"), a.VideoDelay);
  a.Language = g("Language/String");

  ReadStreamSize(get, misAudio, n, a);
  a.EncodedLibrary = FirstNonEmpty(g("Encoded_Library"), g("Encoded_Library/String"));
  a.EncodedLibrary.remove(QChar(0x015E));
}

// The library turns our wide file name into bytes with wcstombs, which follows the C
// library's locale: under "C" (no setlocale call, or LANG=C) every non-ASCII name fails.
// File names here are UTF-8, so the calling thread uses a UTF-8 character type while the
// library works; uselocale() leaves other threads and the process locale alone.
class TUtf8CTypeScope {
 public:
  TUtf8CTypeScope() {
    static const locale_t utf8 = [] {
      locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
      if (!l) l = newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(nullptr));
      return l;  // kept for the life of the process
    }();
    if (utf8) FOld = uselocale(utf8);
  }
  ~TUtf8CTypeScope() {
    if (FOld) uselocale(FOld);
  }
  TUtf8CTypeScope(const TUtf8CTypeScope&) = delete;
  TUtf8CTypeScope& operator=(const TUtf8CTypeScope&) = delete;

 private:
  locale_t FOld = nullptr;
};

}  // namespace

// What the library answers for a WMA and a Matroska file (libmediainfo 23.04):
//   Get(2, 0, "StreamCount") "1"   "Format" "WMA"   "Format_Version" "Version 2"   "CodecID" "161"
//   "BitRate" "128000"   "Duration" "10030"   "StreamSize/String" "157 KiB (92%)"
//   Matroska: "Duration" "3003.000000"   "BitRate_Mode" "VBR"   "Language/String" "English"
void ApplyMediaInfoValues(const TMediaInfoGet& get, TVideoFileInfo& vfi) {
  int64_t dataStreams = vfi.NumberOfDataStreams;
  int32_t counts[7] = {0, 0, 0, 0, 0, 0, 0};
  bool have[7] = {false, false, false, false, false, false, false};
  for (int kind = misGeneral; kind <= misMenu; ++kind) {
    int32_t c = 0;
    if (!TryToolTextToInt(get(kind, 0, QStringLiteral("StreamCount")), c)) continue;
    have[kind] = true;
    counts[kind] = c;
    dataStreams += c;
  }
  if (have[misVideo]) vfi.NumberOfVideoStreams = ClampTo<uint8_t>(counts[misVideo]);
  if (have[misAudio]) vfi.NumberOfAudioStreams = ClampTo<uint8_t>(counts[misAudio]);
  if (dataStreams > 0) --dataStreams;  // the general (container) stream is not a data stream
  vfi.NumberOfDataStreams = ClampTo<uint16_t>(dataStreams);
  vfi.MenuExists = have[misMenu] && counts[misMenu] > 0;

  if (counts[misGeneral] > 0) {
    vfi.Format = get(misGeneral, 0, QStringLiteral("Format"));
    vfi.FormatInfo = get(misGeneral, 0, QStringLiteral("Format/Info"));
    int32_t obr = 0;
    if (TryToolTextToInt(get(misGeneral, 0, QStringLiteral("OverallBitRate")), obr)) vfi.OverallBitrate = obr / 1000;
    vfi.EncodedApplication = FirstNonEmpty(get(misGeneral, 0, QStringLiteral("Encoded_Application")),
                                           get(misGeneral, 0, QStringLiteral("Encoded_Library")));
  }

  // Only the streams MediaInfo itself reports: asking for a stream it does not have would
  // blank the codec texts the banner found.
  const int videos = std::min(std::max(counts[misVideo], 0), MAX_VIDEO_STREAMS);
  for (int n = 0; n < videos; ++n) ReadVideoStream(get, n, vfi);
  const int audios = std::min(std::max(counts[misAudio], 0), MAX_AUDIO_STREAMS);
  for (int n = 0; n < audios; ++n) ReadAudioStream(get, n, vfi);

  if (vfi.NumberOfAudioStreams == 1 && vfi.NumberOfDataStreams == 1 &&
      vfi.OverallBitrate >= vfi.AudioStreams[0].Bitrate)
    vfi.AudioStreams[0].Bitrate = vfi.OverallBitrate;
}

bool LoadMediaInfoLibrary(const QString& libraryPath) {
  std::lock_guard<std::mutex> lock(g_LibMutex);
  if (g_LibLoaded) return true;
  if (libraryPath.isEmpty()) return false;
  void* module = dlopen(QFile::encodeName(libraryPath).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return false;
  TMediaInfoLib lib;
  lib.Module = module;
  lib.New = Sym<TMINew>(module, "MediaInfo_New");
  lib.Delete = Sym<TMIDelete>(module, "MediaInfo_Delete");
  lib.Open = Sym<TMIOpen>(module, "MediaInfo_Open");
  lib.Close = Sym<TMIClose>(module, "MediaInfo_Close");
  lib.Inform = Sym<TMIInform>(module, "MediaInfo_Inform");
  lib.Get = Sym<TMIGet>(module, "MediaInfo_Get");
  lib.Option = Sym<TMIOption>(module, "MediaInfo_Option");
  lib.CountGet = Sym<TMICountGet>(module, "MediaInfo_Count_Get");
  if (!lib.New || !lib.Delete || !lib.Open || !lib.Close || !lib.Inform || !lib.Get || !lib.Option) {
    // Not the library we expect: let it go again rather than keep a half-usable module.
    dlclose(module);
    return false;
  }
  g_Lib = lib;
  g_LibLoaded = true;  // stays loaded until the process ends
  return true;
}

QString MediaInfoLibraryVersion(const QString& libraryPath) {
  if (!FileExists(libraryPath) || !LoadMediaInfoLibrary(libraryPath)) return {};
  // Asked of an object of its own: the library keeps the answer to a handle-less question in
  // a static that is never freed.
  void* h = g_Lib.New();
  if (!h) return {};
  const QString version = FromWide(g_Lib.Option(h, L"Info_Version", L""));
  g_Lib.Delete(h);
  return version;
}

void ReadMediaInfo(const QString& fileName, const QString& libraryPath, TVideoFileInfo& vfi, bool bWithReport) {
  if (!FileExists(libraryPath)) return;
  const QFileInfo fi(fileName);
  if (!fi.isFile() || fi.size() <= 0 || !fi.isReadable()) return;
  if (!LoadMediaInfoLibrary(libraryPath)) return;
  const TMediaInfoLib& lib = g_Lib;
  const TUtf8CTypeScope utf8Names;

  void* h = lib.New();
  if (!h) return;
  const std::wstring wname = ToWide(fileName);
  if (lib.Open(h, wname.c_str()) == 0) {
    lib.Close(h);
    lib.Delete(h);
    return;
  }
  if (bWithReport) {
    lib.Option(nullptr, L"Complete", L"0");
    vfi.MediaInfoFull = FromWide(lib.Inform(h, 0));
  }

  const TMediaInfoGet get = [&](int kind, int number, const QString& name) {
    const std::wstring wn = ToWide(name);
    return FromWide(lib.Get(h, kind, static_cast<size_t>(number), wn.c_str(), kInfoText, kInfoName));
  };
  ApplyMediaInfoValues(get, vfi);

  lib.Close(h);
  lib.Delete(h);
}

}  // namespace sonarvo
