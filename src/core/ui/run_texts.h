#pragma once
#include "conversion/conversion_run.h"
#include "ui/app_strings.h"

namespace sonarvo {

// The texts a conversion run shows, from the active language.
TRunTexts RunTextsFromStrings(const TAppStrings& s);

class TFileAdder;
// The file adder's messages about files it did not add, from the active language.
void ApplyAdderTexts(TFileAdder& adder, const TAppStrings& s);

}  // namespace sonarvo
