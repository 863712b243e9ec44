/*
 * Provides a fixture for whole conversion runs on real tools: it copies fixtures into tmp/in, adds
 * them through a file adder that uses the real MediaInfo, ffmpeg and ffprobe readers, and runs
 * TConversionRun with a RecorderView. The view appends every callback to lists and counters so
 * tests can check what was shown and in what order. A test reaches the run object through the
 * configure hook before it starts, and acts during it through onEvents, for example to abort. The
 * list, view and log persist across several Run calls in one test, so their records accumulate
 * unless a test clears them.
 */
#pragma once
// A conversion run on real tools and generated media, with a view that records what it shows.
#include <gtest/gtest.h>

#include "conversion/conversion_run.h"
#include "conversion/console_runner.h"
#include "conversion/encoding_params.h"
#include "conversion/metadata_tags.h"
#include "filelist/file_adder.h"
#include "filelist/file_list_model.h"
#include "media/banner_parser.h"
#include "media/ffprobe_report.h"
#include "media/mediainfo_reader.h"
#include "test_util.h"

namespace {

using namespace sonarvo;
using test::MediaFile;

// Records what a run shows.
struct RecorderView : IRunView {
  // Warning texts, "row:status" entries and error window captions, each in the order they arrived.
  QStringList warnings, rowStatus, errorCaptions;
  QList<TJobReport> jobs;
  int errorWindowShown = 0, closeMain = 0, enableAll = 0;
  // Called from ProcessPendingEvents while the run works, so a test can inspect or abort the run
  // between its steps.
  std::function<void()> onEvents;
  void ShowWarning(const QString& t) override { warnings << t; }
  // Row 1 set to "Ready" is recorded as "1:Ready".
  void SetRowStatus(int row, const QString& s) override { rowStatus << QStringLiteral("%1:%2").arg(row).arg(s); }
  void SetErrorWindowCaption(const QString& c) override { errorCaptions << c; }
  void ShowErrorWindow(bool) override { ++errorWindowShown; }
  void CloseMainWindow() override { ++closeMain; }
  void EnableAll() override { ++enableAll; }
  // The status line: text and colour as painted ("normal" for the window-text colour).
  QStringList statusLine;
  // Each call appends "text|colour".
  void SetProgressStatus(const QString& t, TColor c) override { statusLine << QStringLiteral("%1|%2").arg(t).arg(c); }
  void SetProgressStatusNormal() override {
    // Only the last entry's colour part is replaced, keeping its text; with nothing recorded yet
    // the call does nothing.
    if (!statusLine.isEmpty()) statusLine.last() = statusLine.last().section('|', 0, 0) + "|normal";
  }
  // Jobs started ("start NAME") and finished ("done ROW"), in the order the run reported them.
  QStringList events;
  // Only the file name is kept, so entries read like "start a.wma" whatever the folder.
  void SetProgressInputFile(const QString& path) override { events << "start " + QFileInfo(path).fileName(); }
  void JobFinished(const TJobReport& r) override {
    jobs << r;
    events << QStringLiteral("done %1").arg(r.Row);
  }
  // Several jobs at once.
  int parallelJobs = 0, mostRunning = 0;
  QList<TRunProgress> progress;
  void SetParallelJobs(int n) override { parallelJobs = n; }
  void SetRunningJobs(const QList<TRunningJob>& j) override {
    running = j;
    // mostRunning keeps the largest number of jobs reported as running at once over the whole run.
    mostRunning = std::max<int>(mostRunning, static_cast<int>(j.size()));
  }
  QList<TRunningJob> running;
  void SetRunProgress(const TRunProgress& p) override { progress << p; }
  void ProcessPendingEvents() override {
    if (onEvents) onEvents();
  }
};

class ConversionRun : public ::testing::Test {
 protected:
  // All media types are accepted, and auto numbering and encoder info are turned off so written
  // tags depend only on the source and the test's settings.
  void SetUp() override {
    test::LocateRealTools(ap, tmp.path() + "/app");
    ap.AcceptAllMediaFiles = true;
    SetDefaultParams(controls, nullptr);
    metadata.chTagAutoNumbering = false;
    metadata.chTagAddEncoderInfo = false;
  }
  QString Copy(const QString& fixture, const QString& name) {
    const QString p = tmp.path() + "/in/" + name;
    QDir().mkpath(tmp.path() + "/in");
    EXPECT_TRUE(QFile::copy(MediaFile(fixture), p));
    return p;
  }
  // The four readers capture this, so they read ap's tool paths when they are called rather than
  // when the adder is made.
  TFileAdder Adder() {
    TFileAdder adder(list, {[this](const QString& f, TVideoFileInfo& v) { ReadMediaInfo(f, ap.MediaInfoDll, v, false); },
                            [this](const QString& f, TVideoFileInfo& v) { GetVideoFileInfo(f, ap.ffmpeg, v); },
                            [this](const QString& f, TVideoFileInfo& v) { ReadMediaChapters(f, ap.ffprobe, v); },
                            [](const QString& f, TTagRec& r) { return ReadTags(f, r); }});
    adder.Options.AcceptAllMediaFiles = true;
    return adder;
  }
  // ASSERT_TRUE inside a void helper only leaves the helper; the test goes on unless it checks for
  // a fatal failure.
  void Add(const QString& path) { ASSERT_TRUE(Adder().AddToList(path, true)) << path.toStdString(); }
  // A new run object is built on the fixture's state for each call; batch mode writes a script to
  // the given file instead of running jobs. configure is called after the flags are set, so it may
  // override them.
  TRunSummary Run(bool batch = false, const QString& script = QString()) {
    TConversionRun run(list, controls, output, metadata, ap, view, log);
    run.bRepaintPauses = false;
    run.bBatchMode = batch;
    run.BatchFileName = script;
    if (configure) configure(run);
    return run.actConvertExecute();
  }
  // Uses the global AppParams through FindFFmpeg rather than the fixture's ap, so it still works
  // after a test changes ap.ffmpeg; the tests compare its value with lengths in milliseconds.
  static double DurationOf(const QString& file) {
    TVideoFileInfo v;
    GetVideoFileInfo(file, FindFFmpeg(AppParams), v);
    return v.Duration;
  }

  QTemporaryDir tmp;
  TAppParams ap;
  TFileListModel list;
  TEncoderControls controls;
  TOutputControls output;
  TMetadataControls metadata;
  RecorderView view;
  TErrorLog log;
  std::function<void(TConversionRun&)> configure;
};

}  // namespace
