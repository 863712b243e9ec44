#pragma once
// Turns a visual style of the style manager into the application's look: a style file's
// Qt style (Fusion by default) with its palette and style sheet, or, for "Windows", the
// platform's own style and palette as they were when the program started.
#include <QPalette>

#include "ui/style_file.h"

namespace sonarvo {

// Remembers the platform's look and installs the activator on the process-wide style
// manager. Needs the QApplication; calling it again keeps the first remembered look.
void InstallStyleActivator();

// Applies one style to the application; false when its Qt style does not exist.
bool ActivateStyle(const TStyleData& style);

// The palette a style file describes, on top of base (normally the Qt style's own palette).
QPalette PaletteOfStyle(const TStyleData& style, const QPalette& base);

}  // namespace sonarvo
