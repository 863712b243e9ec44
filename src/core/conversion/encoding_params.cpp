#include "conversion/encoding_params.h"

#include <QFileInfo>
#include <cmath>
#include <limits>

#include "config/ini_file.h"
#include "conversion/run_view.h"
#include "filelist/file_list_model.h"
#include "media/banner_parser.h"
#include "ui/message_text.h"

namespace sonarvo {

TEncodingParams EncodingParams;
TVideoFileInfo CurrentFileInfo;

namespace {

const QChar kQuote = QLatin1Char('"');
const QChar kBlank = QLatin1Char(' ');

// Appends " option value" to the text and the two arguments to the vector, so both stay
// built from the same pieces.
void AddOption(QString& text, QStringList& args, const QString& option, const QString& value) {
  text += kBlank + option + kBlank + value;
  args << option << value;
}

// The stream that "Auto" bitrate and stream extraction read: item n >= 1 of the track list is
// stream n-1, item 0 (or no selection) the first stream. A track the file does not have reads
// as an empty stream.
const TAudioStreamInfo* SelectedAudioStream(const TEncoderControls& ec, const TVideoFileInfo& vfi) {
  static const TAudioStreamInfo kNone;
  const int n = ec.cbAudioTrackNo.ItemIndex;
  const int index = n >= 1 ? n - 1 : 0;
  if (index >= StoredAudioStreams(vfi)) return &kNone;
  return &vfi.AudioStreams[static_cast<size_t>(index)];
}

void ReportError(const TEncodingInputs& in, bool ShowErrors, const QString& text, const QString& value) {
  if (ShowErrors && in.View) in.View->ShowWarning(FormatMessageText(text, value));
}

int ToMs(const TTimeOffsetControls& t) {
  const int64_t ms = (static_cast<int64_t>(t.Hours) * 3600 + static_cast<int64_t>(t.Minutes) * 60 + t.Seconds) * 1000 +
                     t.Milliseconds;
  return static_cast<int>(std::min<int64_t>(ms, std::numeric_limits<int>::max()));
}

// "pan=stereo|c0<c0+c2+...|c1<c1+c3+...": every channel into one side, the sums normalised.
QString StereoPanFilter(int channels) {
  QStringList left, right;
  for (int c = 0; c < channels; ++c) (c % 2 == 0 ? left : right) << QStringLiteral("c%1").arg(c);
  if (right.isEmpty()) right = left;
  return QStringLiteral("pan=stereo|c0<") + left.join(QLatin1Char('+')) + QStringLiteral("|c1<") +
         right.join(QLatin1Char('+'));
}

struct TSourceDepth {
  int Bits = 16;  // the depth the samples carry: 32 for float PCM and 32-bit integers
};

// What a lossless output can keep of the source's samples. FFmpeg's banner names the decoded
// sample format: "s16", "s32 (24 bit)", "s32", "fltp". Integer samples carry their depth;
// float samples carry 32 bits only when they are float PCM (or float WavPack) themselves; a
// lossy codec's float output holds no more than 16 bits of a CD source.
TSourceDepth SourceDepth(const TAudioStreamInfo& a) {
  TSourceDepth d;
  const QString f = a.SampleFormat.trimmed();
  const qsizetype paren = f.indexOf(QLatin1Char('('));
  if (paren >= 0) {
    int bits = 0;
    if (TryStrToInt(f.mid(paren + 1).remove(QLatin1String("bit")).remove(QLatin1Char(')')).trimmed(), bits) &&
        bits > 0) {
      d.Bits = bits;
      return d;
    }
  }
  const QString base = (paren >= 0 ? f.left(paren) : f).trimmed();
  if (base.startsWith(QLatin1String("s32")) || base.startsWith(QLatin1String("s64"))) {
    d.Bits = 32;
  } else if (base.startsWith(QLatin1String("flt")) || base.startsWith(QLatin1String("dbl"))) {
    const QString codec = a.CodecFF.toLower();
    if (codec.startsWith(QLatin1String("pcm_f")) || codec == QLatin1String("wavpack")) d.Bits = 32;
  }
  return d;
}

}  // namespace

QString TimeValueText(int64_t ms) {
  if (ms < 0) ms = 0;
  return QString::number(ms / 1000) + QLatin1Char('.') + QStringLiteral("%1").arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

QString FourDigitTimeValueText(int64_t ms) {
  if (ms < 0) ms = 0;
  return QStringLiteral("%1.%2").arg(ms / 1000, 4, 10, QLatin1Char('0')).arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

QString VolumeValueText(int percent) {
  // Integer arithmetic: the text never depends on the locale or on binary fractions.
  const bool neg = percent < 0;
  const int64_t v = neg ? -static_cast<int64_t>(percent) : percent;
  return (neg ? QStringLiteral("-") : QString()) + QString::number(v / 100) + QLatin1Char('.') +
         QStringLiteral("%1").arg(v % 100, 2, 10, QLatin1Char('0'));
}

QString GetAudioCodecStr(const TEncoderControls& ec) { return QString::fromLatin1(OutputFormatOf(ec).Codec); }

QString GetMapParams(const TEncoderControls& ec, const TVideoFileInfo& vfi) {
  const int n = ec.cbAudioTrackNo.ItemIndex;
  if (n < 1 || n > StoredAudioStreams(vfi)) return QString();
  return QStringLiteral("-map 0:") + QString::number(vfi.AudioStreams[static_cast<size_t>(n - 1)].StreamIndex);
}

QString GetExt(bool bIncludeDot, const TEncoderControls& ec, const TVideoFileInfo& vfi) {
  const TOutputFormat& f = OutputFormatOf(ec);
  QString ext = QString::fromLatin1(f.Ext);
  if (ext.isEmpty()) {
    const TAudioStreamInfo* s = SelectedAudioStream(ec, vfi);
    const QString name = s->CodecFF.isEmpty() ? s->Codec : s->CodecFF;
    ext = CodecToExt(name, QStringLiteral("UNSUPPORTED"));
    // Upper case on purpose: it marks a stream that is decoded instead of copied
    // (ApplyCopyRemoval), unlike a PCM stream whose "wav" is copied as it is.
    if (ext == QLatin1String("UNSUPPORTED")) ext = QStringLiteral("WAV");
  }
  return bIncludeDot ? QLatin1Char('.') + ext : ext;
}

QString GetAudioParamsStr(TEncodingParams& ep, const TEncodingInputs& in, bool ShowErrors, int* errorCount) {
  static const TEncoderControls kDefaults;
  static const TVideoFileInfo kNoInfo;
  const TEncoderControls& ec = in.Controls ? *in.Controls : kDefaults;
  const TVideoFileInfo& vfi = in.FileInfo ? *in.FileInfo : kNoInfo;
  const TOutputFormat& fmt = OutputFormatOf(ec);
  // The bitrate mode's item; for a format without an encoder of its own choice none applies.
  const TBitrateModeItem* mode = fmt.bEncoder ? &ModeOrLast(fmt, ec.cbBitrateMode.ItemIndex) : nullptr;
  const TAudioStreamInfo& source = *SelectedAudioStream(ec, vfi);
  const QString autoUpper = in.AutoText.trimmed().toUpper();
  int errors = 0;
  ep.Adjusted = TFormatAdjustments{};

  // The numeric fields.
  ep.AudioCodec = GetAudioCodecStr(ec);
  switch (ec.cbBitrateMode.ItemIndex) {
    case 0:
      ep.MP3BitrateMode = bmCbr;
      break;
    case 1:
      ep.MP3BitrateMode = bmAbr;
      break;
    default:
      ep.MP3BitrateMode = bmPreset;
  }
  ep.AudioBitrate = -1;
  ep.LamePreset = -1;
  if (mode && mode->bBitrate) {
    const QString text = ec.cbAudioBitrate.Text();
    const QString t = text.trimmed().toUpper();
    int value = 0;
    if (t == autoUpper) {
      if (mode->Auto == abFormatList) {
        ep.AudioBitrate = AutoBitrate(fmt, source.Bitrate);
      } else {
        ep.AudioBitrate = source.Bitrate;
        if (ep.AudioBitrate < 1) ep.AudioBitrate = 128;
        if (mode->Auto == abStdBitrate) ep.AudioBitrate = RoundToStdBitrate(ep.AudioBitrate, 64, 320);
      }
    } else if (TryStrToInt(t, value)) {
      ep.AudioBitrate = value;
    } else {
      ++errors;
      ReportError(in, ShowErrors, in.AudioBitrateMustBeIntegerText, text);
    }
  }

  ep.AudioSampling = -1;
  {
    const QString text = ec.cbAudioSampling.Text();
    const QString t = text.trimmed().toUpper();
    int value = 0;
    if (t != autoUpper) {
      if (TryStrToInt(t, value)) {
        ep.AudioSampling = value;
      } else {
        ++errors;
        ReportError(in, ShowErrors, in.AudioSamplingMustBeIntegerText, text);
      }
    }
    // A rate the encoder cannot take is never handed to it.
    if (ep.AudioSampling > 0 && !SampleRateAllowed(fmt, ep.AudioSampling))
      ep.AudioSampling = NearestSampleRate(fmt, ep.AudioSampling);
    if (ep.AudioSampling <= 0 && !fmt.bAutoSampling) ep.AudioSampling = fmt.DefaultSampleRate;
  }

  ep.AudioChannels = -1;
  {
    QString t = ec.cbAudioChannels.Text().trimmed().toUpper();
    int value = 0;
    if (t != autoUpper) {
      const qsizetype blank = t.indexOf(kBlank);
      if (blank >= 0) t.truncate(blank);
      if (TryStrToInt(t, value)) ep.AudioChannels = value;
    }
    // More channels than the encoder takes: a stereo downmix, and the run says so.
    const int sourceChannels = StreamChannelCount(source);
    if (ep.AudioChannels <= 0 && fmt.MaxChannels > 0 && sourceChannels > fmt.MaxChannels) {
      ep.AudioChannels = 2;
      ep.Adjusted.bDownmixed = true;
      ep.Adjusted.SourceChannels = sourceChannels;
    }
  }

  ep.AudioVolume = ec.tbAudioVolume;
  if (errorCount) *errorCount = errors;

  // The argument text and its vector, piece by piece.
  QString s;
  QStringList args;
  if (fmt.bMP3Options) {
    const int stereo = ec.cbAudioStereoMode.ItemIndex;
    if (stereo > 0 && ec.cbAudioChannels.ItemIndex != 1) {
      if (stereo == 1) AddOption(s, args, QStringLiteral("-joint_stereo"), QStringLiteral("0"));
      if (stereo == 2) AddOption(s, args, QStringLiteral("-joint_stereo"), QStringLiteral("1"));
    }
    const int k = ec.cbAudioAlgoQuality.ItemIndex;
    if (k > 0) AddOption(s, args, QStringLiteral("-compression_level"), QString::number(k - 1));
    if (ec.chAudioLowpass) AddOption(s, args, QStringLiteral("-cutoff"), QString::number(ec.spedAudioLowpass));
  }
  if (ep.AudioBitrate > 0 && mode && mode->bBitrate) {
    AddOption(s, args, QStringLiteral("-b:a"), QString::number(ep.AudioBitrate) + QLatin1Char('k'));
    if (mode->Option) AddOption(s, args, QLatin1String(mode->Option), QLatin1String(mode->Value));
  }
  if (mode && mode->bQuality) {
    if (const TQualityItem* q = SelectedQuality(fmt, ec.cbPresets.ItemIndex)) {
      AddOption(s, args, QLatin1String(q->Option), QLatin1String(q->Value));
      if (q->Option2) AddOption(s, args, QLatin1String(q->Option2), QLatin1String(q->Value2));
    }
  }
  if (fmt.bSourceDepth) {
    const TSourceDepth d = SourceDepth(source);
    ep.Adjusted.SourceBits = d.Bits;
    ep.Adjusted.OutputBits = d.Bits > 16 ? 24 : 16;
    ep.Adjusted.bDepthReduced = d.Bits > 24;
    AddOption(s, args, QStringLiteral("-sample_fmt"), d.Bits > 16 ? QStringLiteral("s32") : QStringLiteral("s16"));
  }
  if (ep.AudioSampling > 0) AddOption(s, args, QStringLiteral("-ar"), QString::number(ep.AudioSampling));
  if (ep.AudioChannels > 0) AddOption(s, args, QStringLiteral("-ac"), QString::number(ep.AudioChannels));
  QStringList filters;
  // FFmpeg downmixes only channels whose speaker positions it knows; others ("10 channels")
  // are mixed by hand, alternately to the left and the right.
  const bool bPositionsKnown =
      ChannelCountOfLayout(source.ChannelLayout) > 0 && !source.ChannelLayout.endsWith(QLatin1String(" channels"));
  if (ep.Adjusted.bDownmixed && !bPositionsKnown) filters << StereoPanFilter(ep.Adjusted.SourceChannels);
  if (ep.AudioVolume != 100) filters << QStringLiteral("volume=") + VolumeValueText(ep.AudioVolume);
  ep.MeasureFilters = filters;
  if (std::isfinite(in.LoudnessGainDb))
    filters << QStringLiteral("volume=") + QString::number(in.LoudnessGainDb, 'f', 2) + QStringLiteral("dB");
  {
    const int channels = StreamChannelCount(source);
    ep.MeasureChannels = ep.AudioChannels > 0 ? ep.AudioChannels : channels > 0 ? channels : 2;
    // The run's own analysis is FFmpeg's banner, which MediaInfo's rate does not fill in.
    const int rate = StreamSamplingRate(vfi, ec.cbAudioTrackNo.ItemIndex >= 1 ? ec.cbAudioTrackNo.ItemIndex : 1);
    ep.MeasureRate = rate > 0 ? rate : 48000;
    ep.MeasureLayout = ep.AudioChannels > 0 ? QString() : source.ChannelLayout;
  }
  if (!filters.isEmpty()) AddOption(s, args, QStringLiteral("-af"), filters.join(QLatin1Char(',')));
  if (!ep.AudioCodec.isEmpty()) {
    s = QStringLiteral("-c:a ") + ep.AudioCodec + s;
    args.prepend(ep.AudioCodec);
    args.prepend(QStringLiteral("-c:a"));
  }
  s.remove(kQuote);
  for (QString& a : args) a.remove(kQuote);
  if (errors > 0) s = PARAMS_ERROR;
  if (ep.AudioCodec == QLatin1String("copy")) {
    s = QStringLiteral("-c:a copy");
    args = QStringList{QStringLiteral("-c:a"), QStringLiteral("copy")};
  }
  if (s == PARAMS_ERROR) {
    ep.ArgsAudio.clear();
    return PARAMS_ERROR;
  }
  if (ec.cbAudioTrackNo.ItemIndex > 0) {
    const QString map = GetMapParams(ec, vfi);
    s += kBlank + map;
    if (!map.isEmpty()) args << QStringLiteral("-map") << map.mid(5);
  }
  // Without a codec the options start with a blank; one blank after "-sn" is enough.
  s = QStringLiteral("-vn -sn ") + s.trimmed();
  args.prepend(QStringLiteral("-sn"));
  args.prepend(QStringLiteral("-vn"));
  ep.ArgsAudio = args;
  return s.trimmed();
}

QString GetAdditionalParamsStr(TEncodingParams& ep, const TEncodingInputs& in, int RowIndex) {
  static const TEncoderControls kDefaults;
  const TEncoderControls& ec = in.Controls ? *in.Controls : kDefaults;

  if (RowIndex >= 0 && in.List && in.List->IsChapterRow(RowIndex)) {
    const int64_t start = in.List->Value(RowIndex, colChapterStart).toLongLong();
    const int64_t end = in.List->Value(RowIndex, colChapterEnd).toLongLong();
    if (end - start > 0 && start >= 0 && end <= std::numeric_limits<int>::max()) {
      ep.StartOffsetMs = static_cast<int>(start);
      ep.EndOffsetMs = static_cast<int>(end);
      ep.DurationMs = static_cast<int>(end - start);
    } else {
      // A chapter without a length of its own converts the whole file rather than
      // inheriting the range of whatever job was built before it.
      ep.StartOffsetMs = -1;
      ep.EndOffsetMs = -1;
      ep.DurationMs = -1;
    }
  } else {
    ep.DurationMs = -1;
    ep.StartOffsetMs = -1;
    if (ec.TimeStart.bChecked) {
      const int t = ToMs(ec.TimeStart);
      if (t > 0) ep.StartOffsetMs = t;
    }
    ep.EndOffsetMs = -1;
    if (ec.TimeEnd.bChecked) {
      ep.EndOffsetMs = ToMs(ec.TimeEnd);
      if (ep.StartOffsetMs > 0 && ep.EndOffsetMs < ep.StartOffsetMs) ep.EndOffsetMs = 0;
      if (ep.EndOffsetMs >= 0) {
        ep.DurationMs = ep.EndOffsetMs - ep.StartOffsetMs;
        if (ep.StartOffsetMs == -1) --ep.DurationMs;
        if (ep.DurationMs < 0) ep.DurationMs = 0;
      }
    }
  }

  ep.ArgsAdditional.clear();
  if (ep.DurationMs < 0) return QString();
  ep.ArgsAdditional << QStringLiteral("-t") << TimeValueText(ep.DurationMs);
  return QStringLiteral("-t ") + TimeValueText(ep.DurationMs);
}

QString GetFFplayParamsStr(TEncodingParams& ep, const TEncoderControls& ec) {
  QStringList args{QStringLiteral("-i"), ep.fIn};
  QString start, length, volume;
  if (ep.StartOffsetMs >= 1) {
    start = QStringLiteral("-ss ") + FourDigitTimeValueText(ep.StartOffsetMs) + kBlank;
    args << QStringLiteral("-ss") << FourDigitTimeValueText(ep.StartOffsetMs);
  }
  if (ep.DurationMs >= 1) {
    length = QStringLiteral(" -t ") + FourDigitTimeValueText(ep.DurationMs);
    args << QStringLiteral("-t") << FourDigitTimeValueText(ep.DurationMs);
  }
  if (ec.tbAudioVolume != 100) {
    volume = QStringLiteral(" -af volume=") + VolumeValueText(ec.tbAudioVolume) + kBlank;
    args << QStringLiteral("-af") << QStringLiteral("volume=") + VolumeValueText(ec.tbAudioVolume);
  }
  const QString title = APP_NAME + QStringLiteral(" - ") + QFileInfo(ep.fIn).fileName() +
                        QStringLiteral(" - Press Q to exit!");
  args << QStringLiteral("-sn") << QStringLiteral("-window_title") << title;
  ep.ArgsFFplay = args;
  return QStringLiteral(" -i ") + kQuote + ep.fIn + kQuote + kBlank + start + length + volume +
         QStringLiteral(" -sn -window_title ") + kQuote + title + kQuote;
}

int GetEncodingParams(TEncodingParams& ep, const TEncodingInputs& in, bool ShowErrors, int RowIndex) {
  static const TEncoderControls kDefaults;
  static const TVideoFileInfo kNoInfo;
  const TEncoderControls& ec = in.Controls ? *in.Controls : kDefaults;
  const TVideoFileInfo& vfi = in.FileInfo ? *in.FileInfo : kNoInfo;

  ep.DisableSubtitles = true;
  TAppParams& app = in.App ? *in.App : AppParams;
  ep.ffmpeg = FindFFmpeg(app);
  ep.ffplay = FindFFplay(app);

  QString quickSeek, slowSeek;
  QStringList quickArgs, slowArgs;
  ep.StartOffsetQuickMs = -1;
  ep.StartOffsetSlowMs = -1;

  int errors = 0;
  ep.ParamsAudio = GetAudioParamsStr(ep, in, ShowErrors, &errors);
  ep.ParamsAdditional = GetAdditionalParamsStr(ep, in, RowIndex);

  // A long start offset is mostly sought in the input (fast, by index) and the last
  // 40 seconds decoded and discarded, which lands exactly on the asked position.
  if (ep.StartOffsetMs > 0) {
    const int q = ep.StartOffsetMs - QUICK_SEEK_MARGIN_MS;
    ep.StartOffsetQuickMs = q;
    if (q > 0) {
      quickSeek = QStringLiteral("-ss ") + TimeValueText(q);
      quickArgs << QStringLiteral("-ss") << TimeValueText(q);
      ep.StartOffsetSlowMs = QUICK_SEEK_MARGIN_MS;
    } else {
      ep.StartOffsetSlowMs = ep.StartOffsetMs;
    }
    slowSeek = QStringLiteral("-ss ") + TimeValueText(ep.StartOffsetSlowMs) + kBlank;
    slowArgs << QStringLiteral("-ss") << TimeValueText(ep.StartOffsetSlowMs);
  }

  if (ep.StartOffsetMs <= 0 && ep.EndOffsetMs <= 0)
    ep.DurationMs = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(vfi.Seconds) * 1000,
                                                       std::numeric_limits<int>::max()));

  ep.ParamsFFplay = GetFFplayParamsStr(ep, ec);
  ep.ParamsALL = ep.ParamsAudio + kBlank + ep.ParamsAdditional;

  ep.Params_OnePass = QStringLiteral("-y ") + quickSeek + QStringLiteral(" -i ") + kQuote + ep.fIn + kQuote + kBlank +
                      slowSeek + ep.ParamsAudio + kBlank + ep.ParamsAdditional + kBlank + kQuote + ep.fOut + kQuote;
  ep.ArgsOnePass = QStringList{QStringLiteral("-y")} + quickArgs + QStringList{QStringLiteral("-i"), ep.fIn} +
                   slowArgs + ep.ArgsAudio + ep.ArgsAdditional + QStringList{ep.fOut};
  ep.ArgsMeasureInput = quickArgs + QStringList{QStringLiteral("-i"), ep.fIn} + slowArgs;
  ep.ArgsMeasureSeek = slowArgs;
  ep.ArgsMeasure.clear();
  const QString map = GetMapParams(ec, vfi);
  if (!map.isEmpty()) ep.ArgsMeasure << QStringLiteral("-map") << map.mid(5);
  if (!ep.MeasureFilters.isEmpty()) ep.ArgsMeasure << QStringLiteral("-af") << ep.MeasureFilters.join(QLatin1Char(','));
  ep.ArgsMeasure += ep.ArgsAdditional;
  return errors;
}

bool ApplyCopyRemoval(TEncodingParams& ep, const TEncoderControls& ec, const QString& ext) {
  if (OutputFormatOf(ec).Id != ofExtract || ext != QLatin1String(".WAV")) return false;
  // Searched after the quoted input name, so a file named "-c:a copy.wma" stays whole.
  const QString quotedIn = kQuote + ep.fIn + kQuote;
  const qsizetype in = ep.Params_OnePass.indexOf(quotedIn);
  const qsizetype at = ep.Params_OnePass.indexOf(QLatin1String("-c:a copy"), in < 0 ? 0 : in + quotedIn.size());
  if (at < 0) return false;
  ep.Params_OnePass.remove(at, 9);
  for (qsizetype i = 0; i + 1 < ep.ArgsOnePass.size(); ++i) {
    if (ep.ArgsOnePass[i] == QLatin1String("-c:a") && ep.ArgsOnePass[i + 1] == QLatin1String("copy")) {
      ep.ArgsOnePass.remove(i, 2);
      break;
    }
  }
  return true;
}

}  // namespace sonarvo
