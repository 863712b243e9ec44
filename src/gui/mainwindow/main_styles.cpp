// The active visual style's colours on the controls the program draws itself (grid, panels,
// splitter, volume slider, tool-tips), and the icon list that suits the style's darkness.
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QSlider>
#include <QSplitter>
#include <QToolTip>

#include "components/flip_panel.h"
#include "config/profile_combo.h"
#include "filelist/file_list_view.h"
#include "mainwindow/form_main.h"
#include "ui/gui_icons.h"
#include "ui/qt_colors.h"
#include "ui/style_color_sets.h"
#include "ui/style_names.h"
#include "ui/visual_styles.h"

namespace sonarvo {

namespace {

// The colour as a "#rrggbb" name for style sheets.
QString Css(TColor c) { return ToQColor(c).name(); }

// A colour a little darker (positive) or lighter (negative), for borders and hover states.
QString Shade(TColor c, int percent) {
  const QColor q = ToQColor(c);
  // QColor scales brightness by the factor: Shade(c, -6) calls lighter(106), about 6% brighter,
  // and Shade(c, 10) calls darker(110), dividing by 1.1.
  return (percent >= 0 ? q.darker(100 + percent) : q.lighter(100 - percent)).name();
}

}  // namespace

void TFormMain::SetStyleColors(const QString& styleName) {
  // The dark flag follows the active style when FStyles exists, otherwise the name passed in.
  AppParams.DarkStyle = IsDarkStyle(FStyles ? FStyles->ActiveStyle().Name : styleName);
  const bool bPlatform = StyleColorSetIdOf(styleName) == scsWindows;
  const TStyleColorSet set = GetStyleColorSet(styleName);

  // Both branches touch the same widgets, so switching styles either way leaves none with the
  // previous style's colours.
  if (bPlatform) {
    // The platform's look (and styles without a colour set of their own): every control
    // follows the active palette, as designed.
    for (QWidget* w : {static_cast<QWidget*>(ng), static_cast<QWidget*>(spMain), static_cast<QWidget*>(FAudio.tbAudioVolume),
                       pnNav, tbNav, pnMain})
      w->setStyleSheet(QString());
    // A default QPalette drops any roles set by an earlier colour set.
    ng->setPalette(QPalette());
    for (TFlipPanel* p : {fpOutput, fpProfile, fpAudio, fpAdditional, fpTag}) {
      p->SetColors(TFlipPanelColors{});
      p->SetShowLine(true);
    }
    sboxNav->widget()->setAutoFillBackground(false);
  } else {
    // Starts from the view's own palette, so roles not set below keep their current colours.
    QPalette pal = ng->palette();
    pal.setColor(QPalette::Base, ToQColor(set[sceGridCell]));
    pal.setColor(QPalette::Window, ToQColor(set[sceGridBackground]));
    pal.setColor(QPalette::Text, ToQColor(set[sceGridCellText]));
    pal.setColor(QPalette::WindowText, ToQColor(set[sceGridCellText]));
    // Only the selection depends on focus: the Active group gets one colour, the Inactive group
    // another.
    pal.setColor(QPalette::Active, QPalette::Highlight, ToQColor(set[sceGridSelection]));
    pal.setColor(QPalette::Inactive, QPalette::Highlight, ToQColor(set[sceGridSelectionNoFocus]));
    pal.setColor(QPalette::HighlightedText, ToQColor(set[sceGridSelectedText]));
    pal.setColor(QPalette::AlternateBase, ToQColor(set[sceGridUncheckedRow]));
    ng->setPalette(pal);
    // %2 is shared by the outer border and the section and corner borders; %3, the header colour
    // lightened by 6, is the top of the header gradient and also fills the corner button.
    ng->setStyleSheet(QStringLiteral(
        "QTableView { gridline-color: %1; border: 1px solid %2; }"
        "QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %3, stop:1 %4);"
        " color: %5; border: 0; border-right: 1px solid %2; border-bottom: 1px solid %2; padding: 0 4px; }"
        "QTableCornerButton::section { background: %3; border: 1px solid %2; }")
                          .arg(Css(set[sceGridLines]), Css(set[sceGridHeaderLines]), Shade(set[sceGridHeader], -6),
                               Css(set[sceGridHeader]), Css(set[sceGridHeaderText])));
    TFlipPanelColors colors;
    colors.Body = ToQColor(set[scePanelBody]);
    colors.HeaderFrom = ToQColor(set[scePanelHeaderFrom]);
    colors.HeaderTo = ToQColor(set[scePanelHeaderTo]);
    colors.Border = ToQColor(set[scePanelBorder]);
    colors.HotBorder = ToQColor(set[scePanelHotBorder]);
    colors.HeaderText = ToQColor(set[scePanelHeaderText]);
    colors.HotHeader = ToQColor(set[scePanelHotHeader]);
    colors.Toggle = ToQColor(set[scePanelToggle]);
    colors.HotToggle = ToQColor(set[scePanelHotToggle]);
    // Every panel, the metadata panel included, gets the same colours and drops its line, which
    // the platform branch turns back on.
    for (TFlipPanel* p : {fpOutput, fpProfile, fpAudio, fpAdditional, fpTag}) {
      p->SetColors(colors);
      p->SetShowLine(false);
    }
    // Hovering the handle shows the panels' hot border colour.
    spMain->setStyleSheet(QStringLiteral("QSplitter::handle { background: %1; }"
                                         "QSplitter::handle:hover { background: %2; }")
                              .arg(Css(set[sceFooterSplitter]), Css(set[scePanelHotBorder])));
    // The id selectors match only the named widget, so the background and border do not cascade to
    // the child controls.
    pnNav->setStyleSheet(QStringLiteral("#pnNav { background: %1; border-left: 1px solid %2; }")
                             .arg(Css(set[scePanelBody]), Css(set[scePanelBorder])));
    tbNav->setStyleSheet(QStringLiteral("#tbNav { background: %1; }").arg(Css(set[sceHeaderPanelBody])));
    pnMain->setStyleSheet(QStringLiteral("#pnMain { background: %1; }").arg(Css(set[sceListPanel])));
    // Disabled, the groove and the filled part both take the track colour, so no progress shows on
    // a disabled slider.
    FAudio.tbAudioVolume->setStyleSheet(
        QStringLiteral("QSlider::groove:horizontal { height: 5px; background: %1; border: 1px solid %2; border-radius: 2px; }"
                       "QSlider::sub-page:horizontal { background: %3; border: 1px solid %2; border-radius: 2px; }"
                       "QSlider::handle:horizontal { width: 10px; margin: -6px 0; background: %4;"
                       " border: 1px solid %5; border-radius: 3px; }"
                       "QSlider::handle:horizontal:hover { background: %6; border-color: %7; }"
                       "QSlider::groove:horizontal:disabled, QSlider::sub-page:horizontal:disabled { background: %1; }")
            .arg(Css(set[sceSliderTrack]), Css(set[sceSliderTrackBorder]), Css(set[sceSliderProgress]),
                 Css(set[sceSliderThumb]), Css(set[sceSliderThumbBorder]), Css(set[sceSliderHotThumb]),
                 Css(set[sceSliderHotThumbBorder])));
    QWidget* content = sboxNav->widget();
    QPalette cp = content->palette();
    cp.setColor(QPalette::Window, ToQColor(set[scePanelBody]));
    content->setPalette(cp);
    // The palette's Window colour is painted only with auto-fill on; the platform branch turns it
    // off again.
    content->setAutoFillBackground(true);
  }

  // Tool-tips: the style's window colours with its text.
  QPalette tip = QToolTip::palette();
  // QToolTip's palette is application-wide; in the platform branch it is left as it was.
  if (!bPlatform) {
    tip.setColor(QPalette::ToolTipBase, ToQColor(set[sceHeaderPanelHeader]));
    tip.setColor(QPalette::ToolTipText, ToQColor(set[scePanelHeaderText]));
    QToolTip::setPalette(tip);
  }

  ng->SetStyleColors(styleName);
  FProf.cbProfileNew->SetStyleName(styleName);
  // The icon set follows the darkness of styleName itself, not that of the active style used for
  // AppParams.DarkStyle above.
  ApplyIconList(IsDarkStyle(styleName));
  QPalette linkPalette = palette();
  if (!bPlatform) linkPalette.setColor(QPalette::Link, ToQColor(set[sceLink]));
  // The platform case falls back to a default palette and drops the earlier link colour.
  FTag.lblTagsLibrary->setPalette(bPlatform ? QPalette() : linkPalette);
  // The panels' small buttons draw their symbols in the panels' text colour.
  const QColor symbols = bPlatform ? palette().color(QPalette::ButtonText) : ToQColor(set[scePanelHeaderText]);
  // The tint starts each time from the stored originals, so repeated style changes do not tint
  // icons that were already tinted.
  for (auto it = FPanelIcons.cbegin(); it != FPanelIcons.cend(); ++it) it.key()->setIcon(TintedIcon(it.value(), symbols));
}

void TFormMain::ApplyIconList(bool bDark) {
  // On the first call each action icon is stored once: names ending in "-symbolic" go to the panel
  // list, tinted by SetStyleColors, the rest to the light list.
  if (FLightIcons.isEmpty() && FPanelIcons.isEmpty()) {
    for (QAction* act : FActions.All()) {
      if (act->icon().isNull()) continue;
      (act->icon().name().endsWith(QLatin1String("-symbolic")) ? FPanelIcons : FLightIcons).insert(act, act->icon());
    }
  }
  // The dark list is made on first use: a program that never shows a dark style never pays for it.
  if (bDark && FDarkIconList.isEmpty())
    for (auto it = FLightIcons.cbegin(); it != FLightIcons.cend(); ++it) FDarkIconList.insert(it.key(), MakeDarkIcon(it.value()));
  // Records which set is shown; the light originals stay stored, so going back to a light style
  // restores them exactly.
  FDarkIcons = bDark;
  const QHash<QAction*, QIcon>& icons = bDark ? FDarkIconList : FLightIcons;
  // Only actions from the light list are set here; panel icons keep the tint SetStyleColors gave
  // them.
  for (auto it = icons.cbegin(); it != icons.cend(); ++it) it.key()->setIcon(it.value());
}

}  // namespace sonarvo
