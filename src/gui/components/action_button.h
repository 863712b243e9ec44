#pragma once
// A tool button that repeats an action but keeps a caption of its own (the toolbar's "Add
// files" for the action "Add files to list..."): it triggers the action, and follows its
// enabled, checked and icon states.
#include <QToolButton>

namespace sonarvo {

class TActionButton : public QToolButton {
  Q_OBJECT
 public:
  TActionButton(QAction* action, const QString& caption, QWidget* parent = nullptr);
  QAction* Action() const { return FAction; }
  // The caption; an empty caption shows the icon alone and names the button by its hint.
  void SetCaption(const QString& caption);
  void SetHint(const QString& hint);

 private:
  void SyncFromAction();
  void UpdateAccessibleName();
  QAction* FAction;
  QString FCaption;
  QString FHint;
};

}  // namespace sonarvo
