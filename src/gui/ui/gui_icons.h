#pragma once
// Icons: the desktop's icon theme (Adwaita when the desktop names none), the program's own
// icon, and the translucent variants that dark visual styles use.
#include <QIcon>
#include <QImage>

namespace sonarvo {

// Sets the icon theme fallback once; call before the first icon is made.
void InitIconTheme();

// The icon theme's icon of that name; a null icon when the theme has none.
QIcon ThemeIcon(const QString& name);

// The program's own icon (window, tray).
QIcon AppIcon();

// A symbolic (one-colour) icon drawn in color, so it reads on the background it sits on.
QIcon TintedIcon(const QIcon& symbolic, const QColor& color);

// A copy with every pixel's alpha scaled by 191/256 (rounded to the nearest integer).
QImage MakeTranslucentImage(const QImage& image);

// The dark-style variant of an icon: its pixmaps at the usual sizes made translucent.
QIcon MakeDarkIcon(const QIcon& light);

}  // namespace sonarvo
