// Arbitrary bytes as a directory list ("directories.ini", ".dirlist"): reading, the duplicate
// removal and the editor's grid must neither crash nor hang, and a list read, written and read
// again is the same list.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "config/directory_lists.h"
#include "config/ini_file.h"

namespace {

bool SameList(const QList<sonarvo::TListFileRec>& a, const QList<sonarvo::TListFileRec>& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i)
    if (a[i].Active != b[i].Active || a[i].ItemValue != b[i].ItemValue) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  sonarvo::TIniFile ini;
  ini.SetText(sonarvo::DecodeTextFileBytes(bytes));
  // Stripping is chosen by the input's length, not run both ways: each input costs half, and a
  // byte more or less reaches the other way.
  {
    const bool bStrip = size % 2 == 1;
    QList<sonarvo::TListFileRec> arr;
    sonarvo::ListFileEntries(ini, arr, bStrip);
    for (const sonarvo::TListFileRec& rec : arr)
      if (rec.ItemValue.isEmpty()) std::abort();

    // What is saved reads back as it was, but for entries a line cannot hold. Stripping is
    // applied by the writer and again by the reader ("/a//" is saved as "/a/", read as "/a").
    QList<sonarvo::TListFileRec> storable;
    for (sonarvo::TListFileRec rec : arr) {
      if (bStrip) rec.ItemValue = sonarvo::StripDirectory(sonarvo::StripDirectory(rec.ItemValue));
      if (!rec.ItemValue.isEmpty() && !rec.ItemValue.contains(QLatin1Char('\n')) &&
          !rec.ItemValue.contains(QLatin1Char('\r')))
        storable << rec;
    }
    sonarvo::TIniFile saved;
    saved.SetText(sonarvo::ListFileText(arr, true, sonarvo::DIRECTORIES_LIST_COMMENT, bStrip));
    QList<sonarvo::TListFileRec> back;
    sonarvo::ListFileEntries(saved, back, bStrip);
    if (!SameList(storable, back)) std::abort();

    sonarvo::RemoveDuplicateEntries(arr, false);
    sonarvo::GetComboListItems(arr);
    sonarvo::TDirListRows rows;
    sonarvo::LoadGridData(rows, arr, QStringLiteral("/music"));
    sonarvo::SaveGridData(rows, arr);
  }
  return 0;
}
