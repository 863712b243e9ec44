#pragma once
// The progress window's bar: the part reached is drawn stacked in three colour levels, the
// first up to 70 %, the second up to 90 %, the third above, each a gradient of the active
// visual style's colour set; the percentage is written across the middle.
#include <QProgressBar>
#include <optional>

#include "ui/style_color_sets.h"

namespace sonarvo {

class TLevelProgressBar : public QProgressBar {
  Q_OBJECT
 public:
  explicit TLevelProgressBar(QWidget* parent = nullptr);
  // The style's colours; without a set (the platform's look) they come from the palette.
  void SetColors(const std::optional<TStyleColorSet>& set);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<TStyleColorSet> FColors;
};

}  // namespace sonarvo
