#pragma once
// The ten text tags of a media file and the tag operations the conversion needs: read the
// tags of an input, copy them into an output, remove them, or write a record, each with a
// chosen tag kind. Backed by TagLib; every call opens and frees its own file object.
#include <QList>
#include <QString>

#include "conversion/tag_pictures.h"

namespace TagLib {
class IOStream;
}

namespace sonarvo {

struct TTagRec {
  QString Artist;
  QString Album;
  QString Title;
  QString Genre;
  QString Year;
  QString Comment;
  QString TrackNo;
  QString TrackCount;
  QString EncodedBy;
  QString EncoderSettings;
  // Not used: pictures travel with CopyTags (TTagPictures); the references stay empty.
  QString CoverJpg;
  QString CoverPng;
  bool operator==(const TTagRec&) const = default;
};

// A field holding this marker is left as the file has it by WriteTags.
inline const QString TAG_COPY_MARKER = QStringLiteral("<@COPY>");

enum TTagType { ttNone, ttAutomatic, ttAPEv2, ttFlac, ttID3v1, ttID3v2, ttMP4, ttOpusVorbis, ttWAV, ttWMA, ttMP4Xtra };

void ClearTagRec(TTagRec& rec);

// Clears rec, then fills it from every tag kind present in the file (when tags were found).
// Returns true when the file had tags.
bool ReadTags(const QString& fileName, TTagRec& rec);
// The same on media held in a stream (bytes in memory), read as a file of the stream's name
// would be; with pictures, also the pictures, as ReadTagPictures gives them.
bool ReadTags(TagLib::IOStream& stream, TTagRec& rec, TTagPictures* pictures = nullptr);

// Loads the source's tags and pictures and saves them into target as the given kind. The
// pictures replace the target's: in ID3v2 for MPEG files (so not with ttID3v1 or ttAPEv2), in
// the container's own place otherwise, never in WAV. rejected lists the source's pictures that
// were left out (damaged, or larger than MAX_TAG_PICTURE_SIZE).
bool CopyTags(const QString& source, const QString& target, TTagType kind,
              QList<TPictureProblem>* rejected = nullptr);

// The pictures of a file, front covers first; empty for a missing file.
TTagPictures ReadTagPictures(const QString& fileName);

// Removes the given kind (ttAutomatic: every kind, pictures included) from the file. An MP4,
// Ogg or FLAC file has no ID3 or APEv2 kind to remove: asked for one, it stays as it is. A
// zero-byte ".tmp" file named like the target is deleted afterwards.
bool RemoveTags(const QString& fileName, TTagType kind);

// Loads the file's tags, sets every field not holding TAG_COPY_MARKER (an empty field clears
// the tag) and saves them as the given kind. Pictures stay as they are. The encoder fields go
// into the container's own: ID3v2 TENC/TSSE, MP4 "©too", Vorbis ENCODER/ENCODER_OPTIONS.
bool WriteTags(const QString& fileName, const TTagRec& rec, TTagType kind);

}  // namespace sonarvo
