/*
 * Moves cover pictures between TagLib files of different kinds and one neutral list of
 * TTagPicture. Reading picks a per-container reader from the file's concrete class. Each reader
 * feeds a TPictureCollector, which drops oversized or unrecognisable images, fills in missing MIME
 * types from the bytes and moves front covers ahead. Writing picks its target the same way, clears
 * the container's picture slot and rebuilds it from the list, normalising type numbers and MIME
 * types on the way. Nothing here saves the file.
 */
#include "conversion/tag_pictures.h"

#include <taglib/aifffile.h>
#include <taglib/asffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/speexfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xiphcomment.h>

#include <algorithm>

namespace sonarvo {

namespace {

constexpr int kLastPictureType = 20;  // "Publisher/Studio logotype"

// UTF-8 is used on both sides, so text crosses between QString and TagLib::String unchanged.
TagLib::String ToTag(const QString& s) { return TagLib::String(s.toUtf8().constData(), TagLib::String::UTF8); }
QString FromTag(const TagLib::String& s) { return QString::fromUtf8(s.toCString(true)); }
QByteArray FromBytes(const TagLib::ByteVector& v) { return QByteArray(v.data(), static_cast<qsizetype>(v.size())); }
TagLib::ByteVector ToBytes(const QByteArray& a) {
  return TagLib::ByteVector(a.constData(), static_cast<unsigned int>(a.size()));
}

// Maps a type number outside 0..kLastPictureType to Other, so every written type is one the shared
// numbering defines. For example, 25 and -1 both become 0.
int ValidType(int type) { return type >= 0 && type <= kLastPictureType ? type : PICTURE_TYPE_OTHER; }

// The MIME type to write: the source's own, else the one the bytes show.
QString MimeOf(const TTagPicture& p) { return p.MimeType.isEmpty() ? PictureMimeType(p.Data) : p.MimeType; }

// Collects pictures in file order, leaving out what cannot be a usable cover.
class TPictureCollector {
 public:
  // Checks run cheapest first: size, then signature, and a picture failing either only adds a
  // reason to Rejected. A declared MIME type, trimmed, wins over the sniffed one even when they
  // disagree. An empty or blank one is replaced, so a covr JPEG of unknown format gets
  // "image/jpeg" from its bytes.
  void Add(const QByteArray& data, const QString& mime, const QString& description, int type) {
    if (data.size() > MAX_TAG_PICTURE_SIZE) {
      FResult.Rejected << ppTooLarge;
      return;
    }
    const QString seen = PictureMimeType(data);
    if (seen.isEmpty()) {
      FResult.Rejected << ppDamaged;
      return;
    }
    FResult.Items << TTagPicture{data, mime.trimmed().isEmpty() ? seen : mime.trimmed(), description, ValidType(type)};
  }
  void Reject(TPictureProblem problem) { FResult.Rejected << problem; }
  // stable_partition moves front covers ahead while keeping both groups in file order: types 0, 3,
  // 4, 3 come out as 3, 3, 0, 4.
  TTagPictures Take() {
    std::stable_partition(FResult.Items.begin(), FResult.Items.end(),
                          [](const TTagPicture& p) { return p.Type == PICTURE_TYPE_FRONT_COVER; });
    return std::move(FResult);
  }

