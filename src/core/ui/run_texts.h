#pragma once
#include "conversion/conversion_run.h"
#include "ui/app_strings.h"

namespace sonarvo {

// The texts a conversion run shows, from the active language.
TRunTexts RunTextsFromStrings(const TAppStrings& s);

class TFileAdder;
// The file adder's messages about files it did not add, from the active language.
void ApplyAdderTexts(TFileAdder& adder, const TAppStrings& s);

// The captions of cbOutputFormat in the active language, in index order (fixed ones in English).
QStringList OutputFormatCaptionTexts(const TAppStrings& s);

}  // namespace sonarvo
