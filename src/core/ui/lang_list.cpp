/*
 * Builds the catalogue of language files and answers lookups on it. PrepareLangIniList empties the
 * list and resets its display-name keys before scanning, so each call rebuilds it, whereas
 * AddIniFilesFromDirs on its own appends to FItems. The lookups return pointers into FItems, which
 * a later append or Clear can invalidate, so such pointers and IndexOf belong together only
 * between rebuilds.
 */
#include "ui/lang_list.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

#include "config/ini_file.h"
#include "ui/app_strings.h"

namespace sonarvo {

TLangIniList LangIniList;

namespace {

QString Normalized(const QString& s) { return s.trimmed().toUpper(); }

}  // namespace

void TLangIniList::AddIniFilesFromDir(const QString& dir, const QString& ext) { AddIniFilesFromDirs({dir}, ext); }

void TLangIniList::AddIniFilesFromDirs(const QStringList& dirs, const QString& ext) {
  QString suffix = ext;
  // ".ini" and "ini" both become "ini" for the suffix test.
  if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
  QFileInfoList files;
  QSet<QString> seen;
  for (const QString& dir : dirs) {
    if (dir.isEmpty() || !QDir(dir).exists()) continue;
    for (const QFileInfo& fi : QDir(dir).entryInfoList(QDir::Files | QDir::Readable)) {
      if (fi.suffix().compare(suffix, Qt::CaseInsensitive) != 0) continue;
      // The duplicate test is case-sensitive while the suffix test is not, so a user's
      // "german.ini" does not hide a shipped "German.ini".
      if (seen.contains(fi.fileName())) continue;
      seen.insert(fi.fileName());
      files << fi;
    }
  }
  // Name order stands in for the directory listing order, which Linux leaves unspecified.
  std::stable_sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
    // stable_sort keeps directory order among names that differ only in case.
    return a.fileName().compare(b.fileName(), Qt::CaseInsensitive) < 0;
  });
  for (const QFileInfo& fi : files) {
    if (fi.size() > MAX_LANG_FILE_SIZE) continue;
    const TIniFile ini(fi.absoluteFilePath());
    const QString displayName = ini.ReadString(SectionWithDisplayName, DisplayNameID, QString()).trimmed();
    // A file skipped here has already entered seen, so it still hides same-named files in later
    // directories.
    if (displayName.isEmpty()) continue;
    TLangIniListItem item;
    item.FileName = fi.absoluteFilePath();
    item.DisplayName = displayName;
    item.LangName_InEnglish = ini.ReadString(QStringLiteral("INFO"), QStringLiteral("LangName_InEnglish"), QString()).trimmed();
    item.LangName_Native = ini.ReadString(QStringLiteral("INFO"), QStringLiteral("LangName_Native"), QString()).trimmed();
    FItems.append(item);
  }
}

const TLangIniListItem* TLangIniList::GetItemByNativeName(const QString& name) const {
  const QString wanted = Normalized(name);
  for (const TLangIniListItem& item : FItems)
    if (Normalized(item.LangName_Native) == wanted) return &item;
  return nullptr;
}

const TLangIniListItem* TLangIniList::GetItemByShortFileName(const QString& fileName) const {
  const QString wanted = Normalized(fileName);
  for (const TLangIniListItem& item : FItems)
    if (Normalized(QFileInfo(item.FileName).fileName()) == wanted) return &item;
  return nullptr;
}

int TLangIniList::IndexOf(const TLangIniListItem* item) const {
  // Compares addresses, so only a pointer into this list's FItems matches; a pointer to a copied
  // item gives -1.
  for (int i = 0; i < FItems.size(); ++i)
    if (&FItems[i] == item) return i;
  return -1;
}

void PrepareLangIniList(TLangIniList& list, const QString& langDir) { PrepareLangIniList(list, QStringList{langDir}); }

void PrepareLangIniList(TLangIniList& list, const QStringList& langDirs) {
  list.Clear();
  list.SectionWithDisplayName = QStringLiteral("INFO");
  list.DisplayNameID = QStringLiteral("LangName_InEnglish");
  list.AddIniFilesFromDirs(langDirs, QStringLiteral("ini"));
}

}  // namespace sonarvo
