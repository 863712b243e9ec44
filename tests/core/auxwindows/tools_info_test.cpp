/*
 * Checks the text of the tools-information report. That covers byte counts grouped by spaces with
 * a scaled size, CRC-32 and SHA-1 sums computed chunk by chunk, a per-file block of labelled
 * lines, the search for FFmpeg library files beside ffmpeg, and the full report that joins a block
 * per tool with separator lines. Each test writes its files into a fresh temporary directory, so
 * results depend only on what the test puts there. Lines are joined with CRLF. Labels are
 * right-aligned to a width that ToolFileInfo and GetToolsInfo take as an optional second argument:
 * 18 by default, and 20 when 20 is passed.
 */
#include "auxwindows/tools_info.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "auxwindows/file_checksums.h"
#include "pe_builder.h"
#include "test_util.h"

using namespace sonarvo;
using namespace sonarvo::test;

namespace {

// The report closes each tool block with this separator: CRLF followed by 83 hyphens. The expected
// strings below are built from it.
const QString SEP = QStringLiteral("\r\n") + QString(83, QLatin1Char('-'));

// Digits are grouped by three with spaces, and the scaled size follows in parentheses with two
// decimals from 1024 bytes up. For example, 65123456 / 1048576 = 62.107, which shows as 62.11 MB.
// Single-digit counts below 1024 get a leading space inside the parentheses.
TEST(ToolsInfo, SizeText) {
  EXPECT_EQ(FileSizeReportText(65123456), QStringLiteral("65 123 456 bytes (62.11 MB)"));
  EXPECT_EQ(FileSizeReportText(5), QStringLiteral("5 bytes ( 5 bytes)"));
  EXPECT_EQ(FileSizeReportText(0), QStringLiteral("0 bytes ( 0 bytes)"));
  EXPECT_EQ(FileSizeReportText(1023), QStringLiteral("1 023 bytes (1023 bytes)"));
  // 1024 is the first value shown in KB, while 1023 still shows as plain bytes.
  EXPECT_EQ(FileSizeReportText(1024), QStringLiteral("1 024 bytes (1.00 KB)"));
  // A value beyond the 32-bit range must still be grouped and scaled correctly: 3 * 1024^3 shows
  // as exactly 3.00 GB.
  EXPECT_EQ(FileSizeReportText(3LL * 1024 * 1024 * 1024), QStringLiteral("3 221 225 472 bytes (3.00 GB)"));
}

TEST(ToolsInfo, Checksums) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("f"));
  ASSERT_TRUE(WriteFile(path, "123456789"));
  TFileChecksums c = ComputeFileChecksums(path);
  EXPECT_TRUE(c.bRead);
  EXPECT_EQ(Crc32Text(c.Crc32), QStringLiteral("$CBF43926"));  // the CRC-32 check value
  EXPECT_EQ(c.Sha1, QStringLiteral("f7c3bc1d808e04732adf679965ccc34ca7ae3441"));
  // The CRC is printed as '$' plus eight uppercase hex digits with leading zeros, so 0x1A becomes
  // $0000001A.
  EXPECT_EQ(Crc32Text(0x1A), QStringLiteral("$0000001A"));
  // Larger than one chunk, and not a multiple of it: the chunks must chain.
  QByteArray big(int(CHECKSUM_CHUNK_SIZE) * 2 + 17, '\0');
  // Multiplying the index by 7 and truncating to char gives bytes that vary along the file, so
  // chunks read out of order or twice would change the CRC.
  for (qsizetype i = 0; i < big.size(); ++i) big[i] = char(i * 7);
  ASSERT_TRUE(WriteFile(path, big));
  // Passing false skips SHA-1: Sha1 stays empty while the CRC is still computed over all 2 * chunk
  // + 17 bytes.
  c = ComputeFileChecksums(path, false);
  EXPECT_TRUE(c.bRead);
  EXPECT_TRUE(c.Sha1.isEmpty());
  EXPECT_EQ(c.Crc32, 0x55739E5Bu);
  // A file that cannot be opened reports bRead false and a CRC of 0.
  const TFileChecksums missing = ComputeFileChecksums(dir.filePath(QStringLiteral("none")));
  EXPECT_FALSE(missing.bRead);
  EXPECT_EQ(missing.Crc32, 0u);
}

