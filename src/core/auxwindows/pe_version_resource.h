#pragma once
// The string table of a Windows version resource (VS_VERSIONINFO): a tree of blocks, each
// { u16 length, u16 value length, u16 type, UTF-16 key, padding, value, padding, children }.
#include <QByteArray>
#include <QString>

namespace sonarvo {

struct TVersionStrings {
  QString ProductVersion;
  QString FileVersion;
  QString FileDescription;
};

// Reads the first string table below "StringFileInfo". Returns false (and leaves out unchanged)
// when the bytes hold no VS_VERSION_INFO block with such a table. Every length in the bytes is
// checked against the buffer, so malformed data only ends the walk early.
bool ParseVersionResource(const QByteArray& data, TVersionStrings& out);

}  // namespace sonarvo
