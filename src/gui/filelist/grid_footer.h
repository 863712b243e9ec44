#pragma once
// The footer row of the file list: the totals of the list model's footer, each under its
// column, following the header's widths, order, hidden columns and horizontal scrolling.
#include <QWidget>

namespace sonarvo {

class TFileListView;

class TGridFooter : public QWidget {
  Q_OBJECT
 public:
  explicit TGridFooter(TFileListView* view, QWidget* parent = nullptr);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  TFileListView* FView;
};

}  // namespace sonarvo
