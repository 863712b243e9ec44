#pragma once
// Every tool tip of the application stays on screen for the same time, whatever its length
// (Qt's own duration grows with the text). Installed on the application, it gives each widget
// that sets no duration of its own this one just before the widget shows its tip.
#include <QObject>

namespace sonarvo {

constexpr int kToolTipDurationMs = 10000;

class TToolTipDuration : public QObject {
 public:
  explicit TToolTipDuration(int durationMs, QObject* parent = nullptr);
  int DurationMs() const { return FDurationMs; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int FDurationMs;
};

}  // namespace sonarvo
