/*
 * Each QString field of the per-module records inside TAppStrings is listed in the AppStringKeys
 * table with its record, field, section and key names, a translatable flag, and an Of accessor
 * that reaches the field. The tests first prove the table covers every field exactly once, using
 * size arithmetic and marker writes. They then check the built-in English texts and the
 * case-insensitive key lookup with its renamed keys. After that they load language files, which
 * overlay only the keys present until SetEN restores English, across several encodings and damaged
 * input, and round-trip the file writer LanguageFileText.
 */
#include "ui/app_strings.h"

#include <gtest/gtest.h>

#include "test_util.h"

#include <QSet>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "config/app_params.h"
#include "test_util.h"

using namespace sonarvo;

namespace {

// qstrcmp gives 0 on a match, and the resulting bool adds 1, so the loop counts the table entries
// that belong to that record.
int KeysOfRecord(const char* record) {
  int n = 0;
  for (const TAppStringKey& k : AppStringKeys()) n += qstrcmp(k.Record, record) == 0;
  return n;
}

// Every test gets a fresh temporary directory and a default, all-English TAppStrings.
class LangFileTest : public ::testing::Test {
 protected:
  // A failed write is recorded without stopping the test, and the path is returned anyway.
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir.path() + QLatin1Char('/') + name;
    EXPECT_TRUE(test::WriteFile(path, bytes));
    return path;
  }
  QTemporaryDir dir;
  TAppStrings s;
};

}  // namespace

// Every field of every record is in the table exactly once: a field added to a record but not
// to the table would never be set or translated.
TEST(AppStringKeys, CoverEveryFieldOnce) {
  const struct {
    const char* record;
    size_t size;
  } records[] = {
      {"Main", sizeof(TMainModuleStrings)},         {"Errors", sizeof(TErrorsModuleStrings)},
      {"FileInfo", sizeof(TFileInfoModuleStrings)}, {"Options", sizeof(TOptionsModuleStrings)},
      {"Progress", sizeof(TProgressModuleStrings)}, {"About", sizeof(TAboutModuleStrings)},
      {"ToolsInfo", sizeof(TToolsInfoModuleStrings)}, {"DirectoryList", sizeof(TDirectoryListModuleStrings)},
      {"CheckUpdate", sizeof(TCheckUpdateModuleStrings)},
  };
  size_t total = 0;
  for (const auto& r : records) {
    // This relies on each record holding only QString fields. A record of 3 fields is 3 *
    // sizeof(QString) bytes and needs exactly 3 table entries.
    EXPECT_EQ(static_cast<size_t>(KeysOfRecord(r.record)), r.size / sizeof(QString)) << r.record;
    total += r.size / sizeof(QString);
  }
  EXPECT_EQ(AppStringKeys().size(), total);
  // TAppStrings may hold nothing but the records, with no extra members and no padding.
  EXPECT_EQ(sizeof(TAppStrings), total * sizeof(QString));

  // Distinct fields: a marker written through each entry is still there at the end.
  TAppStrings s;
  int i = 0;
  // If two entries reached the same field, the later write would overwrite the earlier one, and
  // the check that follows would fail for the earlier entry.
  for (const TAppStringKey& k : AppStringKeys()) k.Of(s) = QString::number(i++);
  i = 0;
  // std::as_const selects the const overload of Of, so the read path is checked as well as the
  // write path.
  for (const TAppStringKey& k : AppStringKeys()) EXPECT_EQ(k.Of(std::as_const(s)), QString::number(i++)) << k.Field;

  // Distinct keys per section.
  QSet<QString> keys;
  for (const TAppStringKey& k : AppStringKeys()) {
    // Lowercasing makes keys that differ only in case count as duplicates, which matches the
    // case-insensitive lookup.
    const QString id = QString::fromLatin1(k.Section).toLower() + QLatin1Char('/') + QString::fromLatin1(k.Key).toLower();
    EXPECT_FALSE(keys.contains(id)) << qPrintable(id);
    keys.insert(id);
  }
  // The sections come in this order, with the first written in capitals and About ahead of
  // Progress, unlike the order of the records above.
  EXPECT_EQ(AppStringSections(), QStringList({"MAIN", "Errors", "FileInfo", "Options", "About", "Progress",
                                              "ToolsInfo", "DirectoryList", "CheckUpdate"}));
}

