#pragma once
// -FORMAT=, -BITRATE= and -QUALITY= of the command line, applied over whatever the profile and
// the settings chose: a format's record decides what each value means and which values it takes.
#include <QString>

#include "config/app_params.h"
#include "config/encoder_controls.h"

namespace sonarvo {

// Applies the three switches of rp to ec, in that order. A value that is no format, or a
// bitrate or quality the (new) format does not take, changes nothing and returns false with a
// message naming the switch and what would be accepted. Nothing given: true, ec unchanged.
//   -FORMAT=  MP3|WAV|COPY|AAC|OPUS|VORBIS|FLAC, any letter case
//   -BITRATE= kbit/s; selects the format's first bitrate mode when its mode reads none
//   -QUALITY= MP3 VBR level (0 to 9), Vorbis quality (-1 to 10), FLAC compression level
//             (0 to 12); selects the format's quality mode
bool ApplyEncoderSwitches(TEncoderControls& ec, const TRunParams& rp, QString* error);

// -REPLAYGAIN=OFF|TRACK|ALBUM, -NORMALIZE=LUFS (a target up to 0 LUFS; -REPLAYGAIN=ALBUM
// with it gives one gain per album) and -TRUEPEAK=dBTP (a ceiling up to 0 dBTP). Called by
// ApplyEncoderSwitches; a refused value changes nothing and returns false with a message.
bool ApplyLoudnessSwitches(TLoudnessControls& lc, const TRunParams& rp, QString* error);

}  // namespace sonarvo
