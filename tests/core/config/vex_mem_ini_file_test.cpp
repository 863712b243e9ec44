/*
 * These tests cover TVexMemIniFile: reading and writing keys in sections held in memory, with a
 * current section for the short forms and case-blind section and key names. The file on disk
 * changes only through UpdateFile or, when the third constructor argument is true, on destruction.
 * The text encoding comes from a byte-order mark when there is one, otherwise from the encoding
 * passed in, and it can be changed before writing.
 */
#include "config/vex_mem_ini_file.h"

#include <gtest/gtest.h>

#include <QStringEncoder>
#include <QTemporaryDir>

#include "test_util.h"

using namespace sonarvo;

namespace {

// Each test gets a new temporary directory, removed afterwards, and a path s.ini inside it that
// does not exist yet.
class VexMemIniFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // An ASSERT in SetUp ends the test before it uses a directory that could not be made.
    ASSERT_TRUE(FDir.isValid());
    FFile = FDir.path() + "/s.ini";
  }
  QTemporaryDir FDir;
  QString FFile;
};

TEST_F(VexMemIniFile, CurrentSectionAndShortForms) {
  // The value "  padded  " reads back as "padded", so values are trimmed. N=0x10 reads back as 16,
  // so hexadecimal integers are accepted.
  ASSERT_TRUE(test::WriteFile(FFile, "[MAIN]\nName=  padded  \nN=0x10\n[Other]\nN=7\n"));
  TVexMemIniFile ini(FFile);
  EXPECT_EQ(ini.CurrentSection(), "MAIN");
  ini.SetCurrentSection("   ");
  EXPECT_EQ(ini.CurrentSection(), "MAIN");  // blank: the main section
  // The lowercase key finds "Name": key lookup ignores case, and the two-argument forms use the
  // current section.
  EXPECT_EQ(ini.ReadString("name", "d"), "padded");
  EXPECT_EQ(ini.ReadInteger("n", 0), 16);
  EXPECT_EQ(ini.ReadString("missing", "d"), "d");
  ini.SetCurrentSection("other");
  EXPECT_EQ(ini.ReadInteger("N", 0), 7);
  // This writes to the current section set as "other", and it is read back below as "Other", so
  // section names match regardless of case.
  ini.WriteInteger("Added", 3);
  // The three-argument form names its section directly and leaves the current section unchanged.
  ini.WriteString("MAIN", "Name", "x");
  EXPECT_EQ(ini.ReadInteger("Other", "Added", 0), 3);
  EXPECT_EQ(ini.ReadString("main", "NAME", "d"), "x");
}

TEST_F(VexMemIniFile, UpdateFileRewritesTheWholeDocumentOnlyWhenAsked) {
  // The file has a UTF-8 mark, a comment line and CR LF line ends, all of which the rewrite below
  // must keep.
  ASSERT_TRUE(test::WriteFile(FFile, "\xEF\xBB\xBF; note\r\n[MAIN]\r\nA=1\r\n"));
  {
    TVexMemIniFile ini(FFile);
    ini.WriteInteger("A", 2);
  }  // no update on exit: the file stays as it was
  EXPECT_EQ(test::ReadFile(FFile), "\xEF\xBB\xBF; note\r\n[MAIN]\r\nA=1\r\n");
  {
    TVexMemIniFile ini(FFile, QStringConverter::Utf8, true);
    ini.WriteInteger("A", 2);
    ini.WriteString("FileInfo", "ActiveTab", "Basic");
  }
  // The changed value stays in place, and the new section is added after a blank line using the
  // file's CR LF ending.
  EXPECT_EQ(test::ReadFile(FFile), "\xEF\xBB\xBF; note\r\n[MAIN]\r\nA=2\r\n\r\n[FileInfo]\r\nActiveTab=Basic\r\n");
}

TEST_F(VexMemIniFile, EncodingsReadAndWritten) {
  // UTF-16 files are recognised by their mark and written back in UTF-16.
  QStringEncoder enc(QStringConverter::Utf16BE);
  // The FE FF mark is added by hand in front of the big-endian text.
  ASSERT_TRUE(test::WriteFile(FFile, QByteArray("\xFE\xFF") + QByteArray(enc.encode(QStringLiteral("[MAIN]\nK=\u00e9\n")))));
  {
    TVexMemIniFile ini(FFile);
    EXPECT_EQ(ini.Encoding(), QStringConverter::Utf16BE);
    EXPECT_EQ(ini.ReadString("K", ""), QStringLiteral("\u00e9"));
    ini.SetEncoding(QStringConverter::Utf8);
    ASSERT_TRUE(ini.UpdateFile());
  }
  // After the switch to UTF-8 there is no mark, and é is written as C3 A9.
  EXPECT_EQ(test::ReadFile(FFile), "[MAIN]\nK=\xC3\xA9\n");

  // A file without a mark is decoded in the encoding given.
  ASSERT_TRUE(test::WriteFile(FFile, "[MAIN]\nK=\xE9\n"));
  // With no mark, the byte E9 is decoded as Latin-1.
  TVexMemIniFile latin(FFile, QStringConverter::Latin1);
  EXPECT_EQ(latin.ReadString("K", ""), QStringLiteral("\u00e9"));
  latin.SetEncoding(QStringConverter::Utf16LE);
  ASSERT_TRUE(latin.UpdateFile());
  // The explicit length of 6 is needed because the expected bytes contain NULs. They show the FF
  // FE mark followed by little-endian text.
  EXPECT_TRUE(test::ReadFile(FFile).startsWith(QByteArray("\xFF\xFE[\0M\0", 6)));
}

TEST_F(VexMemIniFile, MissingFileAndUnwritablePath) {
  // A missing file reads as empty, and UpdateFile creates it, putting the key under MAIN with LF
  // line ends.
  TVexMemIniFile ini(FDir.path() + "/new.ini");
  EXPECT_EQ(ini.ReadString("K", "d"), "d");
  ini.WriteString("K", "v");
  ASSERT_TRUE(ini.UpdateFile());
  EXPECT_EQ(test::ReadFile(FDir.path() + "/new.ini"), "[MAIN]\nK=v\n");

  // new.ini is now a regular file, so no file can be created below it.
  TVexMemIniFile blocked(FDir.path() + "/new.ini/below.ini", QStringConverter::Utf8, true);
  blocked.WriteString("K", "v");
  EXPECT_FALSE(blocked.UpdateFile());  // and the destructor's attempt fails quietly
}

}  // namespace
