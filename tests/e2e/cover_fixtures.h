#pragma once
// Covers the tests put into media with TagLib itself (FFmpeg cannot write WM/Picture), and
// the APIC frames of an MP3 as a player reads them.
#include <taglib/asffile.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace sonarvo::test {

inline TagLib::ByteVector ToByteVector(const QByteArray& a) {
  return TagLib::ByteVector(a.constData(), static_cast<unsigned>(a.size()));
}
inline QByteArray FromByteVector(const TagLib::ByteVector& v) {
  return QByteArray(v.data(), static_cast<qsizetype>(v.size()));
}

// Adds one front-cover WM/Picture per entry to a WMA file.
inline bool AddWmPictures(const QString& wma, const QList<QByteArray>& pictures) {
  TagLib::ASF::File f(QFile::encodeName(wma).constData());
  if (!f.isValid()) return false;
  for (const QByteArray& bytes : pictures) {
    TagLib::ASF::Picture p;
    p.setType(TagLib::ASF::Picture::FrontCover);
    p.setMimeType("image/png");
    p.setDescription("WM cover");
    p.setPicture(ToByteVector(bytes));
    f.tag()->addAttribute("WM/Picture", TagLib::ASF::Attribute(p));
  }
  return f.save();
}

struct TApic {
  QByteArray Data;
  QString Mime, Description;
  int Type = -1;
};

inline QList<TApic> ApicFrames(const QString& mp3) {
  TagLib::MPEG::File f(QFile::encodeName(mp3).constData());
  QList<TApic> out;
  if (!f.isValid() || !f.hasID3v2Tag()) return out;
  for (const TagLib::ID3v2::Frame* fr : f.ID3v2Tag()->frameList("APIC")) {
    const auto* a = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(fr);
    if (!a) continue;
    out << TApic{FromByteVector(a->picture()), QString::fromStdString(a->mimeType().to8Bit(true)),
                 QString::fromStdString(a->description().to8Bit(true)), static_cast<int>(a->type())};
  }
  return out;
}

}  // namespace sonarvo::test
