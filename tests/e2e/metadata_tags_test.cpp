/*
 * Tests the tag layer (ReadTags, WriteTags, CopyTags, RemoveTags, ReadTagPictures) on writable
 * copies of media fixtures held in a per-test temporary directory. Results are checked both
 * through ReadTags and directly with TagLib's MPEG reader, which shows which tag kinds actually
 * sit in a file. The MP3 tests follow the program's order of copy, then write the panel's record,
 * then remove the unwanted kind. A stream-based read is compared against the path-based read for
 * each fixture.
 */
#include "conversion/metadata_tags.h"

#include <gtest/gtest.h>
#include <taglib/mpegfile.h>
#include <taglib/tbytevectorstream.h>

#include "test_util.h"

using namespace sonarvo;
using test::MediaFile;

namespace {

class MetadataTags : public ::testing::Test {
 protected:
  // A writable copy of a fixture under a new name.
  QString CopyOf(const QString& fixture, const QString& name) {
    // The old file is removed first because QFile::copy does not overwrite. Loops reuse names such
    // as "custom.mp3" and "x.aac".
    const QString path = tmp.path() + QLatin1Char('/') + name;
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(MediaFile(fixture), path)) << fixture.toStdString();
    // QFile::copy keeps the fixture's permissions, so owner write is set before any tags are
    // written.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
  }
  // The file is opened without reading audio properties, and the result pairs ID3v1 presence with
  // ID3v2 presence, independent of the program's own reader.
  static std::pair<bool, bool> ID3Kinds(const QString& mp3) {
    TagLib::MPEG::File f(QFile::encodeName(mp3).constData(), false);
    return {f.hasID3v1Tag(), f.hasID3v2Tag()};
  }
  QTemporaryDir tmp;
};

TEST_F(MetadataTags, ReadsTheTenTagsOfWindowsMediaAndMp3) {
  TTagRec wma;
  ASSERT_TRUE(ReadTags(MediaFile("tagged.wma"), wma));
  EXPECT_EQ(wma.Artist, "Test Artist");
  EXPECT_EQ(wma.Title, "Test Title");
  EXPECT_EQ(wma.Album, "Test Album");
  EXPECT_EQ(wma.Year, "2003");
  EXPECT_EQ(wma.Genre, "Jazz");
  EXPECT_EQ(wma.TrackNo, "7");
  // The WMA fixture has no track total, so TrackCount reads as empty, while the MP3 gives "12".
  EXPECT_EQ(wma.TrackCount, "");

  TTagRec mp3;
  ASSERT_TRUE(ReadTags(MediaFile("tagged.mp3"), mp3));
  EXPECT_EQ(mp3.Artist, "MP3 Artist");
  EXPECT_EQ(mp3.TrackNo, "3");
  EXPECT_EQ(mp3.TrackCount, "12");
  EXPECT_EQ(mp3.Year, "1999");
}

TEST_F(MetadataTags, BrokenOrMissingFilesReadAsEmpty) {
  for (const char* name : {"empty.wma", "untagged.mp3", "no-such-file.wma"}) {
    TTagRec rec;
    rec.Artist = QStringLiteral("stale");
    // ReadTags returns false and resets the record to its default, so the preset "stale" artist
    // does not survive.
    EXPECT_FALSE(ReadTags(MediaFile(name), rec)) << name;
    EXPECT_EQ(rec, TTagRec{}) << name;
  }
  TTagRec cut;  // the tags sit in the header, which the cut file still has
  EXPECT_TRUE(ReadTags(MediaFile("truncated.wma"), cut));
  EXPECT_EQ(cut.Artist, "Test Artist");
  // A missing source or target makes CopyTags, WriteTags and RemoveTags all return false.
  EXPECT_FALSE(CopyTags(MediaFile("no-such-file.wma"), MediaFile("untagged.mp3"), ttAutomatic));
  EXPECT_FALSE(WriteTags(tmp.path() + "/none.mp3", TTagRec{}, ttID3v2));
  EXPECT_FALSE(RemoveTags(tmp.path() + "/none.mp3", ttAutomatic));
}

