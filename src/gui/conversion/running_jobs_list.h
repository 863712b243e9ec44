#pragma once
// The progress window's list of the jobs in flight while several run at once: one line per
// job slot with the input's file name, its own bar and FFmpeg's speed. Read-only; the number
// of lines is the number of slots, so the window's height stays put while jobs come and go.
#include <QTableWidget>
#include <optional>

#include "conversion/run_view.h"
#include "ui/style_color_sets.h"

namespace sonarvo {

class TLevelProgressBar;

class TRunningJobsList : public QTableWidget {
  Q_OBJECT
 public:
  enum TColumn { colFile, colPercent, colSpeed };
  explicit TRunningJobsList(QWidget* parent = nullptr);
  // One line per slot; with more slots than fit, the list scrolls.
  void SetSlots(int count);
  // The jobs in flight, in row order; the lines beyond them are empty.
  void SetJobs(const QList<TRunningJob>& jobs);
  void SetColors(const std::optional<TStyleColorSet>& set);

  // For tests and screenshots.
  QString Text(int line, TColumn column) const;  // the percent column: "45%"
  bool IsBarShown(int line) const;

 private:
  TLevelProgressBar* Bar(int line) const;
  std::optional<TStyleColorSet> FColors;
};

}  // namespace sonarvo
