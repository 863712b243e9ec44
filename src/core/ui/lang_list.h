#pragma once
// The catalogue of language files: every INI file in the language directory that names its
// language, as the options window offers them.
#include <QList>
#include <QString>
#include <QStringList>

namespace sonarvo {

struct TLangIniListItem {
  QString FileName;  // full path
  QString LangName_InEnglish;
  QString LangName_Native;
  QString DisplayName;  // DisplayNameID of SectionWithDisplayName
};

class TLangIniList {
 public:
  QString SectionWithDisplayName = QStringLiteral("INFO");
  QString DisplayNameID = QStringLiteral("LangName_InEnglish");

  // Adds every file "*.<ext>" of dir itself (a leading "." of ext is ignored; the extension is
  // compared without regard to case), in name order, that has a non-blank display name. Files
  // that are not regular files, unreadable or larger than a language file can be are skipped.
  void AddIniFilesFromDir(const QString& dir, const QString& ext);
  // The same over several directories: a file name found in an earlier directory hides the
  // files of that name in later ones (the user's own files come first); the result is in name
  // order across all of them.
  void AddIniFilesFromDirs(const QStringList& dirs, const QString& ext);

  // The first item whose native name, trimmed and upper-cased, equals name trimmed and
  // upper-cased; nullptr when there is none.
  const TLangIniListItem* GetItemByNativeName(const QString& name) const;
  // The same for the file name without directory.
  const TLangIniListItem* GetItemByShortFileName(const QString& fileName) const;
  // The position of an item returned above, or -1 (for nullptr).
  int IndexOf(const TLangIniListItem* item) const;

  int Count() const { return static_cast<int>(FItems.size()); }
  const TLangIniListItem& Item(int index) const { return FItems.at(index); }
  const QList<TLangIniListItem>& Items() const { return FItems; }
  void Clear() { FItems.clear(); }

 private:
  QList<TLangIniListItem> FItems;
};

// The catalogue the options window shows, built once at start.
extern TLangIniList LangIniList;

// Empties the catalogue, resets its display-name settings ("INFO" / "LangName_InEnglish") and
// fills it from langDir with the extension "ini".
void PrepareLangIniList(TLangIniList& list, const QString& langDir);
// The same from several directories (the user's, then the shipped ones).
void PrepareLangIniList(TLangIniList& list, const QStringList& langDirs);

}  // namespace sonarvo