// The fuzz target's way in: media bytes in a stream read as the file does, tags and pictures.
TEST_F(MetadataTags, StreamReadsAsTheFile) {
  // The stream holds a copy of the bytes, and name() reports the real file path, so the stream
  // read sees the same name as the file read. FName owns the bytes that name() points into.
  class TNamedStream : public TagLib::ByteVectorStream {
   public:
    TNamedStream(const QByteArray& data, const QByteArray& name)
        : TagLib::ByteVectorStream(TagLib::ByteVector(data.constData(), static_cast<unsigned>(data.size()))),
          FName(name) {}
    TagLib::FileName name() const override { return FName.constData(); }

   private:
    QByteArray FName;
  };
  for (const char* name : {"tagged.wma", "tagged.mp3", "covered.m4a", "covered.flac", "covered.mp3", "tone.ogg",
                           "empty.wma", "untagged.mp3"}) {
    const QString file = MediaFile(name);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    TNamedStream stream(f.readAll(), QFile::encodeName(file));
    TTagRec fromFile, fromStream;
    TTagPictures pictures;
    // The return value, the record, the pictures and the rejected pictures must all match the file
    // read, and so must the empty and untagged fixtures.
    EXPECT_EQ(ReadTags(stream, fromStream, &pictures), ReadTags(file, fromFile)) << name;
    EXPECT_EQ(fromStream, fromFile) << name;
    const TTagPictures filePictures = ReadTagPictures(file);
    EXPECT_EQ(pictures.Items, filePictures.Items) << name;
    EXPECT_EQ(pictures.Rejected, filePictures.Rejected) << name;
  }
}

TEST_F(MetadataTags, CopyFromWmaIntoMp3WritesBothId3Kinds) {
  // The target name mixes non-ASCII, a quote, a dollar sign and an apostrophe.
  const QString out = CopyOf("untagged.mp3", QStringLiteral("Zürich \"live\" $1 it's.mp3"));
  ASSERT_TRUE(CopyTags(MediaFile("tagged.wma"), out, ttAutomatic));
  // With ttAutomatic into MP3, both ID3v1 and ID3v2 are written.
  EXPECT_EQ(ID3Kinds(out), std::make_pair(true, true));
  TTagRec rec;
  ASSERT_TRUE(ReadTags(out, rec));
  EXPECT_EQ(rec.Artist, "Test Artist");
  EXPECT_EQ(rec.Title, "Test Title");
  EXPECT_EQ(rec.TrackNo, "7");
}

TEST_F(MetadataTags, CustomMetadataKeepsOnlyTheChosenKind) {
  // Copy, write the panel's record over it, then drop the kind the user did not choose.
  const struct {
    TTagType copyKind, writeKind, removeKind;
    bool v1, v2;
  } cases[] = {{ttID3v2, ttID3v2, ttID3v1, false, true}, {ttID3v1, ttID3v1, ttID3v2, true, false}};
  for (const auto& c : cases) {
    const QString out = CopyOf("untagged.mp3", QStringLiteral("custom.mp3"));
    ASSERT_TRUE(CopyTags(MediaFile("tagged.mp3"), out, c.copyKind));
    TTagRec rec;
    // TAG_COPY_MARKER keeps the copied value: Artist reads back as "MP3 Artist".
    rec.Artist = TAG_COPY_MARKER;
    rec.Album = TAG_COPY_MARKER;
    rec.Title = QStringLiteral("Song (live)");
    rec.Genre = TAG_COPY_MARKER;
    rec.Year = QString();  // an empty field replaces the copied year
    rec.Comment = TAG_COPY_MARKER;
    rec.TrackNo = QStringLiteral("4");
    rec.TrackCount = QStringLiteral("10");
    rec.EncodedBy = TAG_COPY_MARKER;
    rec.EncoderSettings = TAG_COPY_MARKER;
    ASSERT_TRUE(WriteTags(out, rec, c.writeKind));
    // Removing the other kind afterwards leaves only the chosen one, as the expected ID3Kinds pair
    // of each case shows.
    ASSERT_TRUE(RemoveTags(out, c.removeKind));
    EXPECT_EQ(ID3Kinds(out), std::make_pair(c.v1, c.v2));
    TTagRec back;
    ASSERT_TRUE(ReadTags(out, back));
    EXPECT_EQ(back.Artist, "MP3 Artist");
    EXPECT_EQ(back.Title, "Song (live)");
    EXPECT_EQ(back.Year, "");
    EXPECT_EQ(back.TrackNo, "4");
    EXPECT_EQ(back.TrackCount, c.v2 ? "10" : "");  // ID3v1 has no track total
  }
}

