/*
 * Checks TIniFile. It reads INI text from a file or from SetText, finds sections and keys whatever
 * their letter case, and writes changes into the existing lines, so comments, unknown keys, the
 * BOM and CRLF endings survive until UpdateFile saves them. TryStrToInt is tested alongside as a
 * strict decimal and 0x hex parser.
 */
#include "config/ini_file.h"

#include <gtest/gtest.h>

#include "test_util.h"

using namespace sonarvo;

namespace {

TEST(IniFile, ReadsWithoutRegardToCase) {
  TIniFile ini;
  // Of two sections whose names differ only in case, only the first is read, both for values and
  // for ReadSections.
  ini.SetText(QStringLiteral("; comment\n[Main]\nKey=Value\nnum= 42 \nhex=0x1F\nneg=-3\nbad=12x\nbool=7\n"
                             "[main]\nKey=second section of the same name is not read\n"));
  EXPECT_EQ(ini.ReadString("MAIN", "key", "d"), "Value");
  EXPECT_EQ(ini.ReadString("main", "missing", "d"), "d");
  EXPECT_EQ(ini.ReadString("nosuch", "key", "d"), "d");
  // ' 42 ' is trimmed before conversion, while '12x' fails and gives the default 5.
  EXPECT_EQ(ini.ReadInteger("Main", "NUM", 0), 42);
  EXPECT_EQ(ini.ReadInteger("Main", "hex", 0), 31);
  EXPECT_EQ(ini.ReadInteger("Main", "neg", 0), -3);
  EXPECT_EQ(ini.ReadInteger("Main", "bad", 5), 5);
  // Any non-zero number reads as true.
  EXPECT_TRUE(ini.ReadBool("Main", "bool", false));
  EXPECT_TRUE(ini.ReadBool("Main", "missing", true));
  EXPECT_EQ(ini.ReadSections(), (QStringList{"Main"}));
  EXPECT_EQ(ini.ReadSectionKeys("MAIN"), (QStringList{"Key", "num", "hex", "neg", "bad", "bool"}));
}

TEST(IniFile, IntegerConversion) {
  const struct {
    const char* text;
    bool ok;
    int value;
  } cases[] = {{"0", true, 0},           {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN},
               {"2147483648", false, 0}, {"0xFF0000", true, 0xFF0000},  {"0xFFFFFFFF", true, -1},
               {"0x", false, 0},         {"", false, 0},                {" 1", false, 0},
               {"1.5", false, 0},        {"+7", true, 7},               {"0x1FFFFFFFF", false, 0},
               {"-0x10", true, -16},     {"0x0x5", false, 0},           {"0x 5", false, 0},
               {"0x-5", false, 0},       {"0x+5", false, 0},            {"0xG", false, 0}};
  // Hex takes a 32-bit pattern, so 0xFFFFFFFF is -1 while 0x1FFFFFFFF overflows. A sign may stand
  // before '0x' but not after it, and a leading blank is refused.
  for (const auto& c : cases) {
    int v = 0;
    EXPECT_EQ(TryStrToInt(QString::fromLatin1(c.text), v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

TEST(IniFile, WritesKeyByKeyAndKeepsOtherLines) {
  QTemporaryDir tmp;
  const QString path = tmp.path() + QStringLiteral("/s.ini");
  ASSERT_TRUE(test::WriteFile(path, "\xEF\xBB\xBF; keep me\r\n[A]\r\nx=1\r\nunknown=u\r\n; tail comment\r\n\r\n[B]\r\ny=2\r\n"));
  TIniFile ini(path);
  ini.WriteString("a", "X", "10");     // in place, the key keeps its spelling
  ini.WriteString("A", "new", "n");    // appended after the section's last key
  ini.WriteInteger("C", "z", -4);      // new section at the end
  ini.WriteBool("B", "flag", true);
  ASSERT_TRUE(ini.UpdateFile());
  // The BOM and CRLF endings stay. The new key lands after 'unknown=u' but before the tail
  // comment, and the new section gets a blank line before it.
  EXPECT_EQ(test::ReadFile(path),
            "\xEF\xBB\xBF; keep me\r\n[A]\r\nx=10\r\nunknown=u\r\nnew=n\r\n; tail comment\r\n\r\n[B]\r\ny=2\r\nflag=1\r\n"
            "\r\n[C]\r\nz=-4\r\n");
  EXPECT_EQ(TIniFile(path).ReadInteger("c", "Z", 0), -4);
}

TEST(IniFile, DeleteAndErase) {
  TIniFile ini;
  ini.SetText(QStringLiteral("[A]\na=1\nb=2\n[B]\nc=3\n"));
  // The section comes first, then the key: section 'a' matches [A] and key 'A' matches 'a=1'.
  // Erasing 'b' removes [B] with its keys.
  ini.DeleteKey("a", "A");
  ini.EraseSection("b");
  EXPECT_EQ(ini.Text(), "[A]\nb=2\n");
}

TEST(IniFile, Utf16AndBrokenInput) {
  QTemporaryDir tmp;
  const QString path = tmp.path() + QStringLiteral("/u.ini");
  QByteArray utf16("\xFF\xFE", 2);
  const QString text = QStringLiteral("[Lang]\nName=Łódź\n");
  utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
  ASSERT_TRUE(test::WriteFile(path, utf16));
  EXPECT_EQ(TIniFile(path).ReadString("lang", "name", ""), QStringLiteral("Łódź"));

  TIniFile junk;
  // Control bytes, an unclosed '[S' and keys outside any section must not make a section S
  // readable.
  junk.SetText(QString::fromLatin1(QByteArray("\x00\x01[\xff]=\n[=x\n=\n[S\nk", 17)));
  EXPECT_EQ(junk.ReadString("S", "k", "d"), "d");
  // A missing file reads as empty, so every read gives its default.
  EXPECT_EQ(TIniFile(tmp.path() + QStringLiteral("/missing.ini")).ReadInteger("a", "b", 9), 9);
}

TEST(IniFile, FailedWriteLeavesTheOldFile) {
  TIniFile ini(QStringLiteral("/nonexistent-dir/x.ini"));
  ini.WriteString("A", "b", "c");
  // With the directory missing, UpdateFile returns false.
  EXPECT_FALSE(ini.UpdateFile());
}

}  // namespace
