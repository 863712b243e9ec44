/*
 * Tests ReadBinaryType and BinaryTypeText against PE and ELF files built in memory, and
 * ParseVersionResource against hand-made version trees. TypeOf writes each byte array to a
 * temporary file, since the reader takes a path. The cases cover the text for known and unknown
 * header values, the version strings, files that are not binaries, truncated or damaged files that
 * must be read without going past the data, and two real executables on x86-64 Linux.
 */
#include "auxwindows/binary_type.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <random>

#include "auxwindows/pe_version_resource.h"
#include "pe_builder.h"
#include "test_util.h"

using namespace sonarvo;
using namespace sonarvo::test;

namespace {

// The temporary directory and its file are removed when TypeOf returns, so each call starts fresh.
TBinaryTypeInfo TypeOf(const QByteArray& bytes) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("bin"));
  EXPECT_TRUE(WriteFile(path, bytes));
  return ReadBinaryType(path);
}

// A 64-bit DLL with one string table of four entries, used by the version and damage tests.
QByteArray VersionedDll() {
  TPESpec layout;
  layout.Version = VersionInfo({{QStringLiteral("CompanyName"), QStringLiteral("Example")},
                              {QStringLiteral("FileDescription"), QStringLiteral("Media analysis library")},
                              {QStringLiteral("FileVersion"), QStringLiteral("23.4.0.0")},
                              {QStringLiteral("ProductVersion"), QStringLiteral("23.04")}});
  return MakePE(layout);
}

