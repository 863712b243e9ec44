/*
 * Keeps a tool button in step with a QAction. Clicks go to the action's trigger, and each change
 * signal of the action copies its enabled, checkable, checked and icon states back. The caption
 * and hint belong to the button, and every setter ends by recomputing the accessible name from the
 * latest caption, hint and action text.
 */
#include "components/action_button.h"

#include <QAction>
#include <algorithm>

namespace sonarvo {

TActionButton::TActionButton(QAction* action, const QString& caption, QWidget* parent)
    : QToolButton(parent), FAction(action) {
  setFocusPolicy(Qt::TabFocus);
  // The lambda's context object is FAction, so the connection is dropped when the action is
  // destroyed.
  connect(this, &QToolButton::clicked, FAction, [this] { FAction->trigger(); });
  connect(FAction, &QAction::changed, this, &TActionButton::SyncFromAction);
  SyncFromAction();
  SetCaption(caption);
}

void TActionButton::SetCaption(const QString& caption) {
  FCaption = caption;
  setText(caption);
  setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
  UpdateAccessibleName();
}

void TActionButton::SetHint(const QString& hint) {
  FHint = hint;
  setToolTip(hint);
  UpdateAccessibleName();
}

void TActionButton::UpdateAccessibleName() {
  // A caption of symbols alone (">>>", "...") says nothing read aloud: the hint names the button.
  const bool bWords = std::any_of(FCaption.cbegin(), FCaption.cend(), [](QChar c) { return c.isLetterOrNumber(); });
  // E.g. caption ">>>" with hint "Next page" gives "Next page"; caption "Add" keeps "Add" whatever
  // the hint; an empty hint leaves the caption, and an empty result falls to the action's text.
  QString name = bWords || FHint.isEmpty() ? FCaption : FHint;
  if (name.isEmpty()) name = FAction->text();
  setAccessibleName(name.remove(QLatin1Char('&')));
}

void TActionButton::SyncFromAction() {
  setEnabled(FAction->isEnabled());
  setCheckable(FAction->isCheckable());
  setChecked(FAction->isChecked());
  setIcon(FAction->icon());
  UpdateAccessibleName();
}

}  // namespace sonarvo
