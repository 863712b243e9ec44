// Covers in the tag layer: read from every kind that holds them, written into the output's own
// kind, removed with "No metadata", and damaged or oversized pictures left out.
#include <gtest/gtest.h>
#include <taglib/flacpicture.h>
#include <taglib/mp4file.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>

#include "conversion/metadata_step.h"
#include "conversion/metadata_tags.h"
#include "cover_fixtures.h"
#include "test_util.h"

using namespace sonarvo;
using test::ApicFrames;
using test::MediaFile;
using Apic = test::TApic;

namespace {

// Exercises the picture path of the tag layer end to end on copies of media fixtures:
// ReadTagPictures, CopyTags, RemoveTags and TransferMetadata run against real files, and the
// results are checked both through ReadTagPictures and through the raw frames or atoms via
// ApicFrames and the MP4 library. The TagPictures fixture reads the two reference images in SetUp
// and builds owner-writable copies in a per-test temporary directory. WMA and Ogg copies have
// pictures injected before they serve as sources. Rejected pictures come back as a list of
// TPictureProblem values, which some tests sort before comparing. PictureMimeType is tested on its
// own against byte prefixes.
TagLib::ByteVector Bytes(const QByteArray& a) { return test::ToByteVector(a); }
QByteArray Bytes(const TagLib::ByteVector& v) { return test::FromByteVector(v); }

class TagPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    cover = test::ReadFile(MediaFile("cover.png"));
    back = test::ReadFile(MediaFile("back.png"));
    // Every test compares output data against cover, so an empty read would make those checks
    // meaningless; a fatal failure in SetUp keeps the test body from running.
    ASSERT_FALSE(cover.isEmpty());
  }
  QString CopyOf(const QString& fixture, const QString& name) {
    const QString path = tmp.path() + QLatin1Char('/') + name;
    // QFile::copy does not overwrite an existing file, and the loop tests reuse names such as
    // out.mp3, so a copy left by an earlier case is removed first.
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(MediaFile(fixture), path)) << fixture.toStdString();
    // Lets tags be saved into the copy even when the fixture it came from was read-only.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
  }
  // A WMA whose WM/Picture attributes hold the given bytes.
  QString WmaWithPictures(const QString& name, const QList<QByteArray>& pictures) {
    const QString path = CopyOf("tagged.wma", name);
    // A failed injection is reported, but the path is still returned, so the calling test goes on
    // and fails on its own checks.
    EXPECT_TRUE(test::AddWmPictures(path, pictures));
    return path;
  }
  // An Ogg file (Vorbis or Opus) with the cover in a picture block.
  template <class TFile>
  QString OggWithCover(const QString& fixture, const QString& name) {
    const QString path = CopyOf(fixture, name);
    TFile f(QFile::encodeName(path).constData());
    // Allocated on the heap and passed to addPicture, which takes ownership of it in TagLib's Xiph
    // comment, so it is not deleted here.
    auto* p = new TagLib::FLAC::Picture;
    p->setType(TagLib::FLAC::Picture::FrontCover);
    p->setMimeType("image/png");
    p->setDescription("Ogg cover");
    p->setData(Bytes(cover));
    f.tag()->addPicture(p);
    // The file object closes when it leaves scope at the return, so the returned path holds the
    // saved picture block.
    EXPECT_TRUE(f.save());
    return path;
  }
  QTemporaryDir tmp;
  QByteArray cover, back;
};

TEST_F(TagPictures, EverySourceKindGivesItsCoverToAnMp3) {
  const struct {
    QString source;
    QString description;
  } cases[] = {
      {WmaWithPictures("wm.wma", {cover}), "WM cover"},
      {MediaFile("covered.m4a"), ""},  // covr has no description
      {MediaFile("covered.flac"), "Front"},
      {MediaFile("covered.mp3"), "Front"},
      {OggWithCover<TagLib::Ogg::Vorbis::File>("tone.ogg", "x.ogg"), "Ogg cover"},
      {OggWithCover<TagLib::Ogg::Opus::File>("tone.opus", "x.opus"), "Ogg cover"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source.toStdString());
    // Each case writes into a fresh copy of untagged.mp3 under the same name.
    const QString out = CopyOf("untagged.mp3", "out.mp3");
    // The list starts with one entry, so the isEmpty check below shows that CopyTags clears it
    // rather than only appending.
    QList<TPictureProblem> rejected{ppDamaged};
    ASSERT_TRUE(CopyTags(c.source, out, ttAutomatic, &rejected));
    EXPECT_TRUE(rejected.isEmpty());
    const QList<Apic> apic = ApicFrames(out);
    ASSERT_FALSE(apic.isEmpty());
    EXPECT_EQ(apic[0].Data, cover);
    EXPECT_EQ(apic[0].Type, 3);  // front cover
    EXPECT_EQ(apic[0].Mime, "image/png");
    EXPECT_EQ(apic[0].Description, c.description);
  }
}

