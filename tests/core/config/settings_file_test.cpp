/*
 * Checks the main settings file. LoadSettingsFromIni fills a TAppParams and a TSettingsRecords
 * from the INI file named by IniName, clamping window bounds against a given screen size.
 * SaveSettingsToIni writes them back while keeping keys, comments, sections and line ends it does
 * not own. Smaller loaders and savers for the progress and file information windows are checked
 * too, along with CheckIniFile and the text converters for enumerated settings. Each test uses a
 * fresh temporary directory and a tool look-up that finds nothing.
 */
#include "config/settings_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "config/ini_file.h"
#include "test_util.h"

using namespace sonarvo;

namespace {

// The screen size passed to every load; the Left checks below measure against its width of 1920.
const QSize kScreen(1920, 1080);

class SettingsFile : public ::testing::Test {
 protected:
  // InitAppParams points IniName and the tool and style directories into the temporary directory.
  void SetUp() override {
    ASSERT_TRUE(FDir.isValid());
    InitAppParams(FAp, FDir.path());
    // Tool look-ups must not find the machine's own tools.
    FOldLookup = SetSystemToolLookup([](const QString&, bool) { return QString(); });
  }
  // Restores the look-up saved in SetUp, so later tests see the normal one.
  void TearDown() override { SetSystemToolLookup(FOldLookup); }

  void WriteIni(const QByteArray& text) { ASSERT_TRUE(test::WriteFile(FAp.IniName, text)); }
  QString IniText() { return QString::fromUtf8(test::ReadFile(FAp.IniName)); }

  // Three columns with positions equal to their indexes and a width of 50. colStatusInt gets Tag
  // 100 and is the column later shown never to reach the file.
  static TSettingsRecords Columns3() {
    TSettingsRecords s;
    for (const char* name : {"colNo", "colFileName", "colStatusInt"}) {
      TColumnInfo c;
      c.Name = QString::fromLatin1(name);
      c.Index = static_cast<int>(s.Columns.size());
      c.Position = c.Index;
      c.Width = 50;
      c.Tag = c.Name == QLatin1String("colStatusInt") ? 100 : 0;
      s.Columns << c;
    }
    return s;
  }

