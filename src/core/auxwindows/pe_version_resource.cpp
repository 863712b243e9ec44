#include "auxwindows/pe_version_resource.h"

#include "auxwindows/bounded_file.h"

namespace sonarvo {

namespace {

struct TBlock {
  int End = 0;  // one past the block's last byte, never past the enclosing block
  QString Key;
  int ValueAt = 0;
  int ChildrenAt = 0;
};

int Align4(int offset) { return (offset + 3) & ~3; }

// The UTF-16 text from at up to a terminating zero or end; *next is the byte after the zero.
QString ReadUtf16Z(const QByteArray& d, int at, int end, int* next) {
  const auto* p = reinterpret_cast<const uchar*>(d.constData());
  QString s;
  int i = at;
  for (; i + 1 < end; i += 2) {
    const char16_t c = GetU16(p + i);
    if (c == 0) {
      i += 2;
      break;
    }
    s += QChar(c);
  }
  if (next) *next = i < end ? i : end;
  return s;
}

bool ReadBlock(const QByteArray& d, int at, int limit, TBlock& b) {
  if (at < 0 || at + 6 > limit) return false;
  const auto* p = reinterpret_cast<const uchar*>(d.constData());
  const int length = GetU16(p + at);
  const int valueLength = GetU16(p + at + 2);
  const int type = GetU16(p + at + 4);
  if (length < 6) return false;
  b.End = at + length < limit ? at + length : limit;
  int keyEnd = 0;
  b.Key = ReadUtf16Z(d, at + 6, b.End, &keyEnd);
  b.ValueAt = Align4(keyEnd);
  if (b.ValueAt > b.End) b.ValueAt = b.End;
  // Text values count 16-bit characters, binary values count bytes.
  const int valueBytes = type == 1 ? valueLength * 2 : valueLength;
  b.ChildrenAt = Align4(b.ValueAt + (valueBytes < b.End - b.ValueAt ? valueBytes : b.End - b.ValueAt));
  return true;
}

// Calls visit for every child block of parent; stops early when visit returns false.
template <typename F>
void ForEachChild(const QByteArray& d, const TBlock& parent, F visit) {
  int at = parent.ChildrenAt;
  TBlock child;
  while (at < parent.End && ReadBlock(d, at, parent.End, child)) {
    if (!visit(child)) return;
    at = Align4(child.End);  // a block is at least 6 bytes long, so this always advances
  }
}

}  // namespace

bool ParseVersionResource(const QByteArray& data, TVersionStrings& out) {
  if (data.size() > 65536) return false;
  TBlock root;
  if (!ReadBlock(data, 0, static_cast<int>(data.size()), root) || root.Key != QLatin1String("VS_VERSION_INFO"))
    return false;
  bool bFound = false;
  TVersionStrings vs;
  ForEachChild(data, root, [&](const TBlock& info) {
    if (info.Key != QLatin1String("StringFileInfo")) return true;
    ForEachChild(data, info, [&](const TBlock& table) {
      bFound = true;
      ForEachChild(data, table, [&](const TBlock& str) {
        // Compilers disagree on the value length of strings; the text runs to its zero.
        const QString value = ReadUtf16Z(data, str.ValueAt, str.End, nullptr);
        if (str.Key == QLatin1String("ProductVersion"))
          vs.ProductVersion = value;
        else if (str.Key == QLatin1String("FileVersion"))
          vs.FileVersion = value;
        else if (str.Key == QLatin1String("FileDescription"))
          vs.FileDescription = value;
        return true;
      });
      return false;  // only the first string table counts
    });
    return !bFound;
  });
  if (bFound) out = vs;
  return bFound;
}

}  // namespace sonarvo
