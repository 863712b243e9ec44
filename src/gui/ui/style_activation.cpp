/*
 * Applies visual styles from the style manager to the running application. InstallStyleActivator
 * records the platform's Qt style name and palette on its first call and hands ActivateStyle to
 * the style manager. A style with an empty Base restores that record; any other builds its Qt
 * style by name and lays the style's palette and style sheet over it. PaletteOfStyle builds that
 * palette by merging the file's colours into the Qt style's standard palette.
 */
#include "ui/style_activation.h"

#include <QApplication>
#include <QMetaEnum>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>

#include "ui/qt_colors.h"
#include "ui/style_manager.h"

namespace sonarvo {

namespace {

// The look recorded at start-up; bKnown keeps later calls from overwriting it.
struct TPlatformLook {
  bool bKnown = false;
  QString StyleName;
  QPalette Palette;
};

TPlatformLook& PlatformLook() {
  static TPlatformLook look;
  return look;
}

bool RoleOf(const QString& name, QPalette::ColorRole& role) {
  const QMetaEnum e = QMetaEnum::fromType<QPalette::ColorRole>();
  bool ok = false;
  // Palette keys are the enum's key names, such as "Window" or "ButtonText"; a key Qt does not
  // know is skipped by the callers.
  const int v = e.keyToValue(name.toLatin1().constData(), &ok);
  if (ok) role = static_cast<QPalette::ColorRole>(v);
  return ok;
}

}  // namespace

QPalette PaletteOfStyle(const TStyleData& style, const QPalette& base) {
  QPalette pal = base;
  for (auto it = style.Palette.cbegin(); it != style.Palette.cend(); ++it) {
    QPalette::ColorRole role;
    if (!RoleOf(it.key(), role)) continue;
    pal.setColor(QPalette::All, role, ToQColor(it.value()));
  }
  // Disabled text the file does not give: half-way between the text and its background, so
  // it stays readable but visibly off in dark and light palettes alike.
  const auto mixed = [&pal](QPalette::ColorRole text, QPalette::ColorRole back) {
    const QColor a = pal.color(QPalette::Active, text), b = pal.color(QPalette::Active, back);
    // Channel-wise average: white text on a black background gives (127, 127, 127).
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
  };
  pal.setColor(QPalette::Disabled, QPalette::WindowText, mixed(QPalette::WindowText, QPalette::Window));
  pal.setColor(QPalette::Disabled, QPalette::Text, mixed(QPalette::Text, QPalette::Base));
  pal.setColor(QPalette::Disabled, QPalette::ButtonText, mixed(QPalette::ButtonText, QPalette::Button));
  // Disabled entries that the file gives come last, so they override the averages.
  for (auto it = style.DisabledPalette.cbegin(); it != style.DisabledPalette.cend(); ++it) {
    QPalette::ColorRole role;
    if (!RoleOf(it.key(), role)) continue;
    pal.setColor(QPalette::Disabled, role, ToQColor(it.value()));
  }
  return pal;
}

bool ActivateStyle(const TStyleData& style) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return false;
  const TPlatformLook& platform = PlatformLook();
  // Restoring the platform look clears any style sheet. A recorded style name that creates no
  // style keeps the current Qt style, but the palette is still reset.
  if (style.Base.isEmpty()) {
    app->setStyleSheet(QString());
    if (QStyle* s = QStyleFactory::create(platform.StyleName)) QApplication::setStyle(s);
    QApplication::setPalette(platform.Palette);
    QToolTip::setPalette(platform.Palette);
    return true;
  }
  QStyle* qtStyle = QStyleFactory::create(style.Base);
  // An unknown Base returns before anything is changed, so the current look stays.
  if (!qtStyle) return false;
  const QPalette pal = PaletteOfStyle(style, qtStyle->standardPalette());
  app->setStyleSheet(QString());
  QApplication::setStyle(qtStyle);
  QApplication::setPalette(pal);
  QToolTip::setPalette(pal);
  app->setStyleSheet(style.StyleSheet);
  return true;
}

void InstallStyleActivator() {
  TPlatformLook& platform = PlatformLook();
  if (!platform.bKnown) {
    platform.bKnown = true;
    platform.StyleName = QApplication::style()->name();
    platform.Palette = QApplication::palette();
  }
  StyleManager().SetActivator([](const TStyleData& s) { return ActivateStyle(s); });
}

}  // namespace sonarvo
