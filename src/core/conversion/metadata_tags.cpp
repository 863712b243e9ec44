#include "conversion/metadata_tags.h"

#include <taglib/apetag.h>
#include <taglib/fileref.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tiostream.h>
#include <taglib/tpropertymap.h>

#include <QFile>
#include <QFileInfo>
#include <memory>

#include "platform/paths.h"

namespace sonarvo {

namespace {

// The set of tags loaded from a file: property name -> value, as one map for every kind.
using TTagSet = TagLib::PropertyMap;

TagLib::String ToTag(const QString& s) { return TagLib::String(s.toUtf8().constData(), TagLib::String::UTF8); }
QString FromTag(const TagLib::String& s) { return QString::fromUtf8(s.toCString(true)); }

QString First(const TTagSet& set, const char* name) {
  const auto it = set.find(name);
  if (it == set.end() || it->second.isEmpty()) return QString();
  return FromTag(it->second.front());
}

// MP3 and raw AAC streams carry ID3v1, ID3v2 and APEv2 tags; TagLib's MPEG file handles all three.
bool IsMpegLike(const QString& fileName) {
  const QString ext = QFileInfo(fileName).suffix().toLower();
  return ext == QLatin1String("mp3") || ext == QLatin1String("mp2") || ext == QLatin1String("mp1") ||
         ext == QLatin1String("aac");
}

// Ogg Vorbis, Ogg Opus and FLAC keep Vorbis comments, whose own names differ for the encoder.
bool HasVorbisComments(const QString& fileName) {
  const QString ext = QFileInfo(fileName).suffix().toLower();
  return ext == QLatin1String("ogg") || ext == QLatin1String("oga") || ext == QLatin1String("opus") ||
         ext == QLatin1String("flac");
}

QByteArray EncodedName(const QString& fileName) { return QFile::encodeName(fileName); }

TTagSet MpegTagSet(TagLib::MPEG::File& f, bool* bLoaded, TTagPictures* pictures) {
  TTagSet set;
  if (f.isOpen()) set = f.properties();
  if (pictures && f.isOpen()) *pictures = ReadPictures(f);
  if (bLoaded) *bLoaded = f.isOpen() && (f.hasID3v1Tag() || f.hasID3v2Tag() || f.hasAPETag());
  return set;
}

TTagSet FileRefTagSet(const TagLib::FileRef& ref, bool* bLoaded, TTagPictures* pictures) {
  TTagSet set;
  if (!ref.isNull() && ref.file()) set = ref.file()->properties();
  if (pictures && !ref.isNull() && ref.file()) *pictures = ReadPictures(*ref.file());
  if (bLoaded) *bLoaded = !set.isEmpty();
  return set;
}

// Loads every tag kind present into one set; bLoaded tells whether any tag was found. With
// pictures, the file's pictures are read from the same open file.
TTagSet LoadTagSet(const QString& fileName, bool* bLoaded, TTagPictures* pictures = nullptr) {
  const QByteArray name = EncodedName(fileName);
  if (IsMpegLike(fileName)) {
    TagLib::MPEG::File f(name.constData(), false);
    return MpegTagSet(f, bLoaded, pictures);
  }
  return FileRefTagSet(TagLib::FileRef(name.constData(), false), bLoaded, pictures);
}

// The same on a stream, chosen by the stream's name as a file would be by its own.
TTagSet LoadTagSet(TagLib::IOStream& stream, bool* bLoaded, TTagPictures* pictures) {
  if (IsMpegLike(QFile::decodeName(stream.name()))) {
    TagLib::MPEG::File f(&stream, TagLib::ID3v2::FrameFactory::instance(), false);
    return MpegTagSet(f, bLoaded, pictures);
  }
  return FileRefTagSet(TagLib::FileRef(&stream, false), bLoaded, pictures);
}

void FillTagRec(const TTagSet& set, TTagRec& rec) {
  rec.Artist = First(set, "ARTIST");
  rec.Album = First(set, "ALBUM");
  rec.Title = First(set, "TITLE");
  rec.Genre = First(set, "GENRE");
  rec.Year = First(set, "DATE");
  rec.Comment = First(set, "COMMENT");
  // TRACKNUMBER may hold "n/m" (ID3v2 TRCK); a separate total wins when the file has one.
  const QString track = First(set, "TRACKNUMBER");
  const int slash = track.indexOf(QLatin1Char('/'));
  rec.TrackNo = slash >= 0 ? track.left(slash).trimmed() : track.trimmed();
  rec.TrackCount = slash >= 0 ? track.mid(slash + 1).trimmed() : QString();
  for (const char* total : {"TRACKTOTAL", "TOTALTRACKS"})
    if (!First(set, total).isEmpty()) rec.TrackCount = First(set, total);
  rec.EncodedBy = First(set, "ENCODEDBY");
  rec.EncoderSettings = First(set, "ENCODING");
}

// ID3v1 holds a track number only: "4/10" would not convert at all.
TTagSet WithoutTrackTotal(TTagSet set) {
  const QString track = First(set, "TRACKNUMBER");
  const int slash = track.indexOf(QLatin1Char('/'));
  if (slash >= 0) set.replace("TRACKNUMBER", TagLib::StringList(ToTag(track.left(slash))));
  return set;
}

// ID3v2.3 is what the players of Windows Media collections read most reliably.
constexpr TagLib::ID3v2::Version kID3v2Version = TagLib::ID3v2::v3;

// pictures null: the file's pictures stay as they are; otherwise they replace them.
bool SaveMpegTagSet(const QString& fileName, const TTagSet& set, TTagType kind, const QList<TTagPicture>* pictures) {
  TagLib::MPEG::File f(EncodedName(fileName).constData(), false);
  if (!f.isOpen() || f.readOnly()) return false;
  int tags = 0;
  switch (kind) {
    case ttID3v1:
      f.ID3v1Tag(true)->setProperties(WithoutTrackTotal(set));
      tags = TagLib::MPEG::File::ID3v1;
      break;
    case ttID3v2:
      f.ID3v2Tag(true)->setProperties(set);
      tags = TagLib::MPEG::File::ID3v2;
      break;
    case ttAPEv2:
      f.APETag(true)->setProperties(set);
      tags = TagLib::MPEG::File::APE;
      break;
    default:
      // The MP3's own kind: ID3v2 and ID3v1 together.
      f.ID3v2Tag(true)->setProperties(set);
      f.ID3v1Tag(true)->setProperties(WithoutTrackTotal(set));
      tags = TagLib::MPEG::File::ID3v1 | TagLib::MPEG::File::ID3v2;
      break;
  }
  // Of the three kinds only ID3v2 holds pictures.
  if (pictures && (tags & TagLib::MPEG::File::ID3v2)) SetID3v2Pictures(*f.ID3v2Tag(true), *pictures);
  return f.save(tags, TagLib::File::StripNone, kID3v2Version, TagLib::File::DoNotDuplicate);
}

// Writes the set into the file as the given kind; a container that has only its own tag
// kind (MP4, ASF, Ogg, FLAC...) gets that kind whatever was asked.
bool SaveTagSet(const QString& fileName, const TTagSet& set, TTagType kind,
                const QList<TTagPicture>* pictures = nullptr) {
  if (IsMpegLike(fileName)) return SaveMpegTagSet(fileName, set, kind, pictures);
  TagLib::FileRef ref(EncodedName(fileName).constData(), false);
  if (ref.isNull() || !ref.file() || ref.file()->readOnly()) return false;
  ref.file()->setProperties(set);
  if (pictures) WritePictures(*ref.file(), *pictures);
  return ref.file()->save();
}

void DeleteEmptyTmpBeside(const QString& fileName) {
  const QFileInfo fi(fileName);
  const QString tmp = fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".tmp");
  const QFileInfo t(tmp);
  if (t.exists() && t.isFile() && t.size() == 0) QFile::remove(tmp);
}

void SetOrClear(TTagSet& set, const char* name, const QString& value) {
  if (value == TAG_COPY_MARKER) return;
  if (value.isEmpty())
    set.erase(name);
  else
    set.replace(name, TagLib::StringList(ToTag(value)));
}

}  // namespace

