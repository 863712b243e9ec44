/*
 * Copies the active language's texts into the conversion run's text set and into the file adder,
 * and builds the output-format captions. Each call reads TAppStrings as it is at that moment and
 * stores copies, so after a language change these functions must run again for the new texts to
 * appear.
 */
#include "ui/run_texts.h"

#include "config/output_formats.h"
#include "filelist/file_adder.h"

namespace sonarvo {

TRunTexts RunTextsFromStrings(const TAppStrings& s) {
  TRunTexts t;
  t.Error = s.Main.Error;
  t.Aborted = s.Main.Aborted;
  t.Close = s.Main.Close;
  t.Abort = s.Main.Abort;
  t.PleaseWait = s.Main.PleaseWait;
  t.CantCreateDirectory = s.Main.CantCreateDirectory;
  t.Errors = s.Main.Errors;
  t.ProgressCaption = s.Progress.Caption;
  t.ConvertingFile = s.Progress.ConvertingFile;
  t.ConversionComplete = s.Progress.Conversion_Complete;
  t.lblProgress = s.Progress.lblProgress;
  t.FFmpegNotExists = s.Main.FFmpegNotExists;
  t.Auto = s.Main.Auto;
  t.Skipped = s.Main.Skipped;
  t.OKOverwritten = s.Main.OK_Overwritten;
  t.OKRenamed = s.Main.OK_Renamed;
  t.PictureDamaged = s.Main.PictureDamaged;
  t.PictureTooLarge = s.Main.PictureTooLarge;
  t.NoOutputFolder = s.Main.NoOutputFolder;
  t.ScriptWouldReplaceInput = s.Main.ScriptWouldReplaceInput;
  t.OutputNotWritten = s.Main.OutputNotWritten;
  t.OutputIncomplete = s.Main.OutputIncomplete;
  t.OutputEmpty = s.Main.OutputEmpty;
  t.EncoderMissing = s.Main.EncoderMissing;
  t.ChannelsDownmixed = s.Main.ChannelsDownmixed;
  t.DepthReduced = s.Main.DepthReduced;
  // The loudness texts come from MAIN entries with a "Loudness" prefix and go into the nested
  // t.Loudness; the "Silent" entries fill NoLoudness and AlbumNoLoudness.
  t.Loudness.NoLoudness = s.Main.LoudnessSilent;
  t.Loudness.PeakLimited = s.Main.LoudnessPeakLimited;
  t.Loudness.TagsNotWritten = s.Main.LoudnessTagsNotWritten;
  t.Loudness.NotMeasured = s.Main.LoudnessNotMeasured;
  t.Loudness.AlbumNoLoudness = s.Main.LoudnessAlbumSilent;
  return t;
}

QStringList OutputFormatCaptionTexts(const TAppStrings& s) {
  QStringList out;
  for (const TOutputFormat& f : OutputFormats()) {
    // A format with no CaptionKey, or with a key that FindAppStringKey does not find in MAIN,
    // falls back to its built-in UTF-8 Caption, so the list has exactly one caption per format, in
    // OutputFormats() order.
    const TAppStringKey* key = f.CaptionKey ? FindAppStringKey(QStringLiteral("MAIN"), QLatin1String(f.CaptionKey)) : nullptr;
    out << (key ? key->Of(s) : QString::fromUtf8(f.Caption));
  }
  return out;
}

void ApplyAdderTexts(TFileAdder& adder, const TAppStrings& s) {
  adder.NotRegularFileText = s.Main.NotRegularFileSkipped;
  adder.InvalidNameText = s.Main.InvalidNameSkipped;
  adder.TooManyChaptersText = s.Main.TooManyChaptersListedWhole;
  adder.ListTooLargeText = s.Main.FileListTooLarge;
  adder.NotARegularFileError = s.Main.NotRegularFile;
}

}  // namespace sonarvo