 private:
  TTagPictures FResult;
};

// Frames listed under APIC that are not AttachedPictureFrame objects are skipped without a
// Rejected entry; a null tag adds nothing.
void ReadID3v2(const TagLib::ID3v2::Tag* tag, TPictureCollector& c) {
  if (!tag) return;
  for (const TagLib::ID3v2::Frame* frame : tag->frameList("APIC")) {
    const auto* apic = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(frame);
    if (!apic) continue;
    c.Add(FromBytes(apic->picture()), FromTag(apic->mimeType()), FromTag(apic->description()),
          static_cast<int>(apic->type()));
  }
}

// Serves both native FLAC files and Xiph comments, whose pictures TagLib exposes as the same
// FLAC::Picture type.
void ReadFlacPictures(const TagLib::List<TagLib::FLAC::Picture*>& list, TPictureCollector& c) {
  for (const TagLib::FLAC::Picture* p : list)
    c.Add(FromBytes(p->data()), FromTag(p->mimeType()), FromTag(p->description()), static_cast<int>(p->type()));
}

void ReadAsf(TagLib::ASF::Tag* tag, TPictureCollector& c) {
  if (!tag || !tag->contains("WM/Picture")) return;
  for (const TagLib::ASF::Attribute& a : tag->attribute("WM/Picture")) {
    const TagLib::ASF::Picture p = a.toPicture();
    // A picture attribute that does not parse is damaged; so is one of zero bytes.
    if (!p.isValid()) {
      c.Reject(ppDamaged);
      continue;
    }
    c.Add(FromBytes(p.picture()), FromTag(p.mimeType()), FromTag(p.description()), static_cast<int>(p.type()));
  }
}

// An empty result for any other format lets Add fall back to the type the bytes show.
QString CoverArtMime(TagLib::MP4::CoverArt::Format f) {
  switch (f) {
    case TagLib::MP4::CoverArt::JPEG: return QStringLiteral("image/jpeg");
    case TagLib::MP4::CoverArt::PNG: return QStringLiteral("image/png");
    case TagLib::MP4::CoverArt::BMP: return QStringLiteral("image/bmp");
    case TagLib::MP4::CoverArt::GIF: return QStringLiteral("image/gif");
    default: return QString();
  }
}

void ReadMp4(TagLib::MP4::Tag* tag, TPictureCollector& c) {
  if (!tag || !tag->contains("covr")) return;
  // covr has neither type nor description: every picture there is a cover.
  for (const TagLib::MP4::CoverArt& art : tag->item("covr").toCoverArtList())
    c.Add(FromBytes(art.data()), CoverArtMime(art.format()), QString(), PICTURE_TYPE_FRONT_COVER);
}

// Returns nullptr for any other file, so ReadPictures and WritePictures fall through to their
// later branches.
TagLib::Ogg::XiphComment* XiphOf(TagLib::File& file) {
  if (auto* f = dynamic_cast<TagLib::Ogg::Vorbis::File*>(&file)) return f->tag();
  if (auto* f = dynamic_cast<TagLib::Ogg::Opus::File*>(&file)) return f->tag();
  if (auto* f = dynamic_cast<TagLib::Ogg::FLAC::File*>(&file)) return f->tag();
  if (auto* f = dynamic_cast<TagLib::Ogg::Speex::File*>(&file)) return f->tag();
  return nullptr;
}

// Returns a new heap object, which both callers pass straight to addPicture. Type and MIME type
// are normalised as in the other writers.
TagLib::FLAC::Picture* NewFlacPicture(const TTagPicture& p) {
  auto* pic = new TagLib::FLAC::Picture;
  pic->setType(static_cast<TagLib::FLAC::Picture::Type>(ValidType(p.Type)));
  pic->setMimeType(ToTag(MimeOf(p)));
  pic->setDescription(ToTag(p.Description));
  pic->setData(ToBytes(p.Data));
  return pic;
}

// Judged from the bytes alone, not from the picture's MimeType. Anything other than JPEG, PNG, BMP
// or GIF (WebP or TIFF, for example) is stored as Unknown.
TagLib::MP4::CoverArt::Format CoverArtFormat(const TTagPicture& p) {
  const QString mime = PictureMimeType(p.Data);
  if (mime == QLatin1String("image/jpeg")) return TagLib::MP4::CoverArt::JPEG;
  if (mime == QLatin1String("image/png")) return TagLib::MP4::CoverArt::PNG;
  if (mime == QLatin1String("image/bmp")) return TagLib::MP4::CoverArt::BMP;
  if (mime == QLatin1String("image/gif")) return TagLib::MP4::CoverArt::GIF;
  return TagLib::MP4::CoverArt::Unknown;
}

void WriteAsf(TagLib::ASF::Tag& tag, const QList<TTagPicture>& pictures) {
  // Removing first makes the list replace the old pictures instead of adding to them; an empty
  // list leaves none.
  tag.removeItem("WM/Picture");
  for (const TTagPicture& p : pictures) {
    TagLib::ASF::Picture pic;
    pic.setType(static_cast<TagLib::ASF::Picture::Type>(ValidType(p.Type)));
    pic.setMimeType(ToTag(MimeOf(p)));
    pic.setDescription(ToTag(p.Description));
    pic.setPicture(ToBytes(p.Data));
    tag.addAttribute("WM/Picture", TagLib::ASF::Attribute(pic));
  }
}

// covr holds only format and data, so Description and Type are not written. Read back, each
// picture comes out as a front cover.
void WriteMp4(TagLib::MP4::Tag& tag, const QList<TTagPicture>& pictures) {
  if (pictures.isEmpty()) {
    tag.removeItem("covr");
    return;
  }
  TagLib::MP4::CoverArtList list;
  for (const TTagPicture& p : pictures) list.append(TagLib::MP4::CoverArt(CoverArtFormat(p), ToBytes(p.Data)));
  tag.setItem("covr", TagLib::MP4::Item(list));
}

}  // namespace

// Signatures are tried in order and the first match wins. BMP also needs more than 26 bytes, and
// WebP needs "WEBP" at offset 8, so a short buffer with the right start still gives an empty
// result.
QString PictureMimeType(const QByteArray& data) {
  const auto starts = [&](const char* sig, qsizetype n) { return data.size() >= n && data.startsWith(QByteArray(sig, n)); };
  if (starts("\x89PNG\r\n\x1a\n", 8)) return QStringLiteral("image/png");
  if (starts("\xff\xd8\xff", 3)) return QStringLiteral("image/jpeg");
  if (starts("GIF87a", 6) || starts("GIF89a", 6)) return QStringLiteral("image/gif");
  if (starts("BM", 2) && data.size() > 26) return QStringLiteral("image/bmp");
  if (starts("RIFF", 4) && data.size() >= 12 && data.mid(8, 4) == "WEBP") return QStringLiteral("image/webp");
  if (starts("II*\0", 4) || starts("MM\0*", 4)) return QStringLiteral("image/tiff");
  return QString();
}

// The first matching class decides, and a file of any other kind yields an empty result. MPEG, WAV
// and AIFF are read from ID3v2 only, and only when that tag exists.
TTagPictures ReadPictures(TagLib::File& file) {
  TPictureCollector c;
  if (auto* f = dynamic_cast<TagLib::MPEG::File*>(&file)) {
    if (f->hasID3v2Tag()) ReadID3v2(f->ID3v2Tag(), c);
  } else if (auto* f = dynamic_cast<TagLib::ASF::File*>(&file)) {
    ReadAsf(f->tag(), c);
  } else if (auto* f = dynamic_cast<TagLib::MP4::File*>(&file)) {
    ReadMp4(f->tag(), c);
  } else if (auto* f = dynamic_cast<TagLib::FLAC::File*>(&file)) {
    ReadFlacPictures(f->pictureList(), c);
  } else if (TagLib::Ogg::XiphComment* x = XiphOf(file)) {
    ReadFlacPictures(x->pictureList(), c);
  } else if (auto* f = dynamic_cast<TagLib::RIFF::WAV::File*>(&file)) {
    if (f->hasID3v2Tag()) ReadID3v2(f->ID3v2Tag(), c);
  } else if (auto* f = dynamic_cast<TagLib::RIFF::AIFF::File*>(&file)) {
    if (f->hasID3v2Tag()) ReadID3v2(f->tag(), c);
  }
  return c.Take();
}

// Clears every APIC frame first, so the list replaces them. The text encoding follows the
// description: "Front" fits Latin-1 and is stored as Latin-1, while a description with characters
// outside Latin-1 switches the frame to UTF-16.
void SetID3v2Pictures(TagLib::ID3v2::Tag& tag, const QList<TTagPicture>& pictures) {
  tag.removeFrames("APIC");
  for (const TTagPicture& p : pictures) {
    auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
    const TagLib::String description = ToTag(p.Description);
    frame->setTextEncoding(description.isLatin1() ? TagLib::String::Latin1 : TagLib::String::UTF16);
    frame->setType(static_cast<TagLib::ID3v2::AttachedPictureFrame::Type>(ValidType(p.Type)));
    frame->setMimeType(ToTag(MimeOf(p)));
    frame->setDescription(description);
    frame->setPicture(ToBytes(p.Data));
    tag.addFrame(frame);  // the tag owns it
  }
}

// MPEG, WAV, AIFF and unknown kinds pass every branch untouched. ASF and MP4 are skipped when
// TagLib gives no tag.
void WritePictures(TagLib::File& file, const QList<TTagPicture>& pictures) {
  if (auto* f = dynamic_cast<TagLib::ASF::File*>(&file)) {
    if (f->tag()) WriteAsf(*f->tag(), pictures);
  } else if (auto* f = dynamic_cast<TagLib::MP4::File*>(&file)) {
    if (f->tag()) WriteMp4(*f->tag(), pictures);
  } else if (auto* f = dynamic_cast<TagLib::FLAC::File*>(&file)) {
    f->removePictures();
    for (const TTagPicture& p : pictures) f->addPicture(NewFlacPicture(p));  // the file owns them
  } else if (TagLib::Ogg::XiphComment* x = XiphOf(file)) {
    x->removeAllPictures();
    for (const TTagPicture& p : pictures) x->addPicture(NewFlacPicture(p));
  }
}

}  // namespace sonarvo