void ClearTagRec(TTagRec& rec) { rec = TTagRec{}; }

bool ReadTags(const QString& fileName, TTagRec& rec) {
  ClearTagRec(rec);
  if (!FileExists(fileName)) return false;
  bool loaded = false;
  const TTagSet set = LoadTagSet(fileName, &loaded);
  if (!loaded) return false;
  FillTagRec(set, rec);
  return true;
}

bool ReadTags(TagLib::IOStream& stream, TTagRec& rec, TTagPictures* pictures) {
  ClearTagRec(rec);
  bool loaded = false;
  const TTagSet set = LoadTagSet(stream, &loaded, pictures);
  if (!loaded) return false;
  FillTagRec(set, rec);
  return true;
}

bool CopyTags(const QString& source, const QString& target, TTagType kind, QList<TPictureProblem>* rejected) {
  if (rejected) rejected->clear();
  if (!FileExists(source) || !FileExists(target)) return false;
  TTagPictures pictures;
  const TTagSet set = LoadTagSet(source, nullptr, &pictures);
  if (rejected) *rejected = pictures.Rejected;
  return SaveTagSet(target, set, kind, &pictures.Items);
}

TTagPictures ReadTagPictures(const QString& fileName) {
  TTagPictures pictures;
  if (FileExists(fileName)) LoadTagSet(fileName, nullptr, &pictures);
  return pictures;
}

