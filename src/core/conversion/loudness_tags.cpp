/*
 * Writes and reads ReplayGain values in an output's own tag container through TagLib.
 * ReplayGainTagNames and ReplayGainFields choose the field names and texts per format: R128
 * integers for Opus, gain and peak texts elsewhere. The write and read functions open the file by
 * its tag system and format id and touch only those fields. Names cross between Qt and TagLib as
 * UTF-8, and file names in the local file-name encoding.
 */
#include "conversion/loudness_tags.h"

#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mp4item.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include <QFile>

#include "media/loudness.h"

namespace sonarvo {

namespace {

const QString kTrackGain = QStringLiteral("REPLAYGAIN_TRACK_GAIN");
const QString kTrackPeak = QStringLiteral("REPLAYGAIN_TRACK_PEAK");
const QString kAlbumGain = QStringLiteral("REPLAYGAIN_ALBUM_GAIN");
const QString kAlbumPeak = QStringLiteral("REPLAYGAIN_ALBUM_PEAK");
const QString kR128Track = QStringLiteral("R128_TRACK_GAIN");
const QString kR128Album = QStringLiteral("R128_ALBUM_GAIN");
// MP4 freeform atoms are named by this prefix plus the field name, e.g.
// "----:com.apple.iTunes:REPLAYGAIN_TRACK_GAIN".
const QString kItunesPrefix = QStringLiteral("----:com.apple.iTunes:");
// ID3v2.3, as the rest of the tag step writes.
constexpr TagLib::ID3v2::Version kID3v2Version = TagLib::ID3v2::v3;

TagLib::String Str(const QString& s) { return TagLib::String(s.toUtf8().constData(), TagLib::String::UTF8); }
// toCString(true) asks TagLib for UTF-8 rather than Latin-1, matching Str.
QString QStr(const TagLib::String& s) { return QString::fromUtf8(s.toCString(true)); }

QByteArray Name(const QString& fileName) { return QFile::encodeName(fileName); }

bool IsOpus(const TOutputFormat& f) { return f.Id == ofOpus; }

// addField's third argument replaces any existing values of the field, so a rerun leaves one value
// per name.
void SetXiph(TagLib::Ogg::XiphComment& x, const QMap<QString, QString>& fields) {
  for (auto it = fields.begin(); it != fields.end(); ++it) x.addField(Str(it.key()), Str(it.value()), true);
}

// Returns only the first value of each present, non-empty field; a null comment gives an empty
// map.
QMap<QString, QString> GetXiph(TagLib::Ogg::XiphComment* x, const QStringList& names) {
  QMap<QString, QString> out;
  if (!x) return out;
  const TagLib::Ogg::FieldListMap& m = x->fieldListMap();
  for (const QString& n : names) {
    const auto it = m.find(Str(n));
    if (it != m.end() && !it->second.isEmpty()) out[n] = QStr(it->second.front());
  }
  return out;
}

}  // namespace

bool CanTagReplayGain(const TOutputFormat& f) {
  return f.Tags == tsID3 || f.Tags == tsMP4 || f.Tags == tsVorbisComment;
}

// Opus gets only R128 gains and no peak fields; the other formats get a gain and a peak per level,
// track first.
QStringList ReplayGainTagNames(const TOutputFormat& f, bool bAlbum) {
  if (!CanTagReplayGain(f)) return {};
  if (IsOpus(f)) return bAlbum ? QStringList{kR128Track, kR128Album} : QStringList{kR128Track};
  QStringList names{kTrackGain, kTrackPeak};
  if (bAlbum) names << kAlbumGain << kAlbumPeak;
  return names;
}

// Fills only the levels flagged in v. A format without fields, or a v with neither flag, gives an
// empty map, which the writer treats as failure.
QMap<QString, QString> ReplayGainFields(const TOutputFormat& f, const TReplayGainValues& v) {
  QMap<QString, QString> out;
  if (!CanTagReplayGain(f)) return out;
  if (IsOpus(f)) {
    if (v.bTrack) out[kR128Track] = QString::number(R128GainQ78(v.TrackLufs));
    if (v.bAlbum) out[kR128Album] = QString::number(R128GainQ78(v.AlbumLufs));
    return out;
  }
  if (v.bTrack) {
    out[kTrackGain] = ReplayGainText(ReplayGainDb(v.TrackLufs));
    out[kTrackPeak] = ReplayGainPeakText(v.TrackPeak);
  }
  if (v.bAlbum) {
    out[kAlbumGain] = ReplayGainText(ReplayGainDb(v.AlbumLufs));
    out[kAlbumPeak] = ReplayGainPeakText(v.AlbumPeak);
  }
  return out;
}

// Files are opened with their audio properties unread (second argument false), as only tags are
// touched.
bool WriteReplayGainTags(const QString& fileName, const TOutputFormat& f, const TReplayGainValues& v) {
  const QMap<QString, QString> fields = ReplayGainFields(f, v);
  if (fields.isEmpty()) return false;
  const QByteArray name = Name(fileName);
  switch (f.Tags) {
    case tsID3: {
      TagLib::MPEG::File file(name.constData(), false);
      if (!file.isValid()) return false;
      // true creates the ID3v2 tag when the file has none.
      TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
      for (auto it = fields.begin(); it != fields.end(); ++it) {
        // One TXXX frame per description: an older value is replaced, not doubled.
        if (auto* old = TagLib::ID3v2::UserTextIdentificationFrame::find(tag, Str(it.key()))) tag->removeFrame(old);
        // The tag takes ownership of the frame once it is added.
        auto* frame = new TagLib::ID3v2::UserTextIdentificationFrame(TagLib::String::UTF8);
        frame->setDescription(Str(it.key()));
        frame->setText(Str(it.value()));
        tag->addFrame(frame);
      }
      // Saves only the ID3v2 tag, as version 2.3, stripping no other tag and not duplicating tags.
      return file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, kID3v2Version,
                       TagLib::File::DoNotDuplicate);
    }
    case tsMP4: {
      TagLib::MP4::File file(name.constData(), false);
      if (!file.isValid() || !file.tag()) return false;
      for (auto it = fields.begin(); it != fields.end(); ++it)
        file.tag()->setItem(Str(kItunesPrefix + it.key()), TagLib::MP4::Item(TagLib::StringList(Str(it.value()))));
      return file.save();
    }
    case tsVorbisComment: {
      if (f.Id == ofFLAC) {
        TagLib::FLAC::File file(name.constData(), false);
        if (!file.isValid()) return false;
        // xiphComment(true) creates the FLAC Vorbis comment block when it is missing.
        SetXiph(*file.xiphComment(true), fields);
        return file.save();
      }
      if (IsOpus(f)) {
        TagLib::Ogg::Opus::File file(name.constData(), false);
        if (!file.isValid() || !file.tag()) return false;
        SetXiph(*file.tag(), fields);
        return file.save();
      }
      TagLib::Ogg::Vorbis::File file(name.constData(), false);
      if (!file.isValid() || !file.tag()) return false;
      SetXiph(*file.tag(), fields);
      return file.save();
    }
    default:
      return false;
  }
}

