/*
 * Drives TConversionRun end to end through the ConversionRun fixture: each test copies fixtures
 * into tmp/in, adds them, sets output, metadata or app options, runs, and checks the recorded
 * view, the error log, the list's status column and the files left on disk. The tests cover
 * failure reporting, the if-exists rules, chapters and time ranges, custom and absent tags, script
 * mode, aborts by "q" and by a forced end, outputs that must be complete or absent, and early
 * exits. Aborts hook in through configure, which stores the run pointer, and view.onEvents, which
 * the run calls while it processes events.
 */
#include <taglib/mpegfile.h>

#include "conversion_run_fixture.h"

namespace {

// The empty middle file fails while the rows around it still convert, so the run ends normally
// with one error counted.
TEST_F(ConversionRun, ThreeRowsSecondFails) {
  Add(Copy("tagged.wma", "one.wma"));
  Add(Copy("empty.wma", "two \"q\" $x.wma"));
  Add(Copy("mono.wma", "Zürich three.wma"));
  const TRunSummary s = Run();
  EXPECT_FALSE(s.bEarlyExit);
  EXPECT_EQ(s.ErrorCount, 1);
  ASSERT_EQ(view.jobs.size(), 3);
  EXPECT_EQ(view.jobs[0].Status, "");
  EXPECT_TRUE(view.jobs[1].Status.startsWith("Error (")) << view.jobs[1].Status.toStdString();
  EXPECT_EQ(view.jobs[2].Status, "");
  EXPECT_TRUE(QFileInfo(tmp.path() + "/in/one.mp3").size() > 0);
  EXPECT_TRUE(QFileInfo(tmp.path() + "/in/Zürich three.mp3").size() > 0);
  EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/in/two \"q\" $x.mp3"));  // a zero-byte output is deleted
  ASSERT_GE(log.Lines().size(), 5);
  EXPECT_EQ(log.Lines()[0], "Error # 1");
  // The log opens with "Error # 1", and the fourth line names the file by its number in the list
  // and its full path.
  EXPECT_TRUE(log.Lines()[3].startsWith("File no 2 \"" + tmp.path() + "/in/two \"q\" $x.wma\" is probably damaged!"));
  // The ffmpeg banner is kept out of the log.
  EXPECT_FALSE(log.Text().contains("ffmpeg version"));
  EXPECT_EQ(view.errorCaptions.last(), "Errors (1)");
  EXPECT_EQ(view.errorWindowShown, 1);
  // The status written to the list's row matches the one reported to the view.
  EXPECT_EQ(list.Value(1, colStatus).toString(), view.jobs[1].Status);
  // "Please wait..." and the progress texts keep the window-text colour; the result is coloured.
  EXPECT_TRUE(view.statusLine.contains("Please wait...|normal"));
  // The result line is painted in the OK colour, recorded as its numeric value.
  EXPECT_TRUE(view.statusLine.contains(QStringLiteral("|%1").arg(ap.ColorOK)));
  for (const QString& l : view.statusLine) {
    if (l.startsWith("Converting file:") || l.startsWith("Please wait")) {
      EXPECT_TRUE(l.endsWith("|normal")) << l.toStdString();
    }
  }
  // The tags of the source reach the MP3.
  TTagRec tags;
  ASSERT_TRUE(ReadTags(tmp.path() + "/in/one.mp3", tags));
  EXPECT_EQ(tags.Artist, "Test Artist");
}

TEST_F(ConversionRun, IfExistsRules) {
  const QString in = Copy("mono.wma", "a.wma");
  Add(in);
  ASSERT_TRUE(test::WriteFile(tmp.path() + "/in/a.mp3", "old"));
  ASSERT_TRUE(test::WriteFile(tmp.path() + "/in/a_001.mp3", "old"));
  Run();
  EXPECT_EQ(view.jobs.last().Status, "OK - Renamed");
  EXPECT_EQ(view.jobs.last().Output, tmp.path() + "/in/a_002.mp3");
  output.cbOutputExists = 2;
  Run();
  EXPECT_TRUE(view.jobs.last().bSkipped);
  EXPECT_EQ(list.Value(0, colStatus).toString(), "Skipped");
  output.cbOutputExists = 1;
  Run();
  EXPECT_EQ(view.jobs.last().Status, "OK - Overwritten");
  // The overwritten file must hold real audio, far more than the three bytes of "old".
  EXPECT_GT(QFileInfo(tmp.path() + "/in/a.mp3").size(), 100);
}

