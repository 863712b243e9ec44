#pragma once
#include <QFont>
#include <QStringList>

#include "config/app_params.h"

namespace sonarvo {

// The monospace font of the text views: "Fira Mono" 9 when installed, else "Consolas" 10,
// else "Courier New" 9, else the system's fixed font. families are the installed families.
TFontParams ChooseMonospaceFont(const QStringList& families, const QFont& systemFixed);
// The same with the fonts of this machine.
TFontParams ChooseMonospaceFont();

}  // namespace sonarvo