// In the expected texts "\\n" is a literal backslash and n. It becomes a line break only when the
// message is formatted.
TEST(AppStrings, EnglishTextsAndKeyExceptions) {
  const TAppStrings s;
  EXPECT_EQ(s.Main.actExit, "Exit");
  EXPECT_EQ(s.Main.UAuto, "AUTO");
  EXPECT_EQ(s.Main.CantCreateDirectory, "Couldn't create directory \"%s\"!");
  EXPECT_EQ(s.Main.actExploreDirectory, "Open directory \"%s\"");
  EXPECT_EQ(s.Main.AudioBitrateMustBeInteger, "Audio bitrate: %s\\nBitrate must be an integer value!");
  EXPECT_EQ(s.Main.FFmpegNotExists, DefaultFFmpegNotExistsText());
  EXPECT_EQ(s.Main.chKeepDates, "Keep the dates of the original files");
  EXPECT_EQ(s.Main.btnTagFileName, "<-FN");
  EXPECT_EQ(s.FileInfo.Report_Info, "%s - File information report");
  EXPECT_EQ(s.Progress.Caption, "Conversion");
  EXPECT_EQ(s.Errors.Caption, "Errors");
  EXPECT_EQ(s.CheckUpdate.CannotCheck, "Unable to retrieve version information.\\nPlease try again in a few minutes.");
  // The texts that name Windows things read as on this platform.
  EXPECT_EQ(s.Main.actSaveBAT, "Save shell script...");
  EXPECT_EQ(s.Main.dlgSaveBAT_Filter, "Shell scripts (*.SH)");
  EXPECT_EQ(s.Main.cbAfterConversion_CloseWindows, "Shut down the computer");
  EXPECT_EQ(s.Main.dlgOpen_Filter1, "Windows Media files (WMA, WMV, ASF)");

  // Lookup ignores case in both section and key. The field chKeepDates is read from the key
  // CHKEEPFILEDATES, while the key KeepFileDates belongs to the field KeepDates, so a key spelled
  // like the field name matches nothing.
  const TAppStringKey* k = FindAppStringKey("main", "CHKEEPFILEDATES");
  ASSERT_TRUE(k);
  EXPECT_STREQ(k->Field, "chKeepDates");
  ASSERT_TRUE(FindAppStringKey("MAIN", "KeepFileDates"));
  EXPECT_STREQ(FindAppStringKey("MAIN", "KeepFileDates")->Field, "KeepDates");
  EXPECT_FALSE(FindAppStringKey("MAIN", "chKeepDates"));
  // A key name is only found in its own section.
  EXPECT_FALSE(FindAppStringKey("Errors", "actExit"));

  QStringList englishOnly;
  for (const TAppStringKey& key : AppStringKeys())
    if (!key.bTranslatable) englishOnly << QString::fromLatin1(key.Record) + QLatin1Char('.') + QLatin1String(key.Field);
  // Exactly these three fields, in table order, are English-only.
  EXPECT_EQ(englishOnly, QStringList({"Main.UAuto", "ToolsInfo.actClose", "CheckUpdate.actClose"}));
}

TEST_F(LangFileTest, OneKeyChangesOneStringTheRestStaysEnglish) {
  // The lowercase section and uppercase key both still match.
  s.LoadFromFile(Write("Only.ini", "[main]\nACTEXIT=Beenden\n"));
  TAppStrings expected;
  expected.Main.actExit = QStringLiteral("Beenden");
  // Every field is compared, so a stray write to any field other than actExit would show up.
  for (const TAppStringKey& k : AppStringKeys()) EXPECT_EQ(k.Of(std::as_const(s)), k.Of(std::as_const(expected))) << k.Key;
}