TEST(ToolsInfo, FileBlock) {
  QTemporaryDir dir;
  const QString five = dir.filePath(QStringLiteral("five"));
  ASSERT_TRUE(WriteFile(five, "hello"));
  // A plain file gives four lines, name, size, CRC-32 and SHA-1, with no CRLF after the last one.
  EXPECT_EQ(ToolFileInfo(five),
            QStringLiteral("        File name: ") + five + QStringLiteral("\r\n") +
                QStringLiteral("        File size: 5 bytes ( 5 bytes)\r\n") +
                QStringLiteral("       File CRC32: $3610A686\r\n") +
                QStringLiteral("       File SHA-1: aaf4c61ddcc5e8a2dabede0f3b482cd9aea9434d"));
  // Missing files, directories and empty paths all produce an empty block rather than a partial
  // one.
  EXPECT_TRUE(ToolFileInfo(dir.filePath(QStringLiteral("missing"))).isEmpty());
  EXPECT_TRUE(ToolFileInfo(dir.path()).isEmpty());  // a directory is no tool
  EXPECT_TRUE(ToolFileInfo(QString()).isEmpty());

  // MakePE builds an executable image whose version resource carries these three strings. The
  // block should then gain a binary-type line and one line per version string.
  TPESpec layout;
  layout.Version = VersionInfo({{QStringLiteral("ProductVersion"), QStringLiteral("5.1.4")},
                              {QStringLiteral("FileVersion"), QStringLiteral("5.1.4.0")},
                              {QStringLiteral("FileDescription"), QStringLiteral("FFmpeg codec library")}});
  const QString dll = dir.filePath(QStringLiteral("avcodec-59.dll"));
  ASSERT_TRUE(WriteFile(dll, MakePE(layout)));
  const QStringList lines = ToolFileInfo(dll, 20).split(QStringLiteral("\r\n"));
  // Eight lines: the four file lines, the binary type, and the three version strings, each padded
  // to the width 20 passed above.
  ASSERT_EQ(lines.size(), 8);
  EXPECT_EQ(lines[0], QStringLiteral("          File name: ") + dll);
  EXPECT_TRUE(lines[3].startsWith(QStringLiteral("         File SHA-1: ")));
  EXPECT_EQ(lines[4], QStringLiteral("        Binary type: 64-bit Library / Win PE32+ / AMD64 (x64)"));
  EXPECT_EQ(lines[5], QStringLiteral("    Product version: 5.1.4"));
  EXPECT_EQ(lines[6], QStringLiteral("       File version: 5.1.4.0"));
  EXPECT_EQ(lines[7], QStringLiteral("   File description: FFmpeg codec library"));
}

TEST(ToolsInfo, UnreadableFileHasNoSha1) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("locked"));
  ASSERT_TRUE(WriteFile(path, "secret"));
  // Clearing every permission bit makes the file unreadable for an ordinary user.
  QFile::setPermissions(path, QFileDevice::Permissions());
  // A process that can still open the file, such as one running as root, cannot exercise this
  // case, so the test is skipped.
  if (QFile(path).open(QIODevice::ReadOnly)) GTEST_SKIP() << "running with permission to read anything";
  const QStringList lines = ToolFileInfo(path).split(QStringLiteral("\r\n"));
  // Only name, size and CRC remain. The size still comes from the file's metadata, while the
  // failed read leaves the CRC at zero and omits the SHA-1 line.
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[1], QStringLiteral("        File size: 6 bytes ( 6 bytes)"));
  EXPECT_EQ(lines[2], QStringLiteral("       File CRC32: $00000000"));
}