// Adding the book gives four rows but only three jobs, one per chapter, each named from the book,
// the chapter number and the title.
TEST_F(ConversionRun, ChaptersTimeRangeAndOutDir) {
  Add(Copy("chapters.m4b", "book.m4b"));
  ASSERT_EQ(list.RowCount(), 4);
  output.cbOutDirMode = kOutDirModeCustom;
  // The trailing slash must not double up in the output path the job reports.
  output.cbOutDir = tmp.path() + "/out dir/";  // created by the run
  Run();
  ASSERT_EQ(view.jobs.size(), 3);
  const QStringList names = {"book - 01 - Opening.mp3", "book - 02 - Middle part.mp3", "book - 03 - The end.mp3"};
  const double lengths[] = {2000, 2500, 1500};
  for (int i = 0; i < 3; ++i) {
    const QString f = tmp.path() + "/out dir/" + names[i];
    EXPECT_EQ(view.jobs[i].Output, f);
    EXPECT_NEAR(DurationOf(f), lengths[i], 120) << names[i].toStdString();
  }
  // The list and the recorded jobs are cleared so the next check sees only the new job; the output
  // folder setting stays.
  list.ClearFileList();
  view.jobs.clear();
  Add(Copy("tagged.wma", "range.wma"));
  // The range from 2.5 s to 6 s leaves 3500 ms, checked within 120 ms.
  controls.TimeStart = TTimeOffsetControls{true, 0, 0, 2, 500};
  controls.TimeEnd = TTimeOffsetControls{true, 0, 0, 6, 0};
  Run();
  EXPECT_NEAR(DurationOf(tmp.path() + "/out dir/range.mp3"), 3500, 120);
}

// "<FILE_NAME> (live)" becomes "Song (live)", "<@COPY>" keeps the source artist, and auto
// numbering over two rows gives track 1 of 2; only an ID3v2 tag may be written. The second run
// overwrites the same output with no tags at all.
TEST_F(ConversionRun, CustomAndNoMetadata) {
  Add(Copy("tagged.wma", "Song.wma"));
  Add(Copy("mono.wma", "other.wma"));
  metadata.cbTagSettings = kTagSettingsAdd;
  metadata.cbMP3TagsToWrite = 1;  // ID3v2 only
  metadata.edTagTitle = "<FILE_NAME> (live)";
  metadata.edTagArtist = "<@COPY>";
  metadata.chTagAutoNumbering = true;
  Run();
  TTagRec t;
  ASSERT_TRUE(ReadTags(tmp.path() + "/in/Song.mp3", t));
  EXPECT_EQ(t.Title, "Song (live)");
  EXPECT_EQ(t.Artist, "Test Artist");
  EXPECT_EQ(t.TrackNo, "1");
  EXPECT_EQ(t.TrackCount, "2");
  // TagLib opens the file without reading audio properties, only to see which kinds of tag it
  // holds.
  TagLib::MPEG::File f(QFile::encodeName(tmp.path() + "/in/Song.mp3").constData(), false);
  EXPECT_TRUE(f.hasID3v2Tag());
  EXPECT_FALSE(f.hasID3v1Tag());

  metadata.cbTagSettings = kTagSettingsNone;
  output.cbOutputExists = 1;
  Run();
  TagLib::MPEG::File g(QFile::encodeName(tmp.path() + "/in/Song.mp3").constData(), false);
  EXPECT_FALSE(g.hasID3v2Tag() || g.hasID3v1Tag() || g.hasAPETag());
}

// Batch mode writes the script and runs no job; the names with a blank, an apostrophe and "$HOME"
// must reach sh intact.
TEST_F(ConversionRun, ShellScriptOfTwoRowsRunsWithSh) {
  Add(Copy("mono.wma", "x y.wma"));
  Add(Copy("tagged.wma", "it's $HOME.wma"));
  const QString script = tmp.path() + "/convert.sh";
  const TRunSummary s = Run(true, script);
  ASSERT_TRUE(s.bScriptSaved) << s.ScriptError.toStdString();
  EXPECT_TRUE(view.jobs.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(tmp.path() + "/in/x y.mp3"));
  QStringList out;
  EXPECT_EQ(RunConsoleProcess("/bin/sh", {script}, &out), 0u) << out.join('\n').toStdString();
  EXPECT_GT(QFileInfo(tmp.path() + "/in/x y.mp3").size(), 0);
  EXPECT_GT(QFileInfo(tmp.path() + "/in/it's $HOME.mp3").size(), 0);
}