TEST_F(LangFileTest, KeysReadWithExceptionsEmptyValuesAndEnglishOnlyFields) {
  s.LoadFromFile(Write("x.ini",
                       "[INFO]\nLangName_InEnglish=X\n"
                       "[MAIN]\nchKeepFileDates=Daten behalten\nKeepFileDates=Hinweis\nchKeepDates=wrong key\n"
                       "UAuto=never\nAuto=\nAudioBitrateMustBeInteger=Bitrate: %s\\nGanzzahl!\n"
                       "[ToolsInfo]\nactClose=never\nCaption=Werkzeuge\n"
                       "[CheckUpdate]\nactClose=never\nCaption=Aktualisierung\n"
                       "[Errors]\nactClose=Schliessen\n"
                       "[FileInfo]\nactClose=Zu\n"));
  EXPECT_EQ(s.Main.chKeepDates, "Daten behalten");
  EXPECT_EQ(s.Main.KeepDates, "Hinweis");
  // A non-translatable field keeps its English text even when the file sets it.
  EXPECT_EQ(s.Main.UAuto, "AUTO");
  // A key that is present with an empty value does replace the English text.
  EXPECT_EQ(s.Main.Auto, "");  // present and empty: empty
  EXPECT_EQ(s.Main.AudioBitrateMustBeInteger, "Bitrate: %s\\nGanzzahl!");  // taken literally
  EXPECT_EQ(s.ToolsInfo.actClose, "Close");
  EXPECT_EQ(s.ToolsInfo.Caption, "Werkzeuge");
  EXPECT_EQ(s.CheckUpdate.actClose, "Close");
  EXPECT_EQ(s.CheckUpdate.Caption, "Aktualisierung");
  EXPECT_EQ(s.Errors.actClose, "Schliessen");
  EXPECT_EQ(s.FileInfo.actClose, "Zu");
  // MAIN/Close is a separate string from actClose in the other sections and is not touched by
  // them.
  EXPECT_EQ(s.Main.Close, "Close");  // same key name in another section is another string
}

// Loading does not reset: keys a second file lacks keep the first file's text until SetEN.
TEST_F(LangFileTest, SetENBeforeEachLoadFallsBackToEnglishKeyByKey) {
  const QString de = Write("German.ini", "[MAIN]\nactExit=Beenden\nactAbout=Info...\n[Errors]\nCaption=Fehler\n");
  const QString half = Write("Half.ini", "[MAIN]\nactAbout=Om...\n");
  s.LoadFromFile(de);
  // The second file only sets actAbout, so the German actExit from the first load survives.
  s.LoadFromFile(half);
  EXPECT_EQ(s.Main.actExit, "Beenden");
  // SetEN puts every field back to English, so the next load falls back key by key.
  s.SetEN();
  s.LoadFromFile(half);
  EXPECT_EQ(s.Main.actExit, "Exit");
  EXPECT_EQ(s.Errors.Caption, "Errors");
  EXPECT_EQ(s.Main.actAbout, "Om...");
}

