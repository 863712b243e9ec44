#pragma once
#include <QStringList>

namespace sonarvo {

// The items of the metadata panel's genre box: "Audiobook", then the ID3v1 genres with the
// Winamp extensions in their numbering order (0 "Blues" to 147 "SynthPop").
const QStringList& TagGenreItems();

}  // namespace sonarvo