bool RemoveTags(const QString& fileName, TTagType kind) {
  if (!FileExists(fileName)) return false;
  bool ok = false;
  if (IsMpegLike(fileName)) {
    TagLib::MPEG::File f(EncodedName(fileName).constData(), false);
    int tags = TagLib::MPEG::File::AllTags;
    if (kind == ttID3v1) tags = TagLib::MPEG::File::ID3v1;
    if (kind == ttID3v2) tags = TagLib::MPEG::File::ID3v2;
    if (kind == ttAPEv2) tags = TagLib::MPEG::File::APE;
    ok = f.isOpen() && !f.readOnly() && f.strip(tags);
  } else if (kind == ttAutomatic) {
    const QList<TTagPicture> none;
    ok = SaveTagSet(fileName, TTagSet(), ttAutomatic, &none);
  }
  // An ID3 or APEv2 kind asked of a container with tags of its own (MP4, Ogg, FLAC) is not
  // there to remove; its own tags stay.
  DeleteEmptyTmpBeside(fileName);
  return ok;
}

bool WriteTags(const QString& fileName, const TTagRec& rec, TTagType kind) {
  if (!FileExists(fileName)) return false;
  TTagSet set = LoadTagSet(fileName, nullptr);
  SetOrClear(set, "ARTIST", rec.Artist);
  SetOrClear(set, "ALBUM", rec.Album);
  SetOrClear(set, "TITLE", rec.Title);
  SetOrClear(set, "GENRE", rec.Genre);
  SetOrClear(set, "DATE", rec.Year);
  SetOrClear(set, "COMMENT", rec.Comment);
  if (rec.TrackNo != TAG_COPY_MARKER || rec.TrackCount != TAG_COPY_MARKER) {
    // Track number and count share one ID3v2 frame ("n/m"); a marker keeps its half.
    const QString track = First(set, "TRACKNUMBER");
    const int slash = track.indexOf(QLatin1Char('/'));
    const QString no = rec.TrackNo == TAG_COPY_MARKER ? (slash >= 0 ? track.left(slash) : track) : rec.TrackNo;
    const QString count =
        rec.TrackCount == TAG_COPY_MARKER ? (slash >= 0 ? track.mid(slash + 1) : QString()) : rec.TrackCount;
    set.erase("TRACKTOTAL");
    set.erase("TOTALTRACKS");
    SetOrClear(set, "TRACKNUMBER", count.isEmpty() || no.isEmpty() ? no : no + QLatin1Char('/') + count);
  }
  // The encoder fields: ID3v2 TENC and TSSE, MP4's encoding tool; Vorbis comments name the
  // program ENCODER and its settings ENCODER_OPTIONS.
  const bool bVorbis = HasVorbisComments(fileName);
  SetOrClear(set, bVorbis ? "ENCODER" : "ENCODEDBY", rec.EncodedBy);
  SetOrClear(set, bVorbis ? "ENCODER_OPTIONS" : "ENCODING", rec.EncoderSettings);
  return SaveTagSet(fileName, set, kind);
}

}  // namespace sonarvo