TEST_F(LangFileTest, Utf16AndUtf8ByteOrderMarksAndLineEnds) {
  const QString text = QStringLiteral("[MAIN]\r\nactExit=Zakończ ąęł\r\n[Errors]\r\nCaption=Błędy\r\n");
  QStringEncoder le(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
  QStringEncoder be(QStringEncoder::Utf16BE, QStringEncoder::Flag::WriteBom);
  // The same text is tried as UTF-16 LE and BE with a BOM, UTF-8 with a BOM, and UTF-8 without
  // one, all with CRLF line ends.
  const QByteArray files[] = {le.encode(text), be.encode(text), "\xEF\xBB\xBF" + text.toUtf8(), text.toUtf8()};
  for (const QByteArray& bytes : files) {
    TAppStrings t;
    t.LoadFromFile(Write("pl.ini", bytes));
    // The first four bytes, in hex, identify which encoding failed.
    EXPECT_EQ(t.Main.actExit, QStringLiteral("Zakończ ąęł")) << bytes.left(4).toHex().constData();
    EXPECT_EQ(t.Errors.Caption, QStringLiteral("Błędy"));
  }
}

TEST_F(LangFileTest, BadFilesLeaveQuietDefaults) {
  const TAppStrings english;
  // Compares every field to English except MAIN/actExit; an entry is skipped only when both its
  // key and its section match.
  auto expectEnglishExceptExit = [&](const TAppStrings& t, const char* what) {
    for (const TAppStringKey& k : AppStringKeys()) {
      if (qstrcmp(k.Key, "actExit") != 0 || qstrcmp(k.Section, "MAIN") != 0) {
        EXPECT_EQ(k.Of(t), k.Of(english)) << what << " " << k.Key;
      }
    }
  };
  // Missing file, a directory, the empty name.
  s.LoadFromFile(dir.path() + "/missing.ini");
  // A directory and then the empty name are loaded. Like the missing file, neither changes any
  // string.
  s.LoadFromFile(dir.path());
  s.LoadFromFile(QString());
  expectEnglishExceptExit(s, "missing");
  EXPECT_EQ(s.Main.actExit, "Exit");

  // Truncated in the middle of a key and of a section header.
  TAppStrings t1;
  // A trailing "actAbo" with no "=" is ignored; the complete line before it still loads.
  t1.LoadFromFile(Write("trunc.ini", "[MAIN]\nactExit=Beenden\nactAbo"));
  expectEnglishExceptExit(t1, "truncated");
  EXPECT_EQ(t1.Main.actExit, "Beenden");
  TAppStrings t2;
  t2.LoadFromFile(Write("trunc2.ini", "[MAIN]\nactExit=Beenden\n[Err"));
  EXPECT_EQ(t2.Main.actExit, "Beenden");
  expectEnglishExceptExit(t2, "truncated header");

  // Binary garbage with NUL bytes and invalid UTF-8 around one valid line.
  QByteArray bin;
  // More than 70000 bytes of low bytes of i*7919 make garbage that holds NUL bytes and invalid
  // UTF-8.
  for (int i = 0; i < 70000; ++i) bin += static_cast<char>((i * 7919) & 0xFF);
  TAppStrings t3;
  // The valid line between two garbage blocks is still found.
  t3.LoadFromFile(Write("bin.ini", bin + "\n[MAIN]\nactExit=Bin\n" + bin));
  EXPECT_EQ(t3.Main.actExit, "Bin");
  TAppStrings t4;
  t4.LoadFromFile(Write("bin2.ini", bin));
  expectEnglishExceptExit(t4, "binary");
  EXPECT_EQ(t4.Main.actExit, "Exit");

  // A half UTF-16 BOM file cut at an odd byte.
  QStringEncoder le(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
  QByteArray utf16 = le.encode(QStringLiteral("[MAIN]\nactExit=Koniec\n"));
  // Dropping the last byte leaves an odd length that is not whole UTF-16. Only the fields other
  // than actExit are required to stay English.
  utf16.chop(1);
  TAppStrings t5;
  t5.LoadFromFile(Write("odd.ini", utf16));
  expectEnglishExceptExit(t5, "odd utf16");

  // One huge line within the size limit is read; a file past the limit is not read at all.
  TAppStrings t6;
  // A 1 MiB value must be read in full, not cut short.
  const QByteArray longValue(1024 * 1024, 'x');
  t6.LoadFromFile(Write("long.ini", "[MAIN]\nactExit=" + longValue + "\n"));
  EXPECT_EQ(t6.Main.actExit.size(), longValue.size());
  TAppStrings t7;
  // MAX_LANG_FILE_SIZE filler bytes on top of the header push the file past the limit, so nothing
  // is read and actExit stays "Exit".
  t7.LoadFromFile(Write("huge.ini", "[MAIN]\nactExit=Huge\n" + QByteArray(MAX_LANG_FILE_SIZE, ';')));
  EXPECT_EQ(t7.Main.actExit, "Exit");
}

TEST(LanguageFileText, RoundTripsEveryTranslatableString) {
  TAppStrings a;
  int i = 0;
  // Each value carries a "%s" and a literal backslash-n, so the writer must keep both unchanged.
  for (const TAppStringKey& k : AppStringKeys()) k.Of(a) = QStringLiteral("v%1 %s\\n").arg(i++);
  // A real line break is written as the two characters, so it reads back as "\\n" rather than as a
  // break.
  a.Main.Yes = QStringLiteral("two\nlines");  // a real line break is written as the two characters
  QTemporaryDir dir;
  const QString path = dir.path() + "/rt.ini";
  ASSERT_TRUE(test::WriteFile(path, LanguageFileText(a, "Test", "Tst").toUtf8()));
  TAppStrings b;
  b.LoadFromFile(path);
  for (const TAppStringKey& k : AppStringKeys()) {
    // English-only fields do not come back from the file; they hold their English text.
    if (!k.bTranslatable) {
      EXPECT_EQ(k.Of(std::as_const(b)), k.EnglishText()) << k.Key;
    } else if (k.Ref != FindAppStringKey("MAIN", "Yes")->Ref) {
      EXPECT_EQ(k.Of(std::as_const(b)), k.Of(std::as_const(a))) << k.Key;
    }
  }
  EXPECT_EQ(b.Main.Yes, "two\\nlines");
}