TEST_F(MetadataTags, EncoderInfoReachesId3v2) {
  const QString out = CopyOf("untagged.mp3", QStringLiteral("enc.mp3"));
  TTagRec rec;
  rec.EncodedBy = QStringLiteral("Sonarvo");
  rec.EncoderSettings = QStringLiteral("-vn -sn -c:a libmp3lame -b:a 192k");
  // Encoder name and settings are expected back unchanged from ID3v2.
  ASSERT_TRUE(WriteTags(out, rec, ttID3v2));
  TTagRec back;
  ASSERT_TRUE(ReadTags(out, back));
  EXPECT_EQ(back.EncodedBy, rec.EncodedBy);
  EXPECT_EQ(back.EncoderSettings, rec.EncoderSettings);
}

TEST_F(MetadataTags, NoMetadataRemovesEveryKindAndEmptyTmp) {
  const QString out = CopyOf("tagged.mp3", QStringLiteral("strip.mp3"));
  // The brace form sets only the record's first member. Adding an APE tag lets the check below
  // show that ttAutomatic strips that kind too.
  ASSERT_TRUE(WriteTags(out, TTagRec{QStringLiteral("a")}, ttAPEv2));
  // The empty .tmp is named after the MP3's base name, and RemoveTags is expected to delete it.
  ASSERT_TRUE(test::WriteFile(tmp.path() + QStringLiteral("/strip.tmp"), QByteArray()));
  ASSERT_TRUE(RemoveTags(out, ttAutomatic));
  TagLib::MPEG::File f(QFile::encodeName(out).constData(), false);
  EXPECT_FALSE(f.hasID3v1Tag() || f.hasID3v2Tag() || f.hasAPETag());
  EXPECT_FALSE(QFile::exists(tmp.path() + QStringLiteral("/strip.tmp")));

  // A .tmp with content is somebody's file: it stays.
  ASSERT_TRUE(test::WriteFile(tmp.path() + QStringLiteral("/strip.tmp"), "keep"));
  // The return value is ignored here; only the survival of the .tmp is checked.
  RemoveTags(out, ttAutomatic);
  EXPECT_TRUE(QFile::exists(tmp.path() + QStringLiteral("/strip.tmp")));
}

TEST_F(MetadataTags, RawAacCarriesApeAndId3v2) {
  for (TTagType kind : {ttAPEv2, ttID3v2}) {
    // A fresh copy per kind, so the APEv2 pass leaves nothing behind for the ID3v2 pass.
    const QString out = CopyOf("stream.aac", QStringLiteral("x.aac"));
    ASSERT_TRUE(CopyTags(MediaFile("tagged.wma"), out, kind)) << kind;
    TTagRec rec;
    ASSERT_TRUE(ReadTags(out, rec)) << kind;
    EXPECT_EQ(rec.Artist, "Test Artist") << kind;
    TagLib::MPEG::File f(QFile::encodeName(out).constData(), false);
    // Only the requested kind is found in the raw AAC file.
    EXPECT_EQ(f.hasAPETag(), kind == ttAPEv2);
    EXPECT_EQ(f.hasID3v2Tag(), kind == ttID3v2);
  }
}

TEST_F(MetadataTags, M4aGetsItsOwnAtomsWhateverKindIsAsked) {
  const QString out = CopyOf("chapters.m4a", QStringLiteral("x.m4a"));
  TTagRec rec;
  rec.Artist = QStringLiteral("Atom Artist");
  rec.Title = QStringLiteral("Łódź");
  // Though APEv2 is asked for, the values read back from the M4A, and the non-ASCII title
  // survives.
  ASSERT_TRUE(WriteTags(out, rec, ttAPEv2));
  TTagRec back;
  ASSERT_TRUE(ReadTags(out, back));
  EXPECT_EQ(back.Artist, "Atom Artist");
  EXPECT_EQ(back.Title, QStringLiteral("Łódź"));
}

}  // namespace