QMap<QString, QString> ReadReplayGainTags(const QString& fileName, const TOutputFormat& f) {
  QMap<QString, QString> out;
  // Album names are included, so every field the format can hold is looked for.
  const QStringList names = ReplayGainTagNames(f, true);
  const QByteArray name = Name(fileName);
  switch (f.Tags) {
    case tsID3: {
      TagLib::MPEG::File file(name.constData(), false);
      TagLib::ID3v2::Tag* tag = file.isValid() ? file.ID3v2Tag(false) : nullptr;
      if (!tag) return out;
      for (const QString& n : names)
        if (auto* frame = TagLib::ID3v2::UserTextIdentificationFrame::find(tag, Str(n)))
          if (frame->fieldList().size() > 1) out[n] = QStr(frame->fieldList()[1]);
      return out;
    }
    case tsMP4: {
      TagLib::MP4::File file(name.constData(), false);
      if (!file.isValid() || !file.tag()) return out;
      for (const QString& n : names) {
        const TagLib::MP4::Item item = file.tag()->item(Str(kItunesPrefix + n));
        if (item.isValid() && !item.toStringList().isEmpty()) out[n] = QStr(item.toStringList().front());
      }
      return out;
    }
    case tsVorbisComment: {
      if (f.Id == ofFLAC) {
        TagLib::FLAC::File file(name.constData(), false);
        return file.isValid() ? GetXiph(file.xiphComment(false), names) : out;
      }
      if (IsOpus(f)) {
        TagLib::Ogg::Opus::File file(name.constData(), false);
        return file.isValid() ? GetXiph(file.tag(), names) : out;
      }
      TagLib::Ogg::Vorbis::File file(name.constData(), false);
      return file.isValid() ? GetXiph(file.tag(), names) : out;
    }
    default:
      return out;
  }
}

}  // namespace sonarvo