// The first job is aborted once its process exists; the second row must stay "Ready" and no output
// may remain.
TEST_F(ConversionRun, AbortByQ) {
  Add(Copy("tagged.wma", "a.wma"));
  Add(Copy("mono.wma", "b.wma"));
  TConversionRun* running = nullptr;
  configure = [&](TConversionRun& r) { running = &r; };
  view.onEvents = [&] {
    // Abort is called only once a process id is set, so there is a running ffmpeg to stop.
    if (running && running->CurrentJobNo == 1 && RunningProcess.ProcessId != 0) running->Abort();
  };
  const TRunSummary s = Run();
  EXPECT_TRUE(s.bAborted);
  ASSERT_EQ(view.jobs.size(), 1);
  EXPECT_EQ(view.jobs[0].Status, "Aborted");
  EXPECT_EQ(view.errorWindowShown, 0);
  EXPECT_EQ(list.Value(1, colStatus).toString(), "Ready");  // the second job never started
  // FFmpeg finishes a valid file of the part it did after "q": an aborted job leaves nothing.
  EXPECT_EQ(test::FilesIn(tmp.path() + "/in"), (QStringList{"a.wma", "b.wma"}));
}

// An abort during the skipped second row must still stop the after-conversion action, though no
// job failed.
TEST_F(ConversionRun, AbortWhileTheLastRowIsSkippedStopsTheAfterConversionAction) {
  Add(Copy("mono.wma", "a.wma"));
  Add(Copy("mono.wma", "b.wma"));
  ASSERT_TRUE(test::WriteFile(tmp.path() + "/in/b.mp3", "old"));
  output.cbOutputExists = 2;      // skip
  output.cbAfterConversion = 1;   // close the program when nothing failed
  TConversionRun* running = nullptr;
  configure = [&](TConversionRun& r) { running = &r; };
  view.onEvents = [&] {  // Abort pressed while the second (skipped) row is analysed
    if (running && running->CurrentJobNo == 2) running->Abort();
  };
  const TRunSummary s = Run();
  ASSERT_EQ(view.jobs.size(), 2);
  EXPECT_TRUE(view.jobs[1].bSkipped);
  EXPECT_TRUE(s.bAborted);
  EXPECT_EQ(view.closeMain, 0);
}

// The configured ffmpeg ignores "q"; with AbortTimeoutMs at 300 the run ends it by force. This
// counts as one error, shows no error window and leaves no output.
TEST_F(ConversionRun, ForcedEndOfAToolThatIgnoresQ) {
  Add(Copy("mono.wma", "a.wma"));
  ap.ffmpeg = QStringLiteral(SONARVO_EMIT_BYTES);  // a stand-in that ignores "q"
  TConversionRun* running = nullptr;
  configure = [&](TConversionRun& r) {
    running = &r;
    r.AbortTimeoutMs = 300;
  };
  view.onEvents = [&] {  // once the conversion prints progress
    // Abort waits until ffmpeg has printed a progress line, which contains "size=".
    if (running && running->ConsoleOutput.join(' ').contains("size=")) running->Abort();
  };
  const TRunSummary s = Run();
  EXPECT_TRUE(s.bAborted);
  ASSERT_EQ(view.jobs.size(), 1);
  EXPECT_EQ(view.jobs[0].Status, "Aborted");
  EXPECT_EQ(view.jobs[0].ExitCode, 137u);  // killed
  EXPECT_EQ(s.ErrorCount, 1);
  EXPECT_EQ(view.errorWindowShown, 0);  // not after a forced end
  EXPECT_EQ(test::FilesIn(tmp.path() + "/in"), QStringList{"a.wma"});
}

