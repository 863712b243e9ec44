#pragma once
// The loudness setting in the settings column: ReplayGain tags or normalisation, with the
// target and the true-peak ceiling; it says so when the chosen output format takes no tags.
// Bound to TLoudnessControls; the main window owns it and copies it with the encoder controls.
#include <QGroupBox>

#include "config/loudness_controls.h"
#include "config/output_formats.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;

namespace sonarvo {

struct TLoudnessPanelTexts {
  QString Caption = QStringLiteral("Loudness");
  QStringList Modes = {"None", "ReplayGain tags: track", "ReplayGain tags: track and album", "Normalise loudness"};
  QStringList Targets = {"-14 LUFS (streaming)", "-16 LUFS (podcasts)", "-18 LUFS (ReplayGain reference)",
                         "-23 LUFS (EBU R128 broadcast)", "Custom"};
  QString lblLoudness = QStringLiteral("Loudness:");
  QString lblTarget = QStringLiteral("Target:");
  QString lblCustomTarget = QStringLiteral("Custom target:");
  QString lblTruePeak = QStringLiteral("True-peak ceiling:");
  QString chAlbum = QStringLiteral("One gain per album");
  QString NoTags = QStringLiteral(
      "WAV and stream copy get no tags: ReplayGain tags are written into MP3, AAC, Opus, Vorbis and FLAC outputs.");
};

class TLoudnessPanel : public QGroupBox {
  Q_OBJECT
 public:
  explicit TLoudnessPanel(QWidget* parent = nullptr);

  TLoudnessControls Controls() const;
  void SetControls(const TLoudnessControls& lc);
  // The chosen output format: the note on formats without tags.
  void SetFormat(const TOutputFormat& f);
  void SetLang(const TLoudnessPanelTexts& texts);

  QComboBox* cbLoudness = nullptr;
  QComboBox* cbLoudnessTarget = nullptr;
  QDoubleSpinBox* spedLoudnessTarget = nullptr;
  QDoubleSpinBox* spedTruePeak = nullptr;
  QCheckBox* chLoudnessAlbum = nullptr;
  QLabel* lblLoudnessNote = nullptr;

 private:
  void UpdateState();
  QLabel* FLblLoudness = nullptr;
  QLabel* FLblTarget = nullptr;
  QLabel* FLblCustom = nullptr;
  QLabel* FLblTruePeak = nullptr;
  TLoudnessPanelTexts FTexts;
  const TOutputFormat* FFormat = nullptr;
};

}  // namespace sonarvo