TEST_F(TagPictures, FrontCoverComesFirstAndTheOthersKeepTheirType) {
  // covered.mp3 holds the back cover first.
  const TTagPictures in = ReadTagPictures(MediaFile("covered.mp3"));
  ASSERT_EQ(in.Items.size(), 2);
  EXPECT_EQ(in.Items[0].Data, cover);
  EXPECT_EQ(in.Items[1].Data, back);
  EXPECT_EQ(in.Items[1].Type, 4);  // back cover
  EXPECT_EQ(in.Items[1].Description, "Back side");

  // CopyTags writes Items in the order ReadTagPictures gives them, so the APIC frames come out as
  // front (type 3) then back (type 4), with the back cover's data and description kept.
  const QString out = CopyOf("untagged.mp3", "two.mp3");
  ASSERT_TRUE(CopyTags(MediaFile("covered.mp3"), out, ttAutomatic));
  const QList<Apic> apic = ApicFrames(out);
  ASSERT_EQ(apic.size(), 2);
  EXPECT_EQ(apic[0].Type, 3);
  EXPECT_EQ(apic[1].Type, 4);
  EXPECT_EQ(apic[1].Data, back);
  EXPECT_EQ(apic[1].Description, "Back side");
}

// pictures is the count expected after copying from covered.mp3, which holds two pictures.
// chapters.m4a with ttAPEv2 still expects two, while stream.aac with ttAPEv2, untagged.mp3 with
// ttID3v1 and tone.wav expect none.
TEST_F(TagPictures, EachOutputGetsItsOwnPictureKindAndWavNone) {
  const struct {
    const char* fixture;
    const char* name;
    TTagType kind;
    int pictures;
  } cases[] = {
      {"mono.wma", "o.wma", ttAutomatic, 2},    {"chapters.m4a", "o.m4a", ttAPEv2, 2},
      {"covered.flac", "o.flac", ttAutomatic, 2}, {"tone.ogg", "o.ogg", ttAutomatic, 2},
      {"tone.opus", "o.opus", ttAutomatic, 2},  {"stream.aac", "o.aac", ttID3v2, 2},
      {"stream.aac", "p.aac", ttAPEv2, 0},      {"untagged.mp3", "o.mp3", ttID3v1, 0},
      {"tone.wav", "o.wav", ttAutomatic, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString out = CopyOf(c.fixture, c.name);
    ASSERT_TRUE(CopyTags(MediaFile("covered.mp3"), out, c.kind));
    const TTagPictures got = ReadTagPictures(out);
    ASSERT_EQ(got.Items.size(), c.pictures);
    // For picture-less outputs only the count is checked.
    if (c.pictures == 0) continue;
    EXPECT_EQ(got.Items[0].Data, cover);
    EXPECT_EQ(got.Items[1].Data, back);
    EXPECT_EQ(got.Items[0].MimeType, "image/png");
  }
  // covr, as players read it.
  TagLib::MP4::File m4a(QFile::encodeName(tmp.path() + "/o.m4a").constData());
  const TagLib::MP4::CoverArtList covr = m4a.tag()->item("covr").toCoverArtList();
  ASSERT_EQ(covr.size(), 2u);
  // The covr entry is flagged as PNG, matching the cover's PNG data.
  EXPECT_EQ(covr.front().format(), TagLib::MP4::CoverArt::PNG);
  EXPECT_EQ(Bytes(covr.front().data()), cover);
}

TEST_F(TagPictures, NoMetadataRemovesPicturesOfEveryKind) {
  for (const char* fixture : {"covered.mp3", "covered.m4a", "covered.flac"}) {
    SCOPED_TRACE(fixture);
    // For example, covered.flac becomes strip.flac, so each kind gets its own output file.
    const QString out = CopyOf(fixture, QString::fromLatin1(fixture).replace("covered", "strip"));
    // Without this check, the empty check below could pass on a file that never had pictures.
    ASSERT_FALSE(ReadTagPictures(out).Items.isEmpty());
    ASSERT_TRUE(RemoveTags(out, ttAutomatic));
    EXPECT_TRUE(ReadTagPictures(out).Items.isEmpty());
  }
  // WMA is handled outside the loop because its pictures are injected by WmaWithPictures rather
  // than coming from a fixture.
  const QString wma = WmaWithPictures("strip.wma", {cover});
  ASSERT_TRUE(RemoveTags(wma, ttAutomatic));
  EXPECT_TRUE(ReadTagPictures(wma).Items.isEmpty());
  // Removing one ID3 kind leaves the pictures in the other.
  const QString mp3 = CopyOf("covered.mp3", "v1.mp3");
  ASSERT_TRUE(RemoveTags(mp3, ttID3v1));
  EXPECT_EQ(ReadTagPictures(mp3).Items.size(), 2);
}

TEST_F(TagPictures, DamagedAndOversizedPicturesAreLeftOut) {
  QByteArray huge = cover;
  // With a cover of N bytes, appending MAX_TAG_PICTURE_SIZE - N + 1 zero bytes makes huge exactly
  // MAX_TAG_PICTURE_SIZE + 1 bytes long, one byte over the limit. It still starts with the cover's
  // bytes, so only its size can reject it.
  huge.append(QByteArray(MAX_TAG_PICTURE_SIZE - huge.size() + 1, '\0'));  // a PNG just over 16 MB
  // Of the three pictures, the plain-text one and the oversized one must be rejected, and only the
  // valid cover should reach the output.
  const QString wma = WmaWithPictures("broken.wma", {QByteArray("not a picture"), huge, cover});
  const QString out = CopyOf("untagged.mp3", "b.mp3");
  QList<TPictureProblem> rejected;
  ASSERT_TRUE(CopyTags(wma, out, ttAutomatic, &rejected));
  std::sort(rejected.begin(), rejected.end());  // ASF keeps large attributes in a later object
  // After sorting there is one entry per rejected picture, with ppDamaged ordered before
  // ppTooLarge.
  EXPECT_EQ(rejected, (QList<TPictureProblem>{ppDamaged, ppTooLarge}));
  const QList<Apic> apic = ApicFrames(out);
  ASSERT_EQ(apic.size(), 1);
  EXPECT_EQ(apic[0].Data, cover);
  TTagRec rec;  // the text tags still arrive
  ASSERT_TRUE(ReadTags(out, rec));
  EXPECT_EQ(rec.Artist, "Test Artist");
}

TEST_F(TagPictures, CustomMetadataKeepsTheCoverAndReportsWhatWasLeftOut) {
  // The first entry is not a recognized picture, so cover is the only one that can be kept.
  const QString wma = WmaWithPictures("c.wma", {QByteArray("\x89PNX broken"), cover});
  TAppParams ap;
  ap.MP3TagsToWrite = mttwBoth;
  TMetadataControls mc;
  mc.chTagAutoNumbering = false;
  mc.chTagAddEncoderInfo = false;
  mc.edTagTitle = QStringLiteral("New title");
  // settings picks add, copy or none, and mp3Kinds goes to cbMP3TagsToWrite. pictures is the
  // expected APIC count, and bReported says whether TransferMetadata returns ppDamaged. Add with
  // kind 2 reports the damage but writes no APIC frame, while copy keeps the cover without
  // reporting.
  const struct {
    int settings, mp3Kinds;
    int pictures;
    bool bReported;
  } cases[] = {
      {kTagSettingsAdd, 0, 1, true},  {kTagSettingsAdd, 1, 1, true},  {kTagSettingsAdd, 2, 0, true},
      {kTagSettingsCopy, 0, 1, false}, {kTagSettingsNone, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings * 10 + c.mp3Kinds);
    // Each case starts from a fresh untagged.mp3 because every case overwrites custom.mp3.
    const QString out = CopyOf("untagged.mp3", "custom.mp3");
    mc.cbTagSettings = c.settings;
    mc.cbMP3TagsToWrite = c.mp3Kinds;
    const QList<TPictureProblem> reported = TransferMetadata(wma, out, -1, mc, nullptr, ap, QString());
    EXPECT_EQ(reported, c.bReported ? QList<TPictureProblem>{ppDamaged} : QList<TPictureProblem>{});
    const QList<Apic> apic = ApicFrames(out);
    ASSERT_EQ(apic.size(), c.pictures);
    if (c.pictures) {
      EXPECT_EQ(apic[0].Data, cover);
    }
  }
}

TEST(PictureMimeType, KnownSignaturesOnly) {
  const struct {
    QByteArray bytes;
    const char* mime;
  } cases[] = {
      {QByteArray("\x89PNG\r\n\x1a\n....", 12), "image/png"},
      {QByteArray("\xff\xd8\xff\xe0", 4), "image/jpeg"},
      {"GIF89a...", "image/gif"},
      {QByteArray("RIFF\0\0\0\0WEBPVP8 ", 16), "image/webp"},
      {QByteArray("BM") + QByteArray(40, '\0'), "image/bmp"},
      {"BM", ""},  // too short for a bitmap header
      {QByteArray("\x89PNG", 4), ""},
      {"", ""},
      {"<html>", ""},
  };
  // A failing case prints the input in hex, because several inputs hold non-printable bytes. Cases
  // expecting an empty type show that short, unknown or empty input gives an empty string.
  for (const auto& c : cases) EXPECT_EQ(PictureMimeType(c.bytes), QString::fromLatin1(c.mime)) << c.bytes.toHex().toStdString();
}

}  // namespace
