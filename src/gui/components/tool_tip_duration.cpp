#include "components/tool_tip_duration.h"

#include <QEvent>
#include <QWidget>

namespace sonarvo {

TToolTipDuration::TToolTipDuration(int durationMs, QObject* parent) : QObject(parent), FDurationMs(durationMs) {}

bool TToolTipDuration::eventFilter(QObject* watched, QEvent* event) {
  // The widget still shows its tip itself (item views and menus keep their own handling);
  // only a duration that nobody chose is filled in.
  if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
    auto* w = static_cast<QWidget*>(watched);
    if (w->toolTipDuration() < 0) w->setToolTipDuration(FDurationMs);
  }
  return false;
}

}  // namespace sonarvo
