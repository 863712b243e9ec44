// The file information window's content: the analysis of a file, the values, tables and
// tree it shows, and the report that saves or copies all of it.
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUrl>

#include "auxwindows/form_file_info.h"
#include "auxwindows/info_row_colors.h"
#include "auxwindows/tools_info.h"
#include "components/background_call.h"
#include "components/report_text.h"
#include "conversion/child_spawn.h"
#include "conversion/console_group.h"
#include "conversion/console_runner.h"
#include "media/banner_parser.h"
#include "media/ffprobe_report.h"
#include "media/lavf_banner.h"
#include "media/file_info_report.h"

namespace sonarvo {

namespace {

QString LinkHtml(const QString& target, const QString& text) {
  return QStringLiteral("<a href=\"%1\">%2</a>")
      .arg(QUrl::fromLocalFile(target).toString(QUrl::FullyEncoded).toHtmlEscaped(), text.toHtmlEscaped());
}

// The window's tools run as children of their own, not as the console runner's single child:
// that one may be FFplay playing a preview (whose call is still waiting further up this
// stack), and the window must be filled meanwhile. The windows keep answering while they run.
QStringList RunToolLines(const QString& program, const QStringList& args) {
  QStringList lines;
  TConsoleGroup group;
  {
    // The memory-limit object lives only around Start, so it covers the start of the children and
    // nothing after.
    const TChildMemoryLimit limit(AnalysisMemoryLimit());
    group.Start(program, args, &lines);
  }
  // The loop polls every 20 ms and processes events until no child is left. Because of this
  // re-entry, ShowFile can be called again mid-analysis, which is why it queues requests and the
  // actions check bAnalysing.
  while (group.Count() > 0) {
    group.Wait(20);
    QApplication::processEvents();
  }
  return lines;
}

// What GetVideoFileInfo does, with FFmpeg run by RunToolLines.
void AnalyseFile(const QString& fileName, TVideoFileInfo& vfi) {
  try {
    if (!BeginVideoFileInfo(fileName, AppParams.ffmpeg, vfi)) return;
    // When SameLibrariesAs holds, the banner lines come from LavfBannerLines in-process, and no
    // FFmpeg child is run.
    const QStringList lines = SameLibrariesAs(AppParams.ffmpeg) ? LavfBannerLines(fileName)
                                                                 : RunToolLines(AppParams.ffmpeg, BannerArgs(fileName));
    CompleteVideoFileInfo(lines, vfi, true);
  } catch (const EOSError&) {
    // ffmpeg could not be started: the record keeps the name and size.
  }
}

}  // namespace

void TFormFileInfo::ClearAll() {
  mmoMediaInfo->clear();
  FMediaInfoText.clear();
  FFFprobeText.clear();
  ngFFmpeg->setRowCount(0);
  ngDetails->clear();
  FDataStreams.clear();
  FShown = TGeneralInfoTexts{};
  lblFileNameValue->clear();
  lblDirectoryValue->clear();
  for (QLabel* l : FGeneralValues + FAudioValues) {
    l->clear();
    l->setToolTip(QString());
  }
  // Clearing the selector emits currentIndexChanged with -1; bFilling makes the handler ignore it.
  bFilling = true;
  cbAudioStreamNo->clear();
  cbAudioStreamNo->setEnabled(false);
  bFilling = false;
  lblMissing->setVisible(false);
  btnCopy->setEnabled(false);
  btnSave->setEnabled(false);
}

void TFormFileInfo::ShowFile(const QString& fileName, int audioStreamNo) {
  if (bAnalysing) {
    // Served when the running analysis has ended; only the latest request counts.
    FPendingFile = fileName;
    FPendingStream = audioStreamNo;
    return;
  }
  Analyse(fileName, audioStreamNo);
  // Example: during the analysis of A, requests for B and then C arrive; only C is kept and
  // analysed after A. std::exchange empties the slot first, so a request made during C's analysis
  // is still seen by the loop.
  while (!FPendingFile.isEmpty()) {
    const QString next = std::exchange(FPendingFile, QString());
    Analyse(next, FPendingStream);
  }
}

void TFormFileInfo::Analyse(const QString& fileName, int audioStreamNo) {
  bAnalysing = true;
  QApplication::setOverrideCursor(Qt::BusyCursor);
  TVideoFileInfo vfi;
  AnalyseFile(fileName, vfi);
  // If the analysis left no name (the file could not be opened or FFmpeg failed), the requested
  // name is kept so the window can still show it and the missing-file banner.
  if (vfi.FileName.isEmpty()) vfi.FileName = fileName;
  UpdateList(vfi, audioStreamNo);
  QApplication::restoreOverrideCursor();
  bAnalysing = false;
}

void TFormFileInfo::UpdateList(const TVideoFileInfo& vfi, int audioStreamNo) {
  ClearAll();
  FMediaInfoText = MediaInfoPageText(vfi.MediaInfoFull);
  mmoMediaInfo->setPlainText(ToLfLines(FMediaInfoText));

  const TAudioStreamSelector sel = GetAudioStreamSelector(vfi, audioStreamNo);
  // bFilling keeps setCurrentIndex from calling ShowFile back through cbAudioStreamNoChange.
  bFilling = true;
  cbAudioStreamNo->addItems(sel.Items);
  cbAudioStreamNo->setCurrentIndex(sel.ItemIndex);
  cbAudioStreamNo->setEnabled(sel.bEnabled);
  bFilling = false;

  FShown = GetGeneralInfoTexts(vfi);
  const QString full = FullFileName();
  lblFileNameValue->setText(LinkHtml(full, FShown.FileName));
  lblFileNameValue->setToolTip(full);
  lblDirectoryValue->setText(LinkHtml(FShown.Directory, FShown.Directory));
  lblDirectoryValue->setToolTip(FShown.Directory);
  const QString general[] = {FShown.FileSize,           FShown.Duration,           FShown.OverallBitrate,
                             FShown.Format,             FShown.EncodedApplication, FShown.NumberOfDataStreams,
                             FShown.NumberOfAudioStreams};
  for (int i = 0; i < FGeneralValues.size(); ++i) {
    FGeneralValues[i]->setText(general[i]);
    FGeneralValues[i]->setToolTip(general[i]);  // a value wider than the window is read here
  }

  // audioStreamNo is 1-based. A number beyond the stored streams leaves the audio values empty, as
  // ClearAll left them.
  const int stream = audioStreamNo - 1;
  if (stream >= 0 && stream < StoredAudioStreams(vfi)) {
    const TAudioStreamTexts a = GetAudioStreamTexts(vfi.AudioStreams[size_t(stream)]);
    const QString audio[] = {a.Codec,        a.Profile,    a.Bitrate,    a.Channels,  a.SamplingRate, a.BitsPerSample,
                             a.Samples,      a.VideoDelay, a.Language,   a.StreamSize, a.EncodedLibrary, a.StreamIndex};
    for (int i = 0; i < FAudioValues.size(); ++i) {
      FAudioValues[i]->setText(audio[i]);
      FAudioValues[i]->setToolTip(audio[i]);
    }
  }

  FDataStreams = GetDataStreamRows(vfi);
  ngFFmpeg->setRowCount(static_cast<int>(FDataStreams.size()));
  for (int i = 0; i < FDataStreams.size(); ++i) {
    const TDataStreamRow& r = FDataStreams[i];
    for (int col = 0; col < 2; ++col) {
      auto* item = new QTableWidgetItem(col == 0 ? r.Name : r.Details);
      item->setData(INFO_ROW_KIND_ROLE, static_cast<int>(r.Kind));
      item->setToolTip(item->text());
      ngFFmpeg->setItem(i, col, item);
    }
  }
  ngFFmpeg->resizeColumnToContents(0);

  // An empty name counts as not existing but shows no banner. Copy and Save stay enabled for a
  // missing file, whose report then has no FFprobe part because the return skips the probe.
  const bool bExists = QFileInfo(full).isFile();
  lblMissing->setVisible(!full.isEmpty() && !bExists);
  btnCopy->setEnabled(!full.isEmpty());
  btnSave->setEnabled(!full.isEmpty());
  if (!bExists) return;

  TFFProbe probe;
  try {
    // FFprobe runs through RunToolLines, so the window keeps answering. If it cannot be started,
    // the probe is cleared and the tree and text are empty.
    probe.ReadFile(AppParams.ffprobe, full, &RunToolLines);
  } catch (const EOSError&) {
    probe.ClearAll();
  }
  FFFprobeText = probe.AsText(QStringLiteral("  "));
  FillDetailList(probe);
}

void TFormFileInfo::FillDetailList(const TFFProbe& probe) {
  ngDetails->clear();
  // Example: rows of levels 0, 1, 1, 0. The second row becomes a child of the first; the third
  // pops the second and becomes another child of the first; the fourth pops the stack to empty and
  // becomes a top-level item.
  QList<QTreeWidgetItem*> parents;  // the last item of each level
  for (const TFFProbeTreeRow& row : GetFFProbeTreeRows(probe)) {
    while (parents.size() > row.Level) parents.removeLast();
    QTreeWidgetItem* item = parents.isEmpty() ? new QTreeWidgetItem(ngDetails) : new QTreeWidgetItem(parents.last());
    item->setText(0, row.Text);
    item->setData(0, INFO_ROW_KIND_ROLE, static_cast<int>(row.Kind));
    parents.append(item);
  }
  ngDetails->expandAll();
}

QString TFormFileInfo::FullFileName() const {
  if (FShown.FileName.isEmpty() && FShown.Directory.isEmpty()) return {};
  return FileNameFromLabels(FShown.Directory, FShown.FileName);
}

// isVisibleTo is used so the answer reflects the banner's own flag even while the window is
// hidden.
bool TFormFileInfo::IsFileMissing() const { return lblMissing->isVisibleTo(const_cast<TFormFileInfo*>(this)); }

QString TFormFileInfo::GetInfoAsText() {
  TFileInfoReportInput in;
  in.FullFileName = FullFileName();
  // The report analyses the file again rather than reusing the shown values, with events processed
  // meanwhile; the window's own texts come from FShown and the stored fields.
  AnalyseFile(in.FullFileName, in.Fresh);
  in.Shown = FShown;
  in.DataStreams = FDataStreams;
  in.MediaInfoText = FMediaInfoText;
  in.FFprobeText = FFFprobeText;
  in.Strings = FReportStrings;
  // The checksums of the file and of the tools are read on a thread of their own.
  const TAppParams ap = AppParams;
  return RunInBackground([in, ap]() mutable {
    in.ToolsReport = GetToolsInfo(ap, FILE_REPORT_TOOLS_LABEL_WIDTH);
    in.LoudnessText = LoudnessReportText(ap.ffmpeg, in.Fresh);
    return sonarvo::GetInfoAsText(in);
  });
}

void TFormFileInfo::actSaveExecute() {
  // A report made during an analysis would run a second analysis inside the first, so the action
  // does nothing then, nor when no file is shown.
  if (bAnalysing || FullFileName().isEmpty()) return;
  const QString report = GetInfoAsText();
  SaveReportAs(this, FDialogs, FullFileName() + QStringLiteral("_info.txt"), FSaveFilter, report);
}

void TFormFileInfo::actCopyToClipboardExecute() {
  if (bAnalysing || FullFileName().isEmpty()) return;
  CopyReport(GetInfoAsText());
}

void TFormFileInfo::cbAudioStreamNoChange() {
  // An index of -1 appears while the selector is empty; otherwise index + 1 is the 1-based stream
  // number that ShowFile expects.
  if (bFilling || cbAudioStreamNo->currentIndex() < 0) return;
  ShowFile(FullFileName(), cbAudioStreamNo->currentIndex() + 1);
}

}  // namespace sonarvo