// What a job leaves on the disk and reports, for outputs that must be complete or absent.
TEST_F(ConversionRun, OutputsAreCompleteOrAbsent) {
  const QString in = tmp.path() + "/in";
  // A failed job under "Overwrite it" leaves the old output as it was, its tags included.
  Add(Copy("empty.wma", "broken.wma"));
  ASSERT_TRUE(QFile::copy(MediaFile("tagged.mp3"), in + "/broken.mp3"));
  const QByteArray old = test::ReadFile(in + "/broken.mp3");
  output.cbOutputExists = 1;
  metadata.cbTagSettings = kTagSettingsNone;  // would strip the tags if it ran
  Run();
  ASSERT_EQ(view.jobs.size(), 1);
  EXPECT_TRUE(view.jobs[0].bFailed);
  EXPECT_EQ(test::ReadFile(in + "/broken.mp3"), old);
  // The reason FFmpeg gave stays in the log; its build configuration does not.
  EXPECT_TRUE(log.Text().contains("broken.wma: Invalid data found when processing input")) << log.Text().toStdString();
  EXPECT_FALSE(log.Text().contains("built with"));
  EXPECT_FALSE(log.Text().contains("configuration:"));

  // A stand-in FFmpeg that ends with 0 without writing anything: an error, not OK.
  list.ClearFileList();
  view.jobs.clear();
  Add(Copy("mono.wma", "quiet.wma"));
  const QString shim = tmp.path() + "/ffmpeg-exits-0";
  // The script exits 0 when its first argument is -y and writes nothing; any other call is passed
  // on to the real ffmpeg.
  ASSERT_TRUE(test::WriteScript(shim, "#!/bin/sh\ncase \"$1\" in -y) exit 0;; esac\nexec " +
                                          QFile::encodeName(FindFFmpeg(ap)) + " \"$@\"\n"));
  ap.ffmpeg = shim;
  const TRunSummary s = Run();
  ASSERT_EQ(view.jobs.size(), 1);
  EXPECT_EQ(view.jobs[0].Status, "Error");
  EXPECT_TRUE(view.jobs[0].bFailed);
  EXPECT_EQ(s.ErrorCount, 1);
  EXPECT_TRUE(log.Text().contains("the output \"" + in + "/quiet.mp3\" was not written!")) << log.Text().toStdString();
  // The old broken.mp3 is kept and no quiet.mp3 is left behind.
  EXPECT_EQ(test::FilesIn(in), (QStringList{"broken.mp3", "broken.wma", "quiet.wma"}));
}

// "-OVERWRITE=OVERWRITE song.wma song.mp3": the first job must not replace the second's input.
TEST_F(ConversionRun, NoOutputReplacesAnotherRowsInput) {
  Add(Copy("tagged.wma", "song.wma"));
  Add(Copy("tagged.mp3", "song.mp3"));
  const QByteArray source = test::ReadFile(tmp.path() + "/in/song.mp3");
  ap.RunParams.bOverwriteParams = true;
  ap.RunParams.Overwrite = opOverwrite;
  Run();
  ASSERT_EQ(view.jobs.size(), 2);
  EXPECT_EQ(view.jobs[0].Output, tmp.path() + "/in/song_001.mp3");
  EXPECT_EQ(view.jobs[0].Status, "OK - Renamed");
  EXPECT_FALSE(view.jobs[1].bFailed);
  EXPECT_EQ(view.jobs[1].Output, tmp.path() + "/in/song_002.mp3");
  EXPECT_EQ(test::ReadFile(tmp.path() + "/in/song.mp3"), source);
}

TEST_F(ConversionRun, AnUnsetOutputFolderStopsTheRunWithAMessage) {
  Add(Copy("mono.wma", "a.wma"));
  output.cbOutDirMode = kOutDirModeCustom;
  // A folder of blanks counts as unset, so the run stops before any job with one warning.
  output.cbOutDir = "  ";
  TRunSummary s = Run();
  EXPECT_TRUE(s.bEarlyExit);
  ASSERT_EQ(view.warnings.size(), 1);
  EXPECT_TRUE(view.warnings[0].startsWith("No output folder"));
  EXPECT_FALSE(QFileInfo::exists("/a.mp3"));
  output.cbOutDirMode = 1;  // the desktop, which could not be determined (no HOME)
  // The desktop mode with an empty desktop folder must stop the run the same way, adding a second
  // warning.
  configure = [](TConversionRun& r) { r.DesktopDir.clear(); };
  s = Run();
  EXPECT_TRUE(s.bEarlyExit);
  EXPECT_EQ(view.warnings.size(), 2);
  EXPECT_TRUE(view.jobs.isEmpty());
}

// The script target is the input, the list file, and the list again through "./"; each must be
// refused with a warning and left unchanged. Only a new path like go.sh is saved, and it ends with
// the "Done." echo.
TEST_F(ConversionRun, TheScriptNeverReplacesAnInputOrAList) {
  const QString a = Copy("mono.wma", "a.wma");
  Add(a);
  const QString lst = tmp.path() + "/in/songs.lst";
  ASSERT_TRUE(test::WriteFile(lst, a.toUtf8() + "\n"));
  configure = [&](TConversionRun& r) { r.ListFiles = {lst}; };
  for (const QString& target : {a, lst, tmp.path() + "/in/./songs.lst"}) {
    const QByteArray before = test::ReadFile(QDir::cleanPath(target));
    const TRunSummary s = Run(true, target);
    EXPECT_TRUE(s.bEarlyExit) << target.toStdString();
    EXPECT_FALSE(s.bScriptSaved);
    EXPECT_TRUE(view.warnings.last().startsWith("The shell script would replace")) << view.warnings.last().toStdString();
    EXPECT_EQ(test::ReadFile(QDir::cleanPath(target)), before);
  }
  const TRunSummary ok = Run(true, tmp.path() + "/go.sh");
  EXPECT_TRUE(ok.bScriptSaved);
  EXPECT_TRUE(test::ReadFile(tmp.path() + "/go.sh").endsWith("echo 'Done.'\n"));
}

