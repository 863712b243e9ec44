#pragma once
// The profile list of the settings column: "The last session settings", "Default encoder
// settings" and one entry per profile file, each drawn 36 pixels high in the colours the
// core computes for the active visual style and the profile's own colours.
#include <QComboBox>
#include <QList>
#include <QStyledItemDelegate>

#include "config/profile_colors.h"
#include "config/profiles.h"

namespace sonarvo {

constexpr int PROFILE_ITEM_HEIGHT = 36;

class TProfileCombo : public QComboBox {
  Q_OBJECT
 public:
  explicit TProfileCombo(QWidget* parent = nullptr);

  // Rebuilds the list (GetProfiles' result) and selects entry 0.
  void SetProfiles(const QList<TProfileInfo>& profiles, const QString& lastSessionText, const QString& defaultsText);
  const QList<TProfileInfo>& Profiles() const { return FProfiles; }
  void SetStyleName(const QString& styleName);
  void SetExtractAudioStreamText(const QString& text);

  // How entry is drawn, in the open list or in the closed box.
  TProfileEntryLook EntryLook(int entry, bool bSelected, bool bOpenList) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QList<TProfileInfo> FProfiles;
  QString FStyleName;
  QString FExtractText = QStringLiteral("Try extract original audio stream");
};

// Draws one entry of the open list.
class TProfileItemDelegate : public QStyledItemDelegate {
 public:
  explicit TProfileItemDelegate(TProfileCombo* combo) : QStyledItemDelegate(combo), FCombo(combo) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  TProfileCombo* FCombo;
};

// Paints an entry's look into rect.
void PaintProfileEntry(QPainter* painter, const QRect& rect, const TProfileEntryLook& look, const QFont& font);

}  // namespace sonarvo
