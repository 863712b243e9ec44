/*
 * Sets up the icon theme and derives icon variants. TintedIcon recolours a symbolic icon at four
 * sizes and adds a faded form for the disabled state. MakeDarkIcon runs each size of an icon
 * through MakeTranslucentImage, which lowers every pixel's alpha.
 */
#include "ui/gui_icons.h"

#include <QPainter>
#include <QPixmap>
#include <cmath>

namespace sonarvo {

void InitIconTheme() {
  // Outside a full desktop Qt knows no theme; the freedesktop default set stands in.
  if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor"))
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
  if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
    QIcon::setThemeName(QStringLiteral("Adwaita"));
}

QIcon ThemeIcon(const QString& name) { return QIcon::fromTheme(name); }

QIcon AppIcon() { return QIcon(QStringLiteral(":/sonarvo/sonarvo.svg")); }

QIcon TintedIcon(const QIcon& symbolic, const QColor& color) {
  if (symbolic.isNull()) return symbolic;
  QIcon tinted;
  for (const int size : {16, 22, 24, 32}) {
    QImage img = symbolic.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    // SourceIn keeps each pixel's alpha from the symbol and takes the colour from the fill, so
    // only the shape is painted in the new colour.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(img.rect(), color);
    p.end();
    tinted.addPixmap(QPixmap::fromImage(img));
    // Disabled: the same symbol faded, so that it reads as off on light and dark backgrounds.
    QImage faded(img.size(), QImage::Format_ARGB32_Premultiplied);
    faded.fill(Qt::transparent);
    QPainter f(&faded);
    // The tinted image is drawn at 35% opacity onto a transparent one, so each pixel's alpha drops
    // to about a third.
    f.setOpacity(0.35);
    f.drawImage(0, 0, img);
    f.end();
    tinted.addPixmap(QPixmap::fromImage(faded), QIcon::Disabled);
  }
  return tinted;
}

QImage MakeTranslucentImage(const QImage& image) {
  // Non-premultiplied, so changing alpha alone leaves the colour channels as they were.
  QImage out = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const QRgb p = line[x];
      // For example, alpha 255 gives 190.2, stored as 190, and 128 gives exactly 95.5, rounded up
      // to 96.
      const int alpha = static_cast<int>(std::lround(qAlpha(p) * 191 / 256.0));
      line[x] = qRgba(qRed(p), qGreen(p), qBlue(p), alpha);
    }
  }
  return out;
}

QIcon MakeDarkIcon(const QIcon& light) {
  if (light.isNull()) return light;
  QIcon dark;
  for (const int size : {16, 22, 24, 32, 48}) {
    const QPixmap pm = light.pixmap(size, size);
    // Sizes for which the icon yields no pixmap are skipped rather than added empty.
    if (!pm.isNull()) dark.addPixmap(QPixmap::fromImage(MakeTranslucentImage(pm.toImage())));
  }
  return dark;
}

}  // namespace sonarvo
