// Arbitrary bytes as a media file's tags and pictures, read through TagLib and the picture
// checks from memory. The first byte picks the name the stream goes by, and with it the
// reader, as a file's extension does: WMA/ASF, MP4, FLAC, Ogg Vorbis, Opus, MP3, AAC, or none
// (the reader is then chosen by content). The pictures that pass must be of a known kind and
// size.
#include <taglib/tbytevector.h>
#include <taglib/tbytevectorstream.h>

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "conversion/metadata_tags.h"
#include "conversion/tag_pictures.h"

namespace {

class TNamedStream : public TagLib::ByteVectorStream {
 public:
  TNamedStream(const TagLib::ByteVector& data, const char* name) : TagLib::ByteVectorStream(data), FName(name) {}
  TagLib::FileName name() const override { return FName; }

 private:
  const char* FName;
};

constexpr const char* kNames[] = {"fuzz.wma", "fuzz.m4a", "fuzz.flac", "fuzz.ogg",
                                  "fuzz.opus", "fuzz.mp3", "fuzz.aac", "fuzz"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const char* name = kNames[data[0] % (sizeof(kNames) / sizeof(kNames[0]))];
  TNamedStream stream(TagLib::ByteVector(reinterpret_cast<const char*>(data + 1), static_cast<unsigned>(size - 1)),
                      name);
  sonarvo::TTagRec rec;
  sonarvo::TTagPictures pictures;
  sonarvo::ReadTags(stream, rec, &pictures);
  for (const sonarvo::TTagPicture& p : pictures.Items) {
    if (p.Data.isEmpty() || p.Data.size() > sonarvo::MAX_TAG_PICTURE_SIZE) std::abort();
    if (sonarvo::PictureMimeType(p.Data).isEmpty() || p.MimeType.isEmpty()) std::abort();
  }
  return 0;
}
