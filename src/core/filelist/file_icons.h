#pragma once
// One icon per file extension, asked of the desktop at most once per extension, plus the
// program's own chapter icon under the pseudo-extension ".CHAPTER". The image list belongs
// to the window: icons reach it through the sink, which returns the new image's index.
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>

namespace sonarvo {

inline const QString CHAPTER_ICON_KEY = QStringLiteral(".CHAPTER");

class TFileIcons {
 public:
  // The desktop's icon for this very file, or an invalid QVariant when it has none.
  using TIconQuery = std::function<QVariant(const QString& fileName)>;
  // Appends an icon to the window's image list and returns its index.
  using TImageSink = std::function<int(const QVariant& icon)>;

  TFileIcons(TImageSink sink, TIconQuery query) : FSink(std::move(sink)), FQuery(std::move(query)) {}

  // Registers icon under ext (the dot is optional); an existing entry wins. -1 for no icon.
  int AddIcon(const QString& ext, const QVariant& icon);
  // The cached index for the file's extension, asking the desktop on the first file of it.
  int GetFileIconIndex(const QString& fileName);

  static QString ExtensionKey(const QString& ext);

 private:
  TImageSink FSink;
  TIconQuery FQuery;
  QHash<QString, int> FIconList;
};

}  // namespace sonarvo