TEST(ToolsInfo, FFmpegLibrariesBesideFFmpeg) {
  QTemporaryDir dir;
  const QString d = dir.path();
  // The names mix Windows and Linux library forms with decoys: the ffmpeg tool itself, an
  // unrelated library, a wrong extension, a file in a subfolder, and a name with an extra leading
  // letter.
  for (const char* name : {"ffmpeg", "swscale-6.dll", "postproc-56.dll", "AVutil-57.dll", "avcodec-59.dll",
                           "libswresample.so.4.7.100", "libavformat.so.59.27.100", "libpostproc.so.56",
                           "libmediainfo.so.0", "avcodec.txt", "sub/avfilter-8.dll", "xavdevice.dll"})
    ASSERT_TRUE(WriteFile(d + QLatin1Char('/') + QLatin1String(name), "not a binary"));
  // A symbolic link to a listed library is made here. The expected list below leaves it out, so
  // only the real file appears.
  ASSERT_TRUE(QFile::link(d + QStringLiteral("/libavformat.so.59.27.100"), d + QStringLiteral("/libavformat.so.59")));
  QStringList names;
  // Strips the directory and its slash so the list can be compared by bare file name.
  for (const QString& f : FFmpegLibraryFiles(d)) names << f.mid(d.size() + 1);
  // The order follows a fixed sequence of library names rather than the alphabet: avutil comes
  // before avformat. Within postproc, libpostproc.so.56 precedes postproc-56.dll. Case is ignored
  // when matching, as AVutil shows.
  EXPECT_EQ(names, (QStringList{"avcodec-59.dll", "AVutil-57.dll", "libavformat.so.59.27.100", "libswresample.so.4.7.100",
                                "swscale-6.dll", "libpostproc.so.56", "postproc-56.dll"}));
  EXPECT_TRUE(FFmpegLibraryFiles(QString()).isEmpty());
}

TEST(ToolsInfo, Report) {
  QTemporaryDir dir;
  const QString ff = dir.filePath(QStringLiteral("bin/ffmpeg"));
  const QString probe = dir.filePath(QStringLiteral("bin/ffprobe"));
  const QString lib = dir.filePath(QStringLiteral("bin/avformat-59.dll"));
  ASSERT_TRUE(WriteFile(ff, "ffmpeg"));
  ASSERT_TRUE(WriteFile(probe, "ffprobe"));
  ASSERT_TRUE(WriteFile(lib, "a text file named like a library"));
  // ffplay points at a missing file and MediaInfo has no path, so both headings should be followed
  // directly by the separator.
  TAppParams ap;
  ap.ffmpeg = ff;
  ap.ffplay = dir.filePath(QStringLiteral("bin/ffplay"));  // missing
  ap.ffprobe = probe;
  ap.MediaInfoDll = QString();

  // Each heading is followed by CRLF, then the tool's block, then SEP, and the next heading starts
  // after one more CRLF. Libraries are looked for in ffmpeg's own folder and listed after an extra
  // CRLF, each with its own SEP.
  const QString expected = QStringLiteral("FFmpeg\r\n") + ToolFileInfo(ff) + SEP +
                           QStringLiteral("\r\nFFplay\r\n") + SEP +
                           QStringLiteral("\r\nFFprobe\r\n") + ToolFileInfo(probe) + SEP +
                           QStringLiteral("\r\nMediaInfo\r\n") + SEP +
                           QStringLiteral("\r\nFFMPEG LIBRARIES\r\n") +
                           QStringLiteral("\r\n") + ToolFileInfo(lib) + SEP;
  EXPECT_EQ(GetToolsInfo(ap), expected);
  // The text file named like a library: name, size, CRC-32, SHA-1, nothing more.
  EXPECT_EQ(ToolFileInfo(lib).count(QStringLiteral("\r\n")), 3);
  // The width argument reaches the library blocks as well as the tool blocks.
  EXPECT_TRUE(GetToolsInfo(ap, 20).contains(QStringLiteral("\r\n          File name: ") + lib));

  // ffmpeg in a folder without libraries: the heading stands alone at the end.
  QFile::remove(lib);
  // With ffmpeg's folder present but holding no library, the heading still appears with nothing
  // after it.
  EXPECT_TRUE(GetToolsInfo(ap).endsWith(SEP + QStringLiteral("\r\nFFMPEG LIBRARIES\r\n")));

  // A folder that does not exist: the report ends after the MediaInfo block.
  ap.ffmpeg = dir.filePath(QStringLiteral("gone/ffmpeg"));
  // When ffmpeg's folder does not exist, the library heading is left out entirely.
  EXPECT_TRUE(GetToolsInfo(ap).endsWith(QStringLiteral("\r\nMediaInfo\r\n") + SEP));
  ap.ffmpeg.clear();
  // An empty ffmpeg path is treated like the missing folder, and its FFmpeg heading stands
  // directly before the separator.
  EXPECT_TRUE(GetToolsInfo(ap).endsWith(QStringLiteral("\r\nMediaInfo\r\n") + SEP));
  EXPECT_TRUE(GetToolsInfo(ap).startsWith(QStringLiteral("FFmpeg\r\n") + SEP));
}

}  // namespace