TEST(BinaryType, PEHeaders) {
  struct Case {
    const char* name;
    TPESpec layout;
    const char* text;  // nullptr: no binary type
  };
  // The text is "<bits>-bit <kind> / <format> / <machine>". Characteristics 0x2000 gives Library,
  // otherwise 0x0002 gives Executable, and neither leaves the kind empty. An unknown magic gives 0
  // bits and no format part, and with no kind nothing follows "0-bit ". An unknown machine leaves
  // its part empty.
  const Case cases[] = {
      {"64-bit DLL", {0x20B, 0x8664, 0x2022, {}}, "64-bit Library / Win PE32+ / AMD64 (x64)"},
      {"32-bit exe", {0x10B, 0x014C, 0x0102, {}},
       "32-bit Executable / Win PE32 / Intel 386 or later processors and compatible processors"},
      {"ARM64 exe", {0x20B, 0xAA64, 0x0022, {}}, "64-bit Executable / Win PE32+ / ARM64 little endian"},
      {"unknown magic", {0x107, 0x8664, 0x0002, {}}, "0-bit Executable / AMD64 (x64)"},
      {"unknown magic, no type", {0x107, 0x8664, 0x0000, {}}, "0-bit "},
      {"neither DLL nor image", {0x20B, 0x8664, 0x0020, {}}, "64-bit  / Win PE32+ / AMD64 (x64)"},
      {"unnamed machine", {0x20B, 0x1234, 0x2000, {}}, "64-bit Library / Win PE32+ / "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TBinaryTypeInfo bt = TypeOf(MakePE(c.layout));
    ASSERT_TRUE(bt.bValid);
    EXPECT_EQ(BinaryTypeText(bt), QString::fromLatin1(c.text));
    EXPECT_FALSE(bt.bHasVersion);
  }
}

TEST(BinaryType, PEVersionStrings) {
  const TBinaryTypeInfo bt = TypeOf(VersionedDll());
  ASSERT_TRUE(bt.bValid);
  ASSERT_TRUE(bt.bHasVersion);
  EXPECT_EQ(bt.ProductVersion, QStringLiteral("23.04"));
  EXPECT_EQ(bt.FileVersion, QStringLiteral("23.4.0.0"));
  EXPECT_EQ(bt.FileDescription, QStringLiteral("Media analysis library"));
}

TEST(BinaryType, OnlyTheFirstStringTableCounts) {
  const QByteArray t1 = VersionBlock(QStringLiteral("040904B0"), {}, 0, 1,
                                     {VersionString(QStringLiteral("FileVersion"), QStringLiteral("1.0"))});
  const QByteArray t2 = VersionBlock(QStringLiteral("040704B0"), {}, 0, 1,
                                     {VersionString(QStringLiteral("FileVersion"), QStringLiteral("2.0")),
                                      VersionString(QStringLiteral("ProductVersion"), QStringLiteral("2"))});
  const QByteArray var = VersionBlock(QStringLiteral("VarFileInfo"), {}, 0, 1);
  // The 040904B0 table comes before 040704B0, so FileVersion must come from t1, and
  // ProductVersion, present only in t2, must stay empty.
  const QByteArray sfi = VersionBlock(QStringLiteral("StringFileInfo"), {}, 0, 1, {t1, t2});
  // VarFileInfo comes before StringFileInfo, so the parser must step over a sibling block to reach
  // the strings.
  const QByteArray root = VersionBlock(QStringLiteral("VS_VERSION_INFO"), QByteArray(52, '\0'), 52, 0, {var, sfi});
  TVersionStrings vs;
  ASSERT_TRUE(ParseVersionResource(root, vs));
  EXPECT_EQ(vs.FileVersion, QStringLiteral("1.0"));
  EXPECT_TRUE(vs.ProductVersion.isEmpty());
  // A resource without a string table has no version lines.
  EXPECT_FALSE(ParseVersionResource(VersionBlock(QStringLiteral("VS_VERSION_INFO"), {}, 0, 0, {var}), vs));
  // A two-byte buffer, shorter than any block header, also gives false.
  EXPECT_FALSE(ParseVersionResource(QByteArray("\x04\x00", 2), vs));
}

TEST(BinaryType, NotAPEFile) {
  QByteArray sigBeyondEnd = MakePE({});
  // e_lfanew points two bytes before the end, so the four-byte PE signature would run past the
  // file.
  PutU32(sigBeyondEnd, 60, uint32_t(sigBeyondEnd.size() - 2));
  QByteArray neSignature = MakePE({});
  // "NE" in place of "PE" at offset 64 is not accepted.
  neSignature[64] = 'N';
  neSignature[65] = 'E';
  // 63 bytes of 'M' are one short of the 64-byte DOS header; 88 + 239 stops one byte before the
  // end of the 240-byte PE32+ optional header.
  const QByteArray cases[] = {
      QByteArray(),
      QByteArray("hello"),
      QByteArray(63, 'M'),
      MakePE({}).left(64),   // DOS header only
      MakePE({}).left(100),  // cut inside the file header / optional header
      MakePE({}).left(88 + 239),
      sigBeyondEnd,
      neSignature,
      QByteArray("av codec library, not a binary\n"),
  };
  for (const QByteArray& c : cases) {
    SCOPED_TRACE(c.size());
    EXPECT_FALSE(TypeOf(c).bValid);
  }
}

TEST(BinaryType, MissingSectionsStillGiveTheType) {
  // The section table is cut off: the headers are complete, the version resource unreachable.
  const TBinaryTypeInfo bt = TypeOf(VersionedDll().left(88 + 240 + 10));
  EXPECT_TRUE(bt.bValid);
  EXPECT_FALSE(bt.bHasVersion);
  EXPECT_EQ(BinaryTypeText(bt), QStringLiteral("64-bit Library / Win PE32+ / AMD64 (x64)"));
}

// Truncations at every length and random byte damage must end reads quietly (the sanitizer build
// turns any over-read into a failure).
TEST(BinaryType, DamagedFilesNeverOverRead) {
  const QByteArray good = VersionedDll();
  for (qsizetype n = 0; n <= good.size(); ++n) TypeOf(good.left(n));
  // A fixed seed makes the 300 rounds the same on every run.
  std::mt19937 rng(12345);
  for (int round = 0; round < 300; ++round) {
    QByteArray bad = good;
    // One to eight bytes per round, each at a random offset anywhere in the file.
    const int flips = 1 + int(rng() % 8);
    for (int i = 0; i < flips; ++i) {
      // Aim most damage at the headers and the resource tree, where the lengths and offsets live.
      const int at = int(rng() % bad.size());
      bad[at] = char(rng() & 0xFF);
    }
    TypeOf(bad);
  }
  // Lying lengths inside the version resource: every block claims the maximum.
  QByteArray liar = good;
  // The version resource starts at 0x200 + 0x58, after MakePE's resource directory. Every fourth
  // byte pair from there becomes 0xFFFF, which hits each 4-aligned block length.
  for (qsizetype i = 0x200 + 0x58; i + 1 < liar.size(); i += 4) PutU16(liar, int(i), 0xFFFF);
  TypeOf(liar);
  // A hostile section count with no sections behind it.
  QByteArray many = MakePE({});
  // Offset 70 is the section count; 65535 sections with none present still leave the headers
  // valid.
  PutU16(many, 70, 0xFFFF);
  EXPECT_TRUE(TypeOf(many).bValid);
}

TEST(BinaryType, ELFHeaders) {
  struct Case {
    const char* name;
    QByteArray bytes;
    const char* text;
  };
  // e_type 3 is Executable when a PT_INTERP program header exists and Library otherwise; 2 is
  // Executable, and 1 leaves the kind empty.
  const Case cases[] = {
      {"PIE executable", MakeELF(true, false, 3, 62, true), "64-bit Executable / Linux ELF64 / AMD64 (x64)"},
      {"shared library", MakeELF(true, false, 3, 62), "64-bit Library / Linux ELF64 / AMD64 (x64)"},
      {"static executable", MakeELF(true, false, 2, 183), "64-bit Executable / Linux ELF64 / ARM64 little endian"},
      {"32-bit", MakeELF(false, false, 2, 3),
       "32-bit Executable / Linux ELF32 / Intel 386 or later processors and compatible processors"},
      {"32-bit PIE", MakeELF(false, false, 3, 40, true), "32-bit Executable / Linux ELF32 / ARM little endian"},
      {"big-endian", MakeELF(true, true, 2, 21), "64-bit Executable / Linux ELF64 / "},
      {"object file", MakeELF(true, false, 1, 243), "64-bit  / Linux ELF64 / RISC-V 64-bit address space"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TBinaryTypeInfo bt = TypeOf(c.bytes);
    ASSERT_TRUE(bt.bValid);
    EXPECT_EQ(BinaryTypeText(bt), QString::fromLatin1(c.text));
  }
  EXPECT_FALSE(TypeOf(MakeELF(true, false, 2, 62).left(40)).bValid);
  QByteArray badClass = MakeELF(true, false, 2, 62);
  // Byte 4 is the class, which MakeELF sets to 1 or 2; 9 is neither.
  badClass[4] = 9;
  EXPECT_FALSE(TypeOf(badClass).bValid);
  // Program headers claimed far beyond the end of the file.
  QByteArray hostile = MakeELF(true, false, 3, 62, true);
  // e_phnum is 65535 and e_phoff is 8 bytes before the end, so no full program header can be read.
  // The PT_INTERP entry is therefore not seen, and type 3 is reported as a Library.
  PutU16(hostile, 56, 0xFFFF);
  PutU32(hostile, 32, uint32_t(hostile.size() - 8));
  EXPECT_EQ(BinaryTypeText(TypeOf(hostile)), QStringLiteral("64-bit Library / Linux ELF64 / AMD64 (x64)"));
}

TEST(BinaryType, RealLinuxBinaries) {
#if defined(__x86_64__) && defined(__linux__)
  // The test program itself and /bin/true are position-independent x86-64 executables.
  EXPECT_EQ(BinaryTypeText(ReadBinaryType(QStringLiteral("/proc/self/exe"))),
            QStringLiteral("64-bit Executable / Linux ELF64 / AMD64 (x64)"));
  EXPECT_EQ(BinaryTypeText(ReadBinaryType(QStringLiteral("/bin/true"))),
            QStringLiteral("64-bit Executable / Linux ELF64 / AMD64 (x64)"));
#else
  GTEST_SKIP() << "expectations written for x86-64 Linux";
#endif
}

}  // namespace