  QTemporaryDir FDir;
  TAppParams FAp;
  TSystemToolLookup FOldLookup;
};

TEST_F(SettingsFile, MissingFileLoadsNothingAndFirstSaveCreatesIt) {
  TSettingsRecords s;
  s.MainWindow.Left = 42;
  // With no file the load returns false and leaves the records untouched, and CheckIniFile returns
  // true.
  EXPECT_FALSE(LoadSettingsFromIni(FAp, s, kScreen));
  EXPECT_EQ(s.MainWindow.Left, 42);
  EXPECT_TRUE(CheckIniFile(FAp.IniName));
  EXPECT_TRUE(SaveSettingsToIni(FAp, s, true));
  EXPECT_TRUE(QFile::exists(FAp.IniName));
}

TEST_F(SettingsFile, RoundTripGivesTheSameRecords) {
  TSettingsRecords s = Columns3();
  // These aggregate initialisers fill fields in their declared order, so they must follow any
  // field added to or moved within these records.
  s.MainWindow = {false, 100, 50, 1200, 800, true, false, true, false, true, true, FDir.path(), false};
  s.Output = {kOutDirModeCustom, QStringLiteral("/music/out dir"), 2, true, 1, true};
  s.Metadata.cbTagSettings = kTagSettingsNone;
  s.Metadata.cbMP3TagsToWrite = 1;
  s.Metadata.cbAACTagsToWrite = 2;
  s.Metadata.chTagAutoNumbering = false;
  s.Metadata.chTagAddEncoderInfo = false;
  s.ListView = {33, QStringLiteral("DejaVu Sans"), 15, false, true, true, true, true};
  s.Columns[0].Position = 1;
  s.Columns[0].Width = 40;
  s.Columns[0].Visible = false;
  s.Columns[1].Position = 0;
  s.Columns[1].Width = 300;
  s.Progress = {false, 10, 20, 700, 180};
  FAp.LanguageIni = QStringLiteral("German.ini");
  FAp.FileAnalysis = faQuick;
  FAp.OpenFileAfterIconClick = false;
  FAp.DragAcceptDirectories = false;
  FAp.SplitChapters = false;
  FAp.StyleName = QStringLiteral("Carbon");
  QDir().mkpath(FDir.path() + "/mystyles");
  FAp.StylesDir = FDir.path() + "/mystyles";
  ASSERT_TRUE(SaveSettingsToIni(FAp, s, true));

  TAppParams ap;
  InitAppParams(ap, FDir.path());
  TSettingsRecords r = Columns3();
  ASSERT_TRUE(LoadSettingsFromIni(ap, r, kScreen));
  EXPECT_EQ(r.MainWindow.Left, 100);
  EXPECT_EQ(r.MainWindow.Top, 50);
  EXPECT_EQ(r.MainWindow.Width, 1200);
  EXPECT_EQ(r.MainWindow.Height, 800);
  EXPECT_FALSE(r.MainWindow.bMaximized);
  EXPECT_TRUE(r.MainWindow.bSettingsPanelHidden);
  EXPECT_FALSE(r.MainWindow.fpOutputExpanded);
  EXPECT_TRUE(r.MainWindow.fpProfileExpanded);
  EXPECT_FALSE(r.MainWindow.fpAudioExpanded);
  EXPECT_TRUE(r.MainWindow.fpAdditionalExpanded);
  EXPECT_TRUE(r.MainWindow.fpTagExpanded);
  EXPECT_EQ(r.MainWindow.LastDir, FDir.path());
  EXPECT_EQ(r.Output.cbOutDirMode, kOutDirModeCustom);
  EXPECT_EQ(r.Output.cbOutDir, "/music/out dir");
  EXPECT_EQ(r.Output.cbOutputExists, 2);
  EXPECT_TRUE(r.Output.chKeepDates);
  EXPECT_EQ(r.Output.cbAfterConversion, 1);
  EXPECT_TRUE(r.Output.chKeepFolderTree);
  // KeepFileDates in the parameters is set from the saved chKeepDates.
  EXPECT_TRUE(ap.KeepFileDates);
  EXPECT_EQ(r.Metadata.cbTagSettings, kTagSettingsNone);
  EXPECT_EQ(r.Metadata.cbMP3TagsToWrite, 1);
  EXPECT_EQ(r.Metadata.cbAACTagsToWrite, 2);
  EXPECT_FALSE(r.Metadata.chTagAutoNumbering);
  EXPECT_FALSE(r.Metadata.chTagAddEncoderInfo);
  EXPECT_EQ(r.ListView.RowHeight, 33);
  EXPECT_EQ(r.ListView.FontName, "DejaVu Sans");
  EXPECT_EQ(r.ListView.FontSize, 15);
  EXPECT_FALSE(r.ListView.bGridLines);
  EXPECT_TRUE(r.ListView.bRowIndicator);
  EXPECT_TRUE(r.ListView.bGridFooter);
  EXPECT_TRUE(r.ListView.bAllowRowMoving);
  EXPECT_TRUE(r.ListView.bAllowColumnMoving);
  EXPECT_EQ(r.Columns[0].Position, 1);
  EXPECT_EQ(r.Columns[0].Width, 40);
  EXPECT_FALSE(r.Columns[0].Visible);
  EXPECT_EQ(r.Columns[1].Width, 300);
  EXPECT_EQ(ap.LanguageIni, "German.ini");
  EXPECT_EQ(ap.FileAnalysis, faQuick);
  EXPECT_FALSE(ap.OpenFileAfterIconClick);
  EXPECT_FALSE(ap.DragAcceptDirectories);
  EXPECT_FALSE(ap.SplitChapters);
  EXPECT_EQ(ap.StyleName, "Carbon");
  EXPECT_EQ(ap.StylesDir, FDir.path() + "/mystyles");

  TProgressWindowSettings p;
  // Reads the progress window part back from the same file.
  LoadProgressWindowSettings(FAp.IniName, p);
  EXPECT_FALSE(p.chCloseAfterConversion);
  EXPECT_EQ(p.Width, 700);
  EXPECT_EQ(p.Height, 0);  // only Width and the check box are read back

  // Internal columns are never written.
  EXPECT_FALSE(IniText().contains("colStatusInt"));
}

TEST_F(SettingsFile, KeysAreWrittenInTheirFixedOrder) {
  TSettingsRecords s = Columns3();
  ASSERT_TRUE(SaveSettingsToIni(FAp, s, true));
  QStringList keys;
  // Collects every key name in file order. The second Left, Top, Width and Height belong to the
  // [PROGRESS] section written after the column keys.
  for (const QString& line : IniText().split('\n'))
    if (line.contains('=')) keys << line.left(line.indexOf('='));
  EXPECT_EQ(keys,
            (QStringList{"LanguageIni", "Maximized", "Left", "Top", "Width", "Height", "RightPanelCollapsed",
                         "cbOutputExists", "cbAfterConversion", "OutDirMode", "OutDir", "KeepFileDates", "KeepFolderTree", "GridLines",
                         "RowIndicator", "GridFooter", "RowHeight", "AllowRowMoving", "AllowColumnMoving",
                         "ListFontName", "ListFontSize", "FileAnalysis", "OpenFileAfterIconClick", "LastDir",
                         "DragAcceptDirectories", "StylesDir", "StyleName", "fpOutputExpanded", "fpProfileExpanded",
                         "fpAudioExpanded", "fpAdditionalExpanded", "fpTagExpanded", "TagSettings",
                         "TagAddEncoderInfo", "TagAutoNumbering", "MP3TagsToWrite", "AACTagsToWrite", "SplitChapters",
                         "ParallelJobs", "SplitLongFiles", "NotifyRunEnd", "colNo", "colFileName", "CloseAfterConversion", "Left", "Top", "Width", "Height"}));
  EXPECT_TRUE(IniText().contains("[PROGRESS]"));

  // Without a style catalogue the style name is left as the file has it.
  ASSERT_TRUE(test::WriteFile(FAp.IniName, "[MAIN]\nStyleName=Auric\n"));
  FAp.StyleName = "Windows";
  // With the last argument false, StyleName=Auric from the file survives even though the
  // parameters now name another style.
  ASSERT_TRUE(SaveSettingsToIni(FAp, s, false));
  EXPECT_TRUE(IniText().contains("StyleName=Auric"));
}

TEST_F(SettingsFile, HandAddedKeysAndCommentsSurviveASave) {
  // The file uses CRLF line ends, comments starting with ";" and "#", a key the program reads but
  // never writes, a tool path, an unknown key, and a section of its own.
  WriteIni(
      "; my own notes\r\n"
      "[MAIN]\r\n"
      "EscExit=1\r\n"
      "ffmpeg=/nowhere/ffmpeg\r\n"
      "# another comment\r\n"
      "Left=10\r\n"
      "UnknownKey=keep me\r\n"
      "\r\n"
      "[Custom]\r\n"
      "a=b\r\n");
  TSettingsRecords s;
  ASSERT_TRUE(LoadSettingsFromIni(FAp, s, kScreen));
  EXPECT_TRUE(s.MainWindow.bEscExit);
  s.MainWindow.Left = 77;
  ASSERT_TRUE(SaveSettingsToIni(FAp, s, true));
  const QString text = IniText();
  // Only Left changes; everything else, including the CRLF ends and the line order, comes back as
  // it was.
  EXPECT_TRUE(text.startsWith("; my own notes\r\n[MAIN]\r\nEscExit=1\r\nffmpeg=/nowhere/ffmpeg\r\n"
                              "# another comment\r\nLeft=77\r\nUnknownKey=keep me\r\n"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("[Custom]\r\na=b\r\n"));
  EXPECT_FALSE(text.contains("EscExit=0"));  // read-only keys are never written
}

TEST_F(SettingsFile, ValueEdgeCases) {
  WriteIni(
      "[MAIN]\n"
      "Top=-10\n"
      "RowHeight=8\n"
      "ListFontSize=40\n"
      "FileAnalysis=quick\n"
      "OutDirMode=mymusic \n"
      "cbOutputExists=7\n"
      "cbAfterConversion=2\n"
      "TagSettings= add\n"
      "MP3TagsToWrite=id3v1\n"
      "AACTagsToWrite=ape+id3\n"
      "ListFontName=  Noto Sans  \n"
      "colNo=5,abc,1\n"
      "colFileName= 3 , 120 , 0 \n"
      "Width=100\n"
      "Height=-5\n"
      "[PROGRESS]\n"
      "Width=20\n");
  TSettingsRecords s = Columns3();
  s.ListView.bGridLines = false;  // a missing "GridLines" shows grid lines whatever the current state
  ASSERT_TRUE(LoadSettingsFromIni(FAp, s, kScreen));
  // Top -10 is raised to 0, row height 8 is raised to the minimum 12, and font size 40 is cut to
  // the maximum 20.
  EXPECT_EQ(s.MainWindow.Top, 0);
  EXPECT_EQ(s.ListView.RowHeight, 12);
  EXPECT_EQ(s.ListView.FontSize, 20);
  // Header height is pinned at 34 for a font size of 20 and at 22 for 13.
  EXPECT_EQ(HeaderHeightForFontSize(s.ListView.FontSize), 34);
  EXPECT_EQ(HeaderHeightForFontSize(13), 22);
  EXPECT_EQ(FAp.FileAnalysis, faQuick);
  // Texts are trimmed and compared without regard to case, so "mymusic " selects mode 2, " add"
  // selects the add setting, and "id3v1" selects item 2.
  EXPECT_EQ(s.Output.cbOutDirMode, 2);
  EXPECT_EQ(s.Output.cbOutputExists, -1);  // outside the list: no selection
  EXPECT_EQ(s.Output.cbAfterConversion, 2);
  EXPECT_EQ(s.Metadata.cbTagSettings, kTagSettingsAdd);
  EXPECT_EQ(s.Metadata.cbMP3TagsToWrite, 2);
  EXPECT_EQ(s.Metadata.cbAACTagsToWrite, 2);
  EXPECT_EQ(s.ListView.FontName, "Noto Sans");
  EXPECT_TRUE(s.ListView.bGridLines);
  // "5,abc,1" is rejected as a whole, so the column keeps its layout. "3 , 120 , 0" is read
  // despite its blanks as position 3, width 120, hidden.
  EXPECT_EQ(s.Columns[0].Position, 0);  // rejected text: layout kept
  EXPECT_EQ(s.Columns[1].Position, 3);
  EXPECT_EQ(s.Columns[1].Width, 120);
  EXPECT_FALSE(s.Columns[1].Visible);
  // Width 100 and Height -5 are raised to the main window's minimum size, and the progress
  // window's width of 20 is raised to its minimum as well.
  EXPECT_EQ(s.MainWindow.Width, kMainWindowMinWidth);
  EXPECT_EQ(s.MainWindow.Height, kMainWindowMinHeight);
  TProgressWindowSettings p;
  LoadProgressWindowSettings(FAp.IniName, p);
  EXPECT_EQ(p.Width, kProgressWindowMinWidth);
}

TEST_F(SettingsFile, ParallelJobsIsAutoOrOneToSixteen) {
  const struct {
    const char* line;
    int expected;
  } cases[] = {{"", 0},  // missing: Auto
               {"ParallelJobs=4\n", 4},    {"ParallelJobs=0\n", 0},  {"ParallelJobs=16\n", 16},
               {"ParallelJobs=40\n", 16},  {"ParallelJobs=-3\n", 0}, {"ParallelJobs=abc\n", 0},
               {"paralleljobs=0x3\n", 3}};
  for (const auto& c : cases) {
    WriteIni(QByteArray("[MAIN]\n") + c.line);
    TAppParams ap;
    InitAppParams(ap, FDir.path());
    TSettingsRecords s;
    ASSERT_TRUE(LoadSettingsFromIni(ap, s, kScreen));
    EXPECT_EQ(ap.ParallelJobs, c.expected) << c.line;
  }
  // Saves 3 and reads it back through a freshly initialised parameter set.
  FAp.ParallelJobs = 3;
  ASSERT_TRUE(SaveSettingsToIni(FAp, Columns3(), true));
  TAppParams ap;
  InitAppParams(ap, FDir.path());
  TSettingsRecords s;
  ASSERT_TRUE(LoadSettingsFromIni(ap, s, kScreen));
  EXPECT_EQ(ap.ParallelJobs, 3);
}

TEST_F(SettingsFile, SplitLongFilesIsOnUnlessSwitchedOff) {
  const struct {
    const char* line;
    bool expected;
  } cases[] = {{"", true}, {"SplitLongFiles=0\n", false}, {"SplitLongFiles=1\n", true}};
  for (const auto& c : cases) {
    WriteIni(QByteArray("[MAIN]\n") + c.line);
    TAppParams ap;
    InitAppParams(ap, FDir.path());
    TSettingsRecords s;
    ASSERT_TRUE(LoadSettingsFromIni(ap, s, kScreen));
    EXPECT_EQ(ap.SplitLongFiles, c.expected) << c.line;
  }
  FAp.SplitLongFiles = false;
  ASSERT_TRUE(SaveSettingsToIni(FAp, Columns3(), true));
  TAppParams ap;
  InitAppParams(ap, FDir.path());
  TSettingsRecords s;
  ASSERT_TRUE(LoadSettingsFromIni(ap, s, kScreen));
  EXPECT_FALSE(ap.SplitLongFiles);
}

TEST_F(SettingsFile, LeftIsResetOnlyBeyondOneScreenWidth) {
  const struct {
    const char* left;
    int expected;
  } cases[] = {{"5000", 0}, {"-1500", -1500}, {"-2500", 0}, {"1920", 1920}, {"-1920", -1920}, {"1921", 0}};
  for (const auto& c : cases) {
    WriteIni(QByteArray("[MAIN]\nLeft=") + c.left + "\n");
    TSettingsRecords s;
    s.MainWindow.Left = 123;
    ASSERT_TRUE(LoadSettingsFromIni(FAp, s, kScreen));
    EXPECT_EQ(s.MainWindow.Left, c.expected) << c.left;
  }
}

TEST_F(SettingsFile, EnumeratedTextsBothWays) {
  // Every output directory mode survives the trip to text and back. An index past the range writes
  // "THESAME", and an unknown text reads as 0.
  for (int i = 0; i < kOutDirModeCount; ++i) EXPECT_EQ(OutDirModeFromText(OutDirModeToText(i)), i);
  EXPECT_EQ(OutDirModeToText(9), "THESAME");
  EXPECT_EQ(OutDirModeFromText("elsewhere"), 0);
  // "partial" maps to full analysis, and case is ignored in these texts.
  EXPECT_EQ(FileAnalysisFromText("partial"), faFull);
  EXPECT_EQ(FileAnalysisFromText("NONE"), faNone);
  for (TFileAnalysis fa : {faNone, faQuick, faFull}) EXPECT_EQ(FileAnalysisFromText(FileAnalysisToText(fa)), fa);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(TagSettingsFromText(TagSettingsToText(i)), i);
    EXPECT_EQ(MP3TagsToWriteFromText(MP3TagsToWriteToText(i)), i);
    EXPECT_EQ(AACTagsToWriteFromText(AACTagsToWriteToText(i)), i);
  }
  EXPECT_EQ(MP3TagsToWriteToText(0), "ID3v1+ID3v2");
  EXPECT_EQ(AACTagsToWriteToText(2), "APE+ID3");
  // Out-of-range tag indexes still produce a text: -1 gives "APE+ID3" for AAC and "Copy" for tag
  // settings.
  EXPECT_EQ(AACTagsToWriteToText(-1), "APE+ID3");
  EXPECT_EQ(TagSettingsToText(-1), "Copy");
  EXPECT_EQ(FileInfoTabFromText("FFPROBE"), fitFFprobe);
  // An unknown tab name falls back to the basic tab.
  EXPECT_EQ(FileInfoTabFromText("unknown"), fitBasic);
}

TEST_F(SettingsFile, MaximizedWindowKeepsTheEarlierNormalBounds) {
  TSettingsRecords s;
  s.MainWindow.Left = 30;
  s.MainWindow.Top = 40;
  s.MainWindow.Width = 900;
  s.MainWindow.Height = 600;
  // The first save stores normal bounds; the second is made while maximized, with bounds covering
  // the screen.
  ASSERT_TRUE(SaveSettingsToIni(FAp, s, true));
  s.MainWindow.bMaximized = true;
  s.MainWindow.Left = s.MainWindow.Top = 0;
  s.MainWindow.Width = 1920;
  s.MainWindow.Height = 1080;
  ASSERT_TRUE(SaveSettingsToIni(FAp, s, true));
  QString text = IniText();
  // Clearing the maximized flag in the file exposes the stored bounds. They must still be the
  // earlier normal ones, so saving while maximized does not overwrite them.
  text.replace("Maximized=1", "Maximized=0");
  WriteIni(text.toUtf8());

  TSettingsRecords r;
  ASSERT_TRUE(LoadSettingsFromIni(FAp, r, kScreen));
  EXPECT_FALSE(r.MainWindow.bMaximized);
  EXPECT_EQ(r.MainWindow.Left, 30);
  EXPECT_EQ(r.MainWindow.Top, 40);
  EXPECT_EQ(r.MainWindow.Width, 900);
  EXPECT_EQ(r.MainWindow.Height, 600);
}

TEST_F(SettingsFile, ToolPathsFallBackToTheStandardLayoutAndStayInTheFile) {
  // Places a working ffmpeg at the standard location below the tools directory set up by
  // InitAppParams.
  const QString standard = FAp.ToolsDir + "/FFmpeg64/ffmpeg";
  ASSERT_TRUE(test::WriteExecutable(standard));
  const QString otherTools = FDir.path() + "/othertools";
  QDir().mkpath(otherTools);
  // The file names an ffmpeg that does not exist, a different tools directory written with a
  // trailing "/.", and a styles directory that does not exist.
  WriteIni(QByteArray("[MAIN]\nffmpeg=/no/such/ffmpeg\nToolsDir=") + otherTools.toUtf8() +
           "/.\nAcceptAllMediaFiles=1\nStylesDir=/no/such/dir\n");
  const QString stylesBefore = FAp.StylesDir;
  TSettingsRecords s;
  ASSERT_TRUE(LoadSettingsFromIni(FAp, s, kScreen));
  // The missing ffmpeg path falls back to the standard location under the old tools directory,
  // because the file's ToolsDir is applied only after the tools are located. That directory is
  // also taken without its trailing "/.".
  EXPECT_EQ(FAp.ffmpeg, standard);
  // The tools directory from the file is taken after the tools were located.
  EXPECT_EQ(FAp.ToolsDir, otherTools);
  EXPECT_TRUE(FAp.AcceptAllMediaFiles);
  EXPECT_EQ(FAp.StylesDir, stylesBefore);  // not an existing directory
  ASSERT_TRUE(SaveSettingsToIni(FAp, s, true));
  // The saved file still holds the path as the user wrote it, not the one that was located.
  EXPECT_TRUE(IniText().contains("ffmpeg=/no/such/ffmpeg\n"));
}

TEST_F(SettingsFile, CheckIniFileFollowsLeft) {
  EXPECT_TRUE(CheckIniFile(FAp.IniName));
  // CheckIniFile returns false only for a readable Left of 0; a missing key or an unreadable value
  // gives true.
  for (const auto& [text, expected] : {std::pair{"[MAIN]\nLeft=0\n", false}, {"[MAIN]\nLeft=250\n", true},
                                       {"[MAIN]\nLeft=x\n", true}, {"[MAIN]\n", true}}) {
    WriteIni(text);
    EXPECT_EQ(CheckIniFile(FAp.IniName), expected) << text;
  }
}

TEST_F(SettingsFile, FileInfoSectionIsRewrittenAsUtf8AndStillReadable) {
  // A settings file in UTF-16 with a byte-order mark, as an editor may save it.
  const QString original = QStringLiteral("[MAIN]\r\nOutDir=/m\u00fcsic\r\nLeft=5\r\n");
  QStringEncoder enc(QStringConverter::Utf16LE);
  // Writes a UTF-16 little-endian byte-order mark followed by the encoded text.
  WriteIni(QByteArray("\xFF\xFE") + QByteArray(enc.encode(original)));

  TFileInfoWindowSettings fi;
  fi.Width = 640;
  fi.Height = 480;
  // The file information loader finds nothing it can use in this UTF-16 file, so the width stays
  // 640 and the tab falls back to basic.
  LoadFileInfoWindowSettings(FAp.IniName, fi);
  EXPECT_EQ(fi.Width, 640);
  EXPECT_EQ(fi.ActiveTab, fitBasic);

  fi.Width = 800;
  fi.ActiveTab = fitMediaInfo;
  // Saving rewrites the whole file as UTF-8 without the byte-order mark. The main settings stay
  // readable, including the non-ASCII letter in OutDir.
  ASSERT_TRUE(SaveFileInfoWindowSettings(FAp.IniName, fi));
  const QByteArray bytes = test::ReadFile(FAp.IniName);
  EXPECT_FALSE(bytes.startsWith("\xFF\xFE"));
  EXPECT_TRUE(QString::fromUtf8(bytes).contains("ActiveTab=MediaInfo"));

  TSettingsRecords s;
  ASSERT_TRUE(LoadSettingsFromIni(FAp, s, kScreen));
  EXPECT_EQ(s.Output.cbOutDir, QStringLiteral("/m\u00fcsic"));
  EXPECT_EQ(s.MainWindow.Left, 5);
  TFileInfoWindowSettings back;
  LoadFileInfoWindowSettings(FAp.IniName, back);
  EXPECT_EQ(back.Width, 800);
  // Height keeps the 480 it had before the save.
  EXPECT_EQ(back.Height, 480);
  EXPECT_EQ(back.ActiveTab, fitMediaInfo);
}

TEST_F(SettingsFile, BrokenFilesGiveQuietDefaults) {
  QByteArray binary(64 * 1024, '\0');
  // The random bytes differ from run to run, so this case can only check the invariants below, not
  // exact values.
  for (char& c : binary) c = static_cast<char>(QRandomGenerator::global()->bounded(256));
  QByteArray huge = "[MAIN]\n";
  // About 200000 unknown keys of roughly 30 bytes each, followed by one real key that must still
  // be found.
  for (int i = 0; i < 200000; ++i) huge += "junk" + QByteArray::number(i) + "=" + QByteArray(20, 'x') + "\n";
  huge += "RowHeight=30\n";
  const QByteArray cases[] = {
      "[MAIN]\nLeft=12",             // no final line end
      "[MAI",                        // cut inside a header
      "[MAIN]\nRowHeight=2",         // cut inside a number: still a number
      "[MAIN]\nOutDirMode=CUS",      // cut inside a text
      QByteArray("\xEF\xBB\xBF"),    // nothing but a byte-order mark
      QByteArray("\xFF\xFE[\0M\0", 6),  // UTF-16 cut in the middle
      binary,
      huge,
  };
  for (const QByteArray& bytes : cases) {
    WriteIni(bytes);
    TSettingsRecords s;
    s.ListView.RowHeight = 20;
    s.ListView.FontSize = 9;
    // The load may report failure here. What must hold is that row height and output directory
    // mode stay within range, that the records save, and that a second load gives the same row
    // height.
    LoadSettingsFromIni(FAp, s, kScreen);
    EXPECT_GE(s.ListView.RowHeight, kRowHeightMin);
    EXPECT_LE(s.ListView.RowHeight, kRowHeightMax);
    EXPECT_GE(s.Output.cbOutDirMode, 0);
    EXPECT_LE(s.Output.cbOutDirMode, kOutDirModeCustom);
    EXPECT_TRUE(SaveSettingsToIni(FAp, s, true));
    TSettingsRecords again;
    EXPECT_TRUE(LoadSettingsFromIni(FAp, again, kScreen));
    EXPECT_EQ(again.ListView.RowHeight, s.ListView.RowHeight);
  }
  WriteIni(huge);
  TSettingsRecords s;
  LoadSettingsFromIni(FAp, s, kScreen);
  EXPECT_EQ(s.ListView.RowHeight, 30);
  ASSERT_TRUE(SaveSettingsToIni(FAp, s, true));
  // The last unknown key is still present after the save, so none of the hand-added lines were
  // lost.
  EXPECT_TRUE(IniText().contains("junk199999="));
}

TEST_F(SettingsFile, FailedSaveLeavesTheOldFileAndReportsIt) {
  TSettingsRecords s;
  // A parent that is a regular file defeats every user, root included.
  ASSERT_TRUE(test::WriteFile(FDir.path() + "/plain", "x"));
  TAppParams blocked = FAp;
  blocked.IniName = FDir.path() + "/plain/Sonarvo.ini";
  // The path lies below a regular file, so neither save can create its file.
  EXPECT_FALSE(SaveSettingsToIni(blocked, s, true));
  EXPECT_FALSE(SaveFileInfoWindowSettings(blocked.IniName, TFileInfoWindowSettings{}));

  WriteIni("[MAIN]\nLeft=1\n");
  // Only the directory is made read and execute only; the file itself stays writable. A save that
  // still fails therefore depends on creating a new entry in the directory, and it must leave the
  // old text in place.
  QFile::setPermissions(FDir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  s.MainWindow.Left = 99;
  const bool saved = SaveSettingsToIni(FAp, s, true);
  // Permissions are restored before the skip or the check, so the temporary directory can still be
  // removed.
  QFile::setPermissions(FDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // Where directory permissions do not bind the process the save succeeds, and the case is
  // skipped.
  if (saved) GTEST_SKIP() << "running with rights that ignore directory permissions";
  EXPECT_EQ(IniText(), "[MAIN]\nLeft=1\n");
}

}  // namespace
