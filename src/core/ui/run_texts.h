#pragma once
#include "conversion/conversion_run.h"
#include "ui/app_strings.h"

namespace sonarvo {

// The texts a conversion run shows, from the active language.
TRunTexts RunTextsFromStrings(const TAppStrings& s);

}  // namespace sonarvo