// With chKeepDates the output takes the input's modification time, and action 1 closes the window
// once because nothing failed.
TEST_F(ConversionRun, FileDatesAndAfterConversionActions) {
  const QString in = Copy("mono.wma", "dated.wma");
  {
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2004, 5, 6), QTime(7, 8, 9)), QFileDevice::FileModificationTime));
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2005, 1, 2), QTime(3, 4, 5)), QFileDevice::FileAccessTime));
  }
  Add(in);
  output.chKeepDates = true;
  output.cbAfterConversion = 1;  // close the program when nothing failed
  Run();
  const QFileInfo out(tmp.path() + "/in/dated.mp3");
  EXPECT_EQ(out.lastModified(), QDateTime(QDate(2004, 5, 6), QTime(7, 8, 9)));
  // Reading the input (analysis, FFmpeg) moves its access time, so only the write time is fixed.
  EXPECT_EQ(view.closeMain, 1);

  // With a failure there is no after-conversion action; an auto-closing run closes anyway.
  Add(Copy("empty.wma", "bad.wma"));
  view.closeMain = 0;
  Run();
  EXPECT_EQ(view.closeMain, 0);
  EXPECT_EQ(view.errorWindowShown, 1);
  ap.RunParams.bAutoClose = true;
  ap.RunParams.Silent = 2;
  // With bAutoClose and Silent 2 the run closes despite the failure and shows no further error
  // window.
  Run();
  EXPECT_EQ(view.closeMain, 1);
  EXPECT_EQ(view.errorWindowShown, 1);  // Silent 2: no error window
}

TEST_F(ConversionRun, EarlyExits) {
  Add(Copy("mono.wma", "a.wma"));
  ap.ffmpeg = tmp.path() + "/nothing";
  ap.ToolsDir = tmp.path() + "/none";
  // The lookup is replaced so no system ffmpeg is found either, and restored right after the run
  // so later code sees the real one.
  const TSystemToolLookup old = SetSystemToolLookup([](const QString&, bool) { return QString(); });
  TRunSummary s = Run();
  SetSystemToolLookup(old);
  EXPECT_TRUE(s.bEarlyExit);
  ASSERT_EQ(view.warnings.size(), 1);
  EXPECT_TRUE(view.warnings[0].startsWith("Could not find FFmpeg encoder!"));

  // A program that exists but cannot be started: the error reaches the caller after the clean-up.
  const QString notExecutable = tmp.path() + "/ffmpeg-no-x";
  ASSERT_TRUE(test::WriteFile(notExecutable, "#!/bin/sh\n"));
  ap.ffmpeg = notExecutable;
  TConversionRun run(list, controls, output, metadata, ap, view, log);
  run.bRepaintPauses = false;
  view.enableAll = 0;
  // The run must clear bConverting and call EnableAll once before the EOSError reaches the caller.
  EXPECT_THROW(run.actConvertExecute(), EOSError);
  EXPECT_FALSE(run.bConverting);
  EXPECT_EQ(view.enableAll, 1);

  // A working tool path is restored after the two checks above changed ap.
  InitAppParams(ap, tmp.path() + "/app");
  FindFFmpeg(ap);
  view.warnings.clear();
  // A sample rate that is not a number must stop the run before any job.
  controls.cbAudioSampling.Items[1] = "abc";
  controls.cbAudioSampling.ItemIndex = 1;
  s = Run();
  EXPECT_TRUE(s.bEarlyExit);
  EXPECT_TRUE(view.jobs.isEmpty());
  controls.cbAudioSampling.ItemIndex = 0;
  // With every row unchecked the run stops with zero jobs.
  list.UncheckAll();
  s = Run();
  EXPECT_TRUE(s.bEarlyExit);
  EXPECT_EQ(s.TotalJobs, 0);
}

}  // namespace
