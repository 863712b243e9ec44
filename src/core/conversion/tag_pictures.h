#pragma once
// The pictures of a media file's tags (album covers): read from whichever kind holds them
// (WM/Picture, MP4 covr, FLAC and Vorbis/Opus picture blocks, ID3v2 APIC) and written into
// the place the output's format has for them. The tag layer calls these on the TagLib file
// object it has open, so pictures and text tags are saved together.
#include <QByteArray>
#include <QList>
#include <QString>

namespace TagLib {
class File;
namespace ID3v2 {
class Tag;
}
}  // namespace TagLib

namespace sonarvo {

// ID3v2 APIC, FLAC picture blocks and WM/Picture share these type numbers.
constexpr int PICTURE_TYPE_OTHER = 0;
constexpr int PICTURE_TYPE_FRONT_COVER = 3;
// A bigger picture is no album cover: it is left out rather than copied into every output.
constexpr qsizetype MAX_TAG_PICTURE_SIZE = 16 * 1024 * 1024;

struct TTagPicture {
  QByteArray Data;
  QString MimeType;  // "image/png"
  QString Description;
  int Type = PICTURE_TYPE_FRONT_COVER;
  bool operator==(const TTagPicture&) const = default;
};

// Why a picture of a source was left out.
enum TPictureProblem { ppDamaged, ppTooLarge };

struct TTagPictures {
  QList<TTagPicture> Items;         // front covers first, otherwise in the file's order
  QList<TPictureProblem> Rejected;  // one entry per picture left out
};

// "image/png", "image/jpeg", "image/gif", "image/bmp", "image/webp" or "image/tiff" by the
// bytes' signature; empty when they start like none of these.
QString PictureMimeType(const QByteArray& data);

// The pictures of an open file. Empty, unrecognisable or oversized pictures are left out and
// counted in Rejected.
TTagPictures ReadPictures(TagLib::File& file);

// Replaces the pictures of an open file by pictures (an empty list removes them), in its
// format's own place: WM/Picture, covr, FLAC or Xiph picture blocks. Formats without such a
// place (WAV, AIFF) and MPEG files are left alone: an MP3 keeps its pictures in the ID3v2 tag,
// which the caller may or may not write (SetID3v2Pictures). Nothing is saved here.
void WritePictures(TagLib::File& file, const QList<TTagPicture>& pictures);
void SetID3v2Pictures(TagLib::ID3v2::Tag& tag, const QList<TTagPicture>& pictures);

}  // namespace sonarvo
