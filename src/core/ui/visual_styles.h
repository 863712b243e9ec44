#pragma once
// The catalogue of visual styles: the platform's own look and the style files of the styles
// directory, as the style manager knows them, plus the active style and style switching.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "config/app_params.h"
#include "ui/style_color_sets.h"
#include "ui/style_manager.h"
#include "ui/style_names.h"

namespace sonarvo {

struct TVisualStyle {
  QString Name;
  QString FileName;  // not filled
  int Index = 0;     // position in the style manager's list of names
};

class TVisualStyles {
 public:
  // Hooks filled by the main window: a style change may move the window, so its position is
  // remembered before and restored after; StyleChanged lets the windows recolour themselves.
  std::function<void()> OnRememberWindowPos;
  std::function<void()> OnRestoreWindowPos;
  std::function<void(const QString& name)> OnStyleChanged;

  explicit TVisualStyles(const QString& directory, TStyleManager& manager = StyleManager());
  // Several styles directories (the user's, then the shipped ones): a file name found in an
  // earlier directory hides the files of that name in later ones. Directory() is the first.
  explicit TVisualStyles(const QStringList& directories, TStyleManager& manager = StyleManager());
  TVisualStyles(const TVisualStyles&) = delete;
  TVisualStyles& operator=(const TVisualStyles&) = delete;

  // Loads every valid "*.vsf" file of the directories (not their subdirectories) into the style
  // manager, in file name order without regard to case, skipping broken files, then lists the
  // manager's names. The first entry ("Windows") becomes the active one.
  void GetStyles();

  int GetCount() const { return static_cast<int>(FVSList.size()); }
  const QList<TVisualStyle>& Styles() const { return FVSList; }
  QStringList Names() const;
  const TVisualStyle& ActiveStyle() const { return FActiveStyle; }
  int ActiveStyleIndex() const { return FActiveStyleIndex; }
  const QString& Directory() const { return FDirectory; }
  bool WindowsStyleFirst() const { return FWindowsStyleFirst; }

  // Activates a style the manager knows (name without regard to case) and reports the change;
  // a failed activation is ignored. An unknown name does nothing.
  void SetStyle(const QString& styleName);

 private:
  TStyleManager& FManager;
  QList<TVisualStyle> FVSList;
  int FActiveStyleIndex = 0;
  bool FWindowsStyleFirst = true;
  QString FDirectory;
  QStringList FDirectories;
  TVisualStyle FActiveStyle;
  bool FChangingStyle = false;
};

// The user's style choice: remembers it in the parameters, activates it and records whether
// it is dark. The caller then recolours its windows with GetStyleColorSet(ap.StyleName).
void SwitchVisualStyle(TVisualStyles& styles, TAppParams& ap, const QString& styleName);

}  // namespace sonarvo
