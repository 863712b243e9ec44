#include "ui/visual_styles.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

namespace sonarvo {

TVisualStyles::TVisualStyles(const QString& directory, TStyleManager& manager)
    : TVisualStyles(QStringList{directory}, manager) {}

TVisualStyles::TVisualStyles(const QStringList& directories, TStyleManager& manager)
    : FManager(manager),
      FWindowsStyleFirst(true),
      FDirectory(directories.value(0)),
      FDirectories(directories),
      FChangingStyle(false) {
  GetStyles();
}

void TVisualStyles::GetStyles() {
  FVSList.clear();
  QStringList paths;
  QSet<QString> seen;
  for (const QString& d : FDirectories) {
    if (d.isEmpty()) continue;
    const QDir dir(d);
    for (const QString& f : dir.entryList({QLatin1Char('*') + STYLE_FILE_EXT}, QDir::Files | QDir::Readable, QDir::NoSort)) {
      if (seen.contains(f)) continue;
      seen.insert(f);
      paths << dir.filePath(f);
    }
  }
  // Case-insensitive order of the file names; names differing only in case keep a fixed order,
  // so that the same file wins each time when two files declare one style name.
  std::sort(paths.begin(), paths.end(), [](const QString& pa, const QString& pb) {
    const QString a = QFileInfo(pa).fileName(), b = QFileInfo(pb).fileName();
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
  });
  for (const QString& p : paths) FManager.LoadFromFile(p);  // broken files are skipped
  const QStringList names = FManager.StyleNames();
  for (int i = 0; i < names.size(); ++i) FVSList.append(TVisualStyle{names[i], QString(), i});
  FActiveStyle = FVSList.isEmpty() ? TVisualStyle{} : FVSList.first();
  FActiveStyleIndex = 0;
}

QStringList TVisualStyles::Names() const {
  QStringList names;
  for (const TVisualStyle& s : FVSList) names << s.Name;
  return names;
}

void TVisualStyles::SetStyle(const QString& styleName) {
  const int index = FManager.IndexOf(styleName);
  if (index < 0) return;
  if (OnRememberWindowPos) OnRememberWindowPos();
  const QString name = FManager.StyleNames().at(index);
  FManager.TrySetStyle(name);  // a style that fails to activate still becomes the chosen one
  FActiveStyle.Name = name;
  FActiveStyle.Index = index;
  if (!FChangingStyle) {
    // A handler that switches the style again must not report a second time.
    FChangingStyle = true;
    if (OnStyleChanged) OnStyleChanged(name);
    FChangingStyle = false;
  }
  if (OnRestoreWindowPos) OnRestoreWindowPos();
}

void SwitchVisualStyle(TVisualStyles& styles, TAppParams& ap, const QString& styleName) {
  ap.StyleName = styleName;
  styles.SetStyle(styleName);
  ap.DarkStyle = IsDarkStyle(styleName);
}

}  // namespace sonarvo
