// The Audio panel per output format: the lists the format brings, what stays enabled, the
// label of the quality list, a sampling rate Opus cannot take, the way back to MP3, and the
// choices reaching the command the run would give FFmpeg.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QTest>

#include "components/flip_panel.h"
#include "config/encoder_controls.h"
#include "config/output_formats.h"
#include "config/settings_records.h"
#include "conversion/form_cmd_line.h"
#include "gui_fixture.h"

namespace sonarvo::test {
namespace {

QStringList Items(const QComboBox* cb) {
  QStringList out;
  for (int i = 0; i < cb->count(); ++i) out << cb->itemText(i);
  return out;
}

// The name screen readers announce. On Linux a list's accessible name is its current text, so
// a list (or spin box, slider) must carry a name of its own; a button is named by its text.
QString AccessibleName(QWidget* w) {
  if (!qobject_cast<QAbstractButton*>(w)) return w->accessibleName();
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
  return iface ? iface->text(QAccessible::Name) : QString();
}

// The panel's own controls, not the parts Qt builds inside them (a list's scroll bars).
QList<QWidget*> ControlsOf(QWidget* body) {
  QList<QWidget*> out;
  for (QWidget* w : body->findChildren<QWidget*>()) {
    const bool bControl = qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w) ||
                          qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractSlider*>(w);
    bool bInner = w->inherits("QScrollBar");
    for (QWidget* p = w->parentWidget(); p && p != body && !bInner; p = p->parentWidget())
      bInner = qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p);
    if (bControl && !bInner) out << w;
  }
  return out;
}

// Picks the item of a list by its text, as a click in its open list would.
void Choose(QComboBox* cb, const QString& text) {
  const int at = cb->findText(text);
  ASSERT_GE(at, 0) << text.toStdString() << " not in " << Items(cb).join(QLatin1String(" | ")).toStdString();
  cb->setCurrentIndex(at);
}

const QStringList kMP3Modes = {QStringLiteral("CBR - Constant bitrate"), QStringLiteral("ABR - Average bitrate"),
                               QStringLiteral("VBR - Variable / LAME preset")};
const QStringList kMP3Bitrates = {QStringLiteral("Auto"), QStringLiteral("8"),   QStringLiteral("16"),
                                  QStringLiteral("24"),   QStringLiteral("32"),  QStringLiteral("40"),
                                  QStringLiteral("48"),   QStringLiteral("56"),  QStringLiteral("64"),
                                  QStringLiteral("80"),   QStringLiteral("96"),  QStringLiteral("112"),
                                  QStringLiteral("128"),  QStringLiteral("160"), QStringLiteral("192"),
                                  QStringLiteral("224"),  QStringLiteral("256"), QStringLiteral("320")};

class AudioPanelFormats : public ::testing::Test {
 protected:
  void SetUp() override {
    FWindows = StartProgram(FLayout, FDialogs);
    M = FWindows->FormMain();
    M->show();
    // Custom metadata, so the tag lists' enabled state shows the format's tag scheme.
    M->MetadataWidgets().cbTagSettings->setCurrentIndex(kTagSettingsAdd);
  }
  const TAudioPanelWidgets& A() const { return M->AudioWidgets(); }
  QString CommandLine() {
    M->Actions().actShowCmdLine->trigger();
    const QString text = FWindows->Forms().FormCmdLine->CommandLine();
    M->Actions().actShowCmdLine->trigger();
    return text;
  }
  TPortableLayout FLayout;
  TRecordingDialogs FDialogs;
  std::unique_ptr<TAppWindows> FWindows;
  TFormMain* M = nullptr;
};

struct TFormatCase {
  const char* Name;
  int Format;
  // What the lists show right after the choice (from a fresh window): item count and current text.
  int Modes;
  const char* Mode;
  const char* FirstBitrate;  // the item after "Auto"; nullptr: the MP3 list
  const char* LastBitrate;
  int Qualities;
  const char* Quality;
  const char* QualityLabel;
  // Enabled states.
  bool bMode, bBitrate, bQuality, bSampling, bChannels, bVolume, bMP3Only, bTagKinds;
  bool bMetadataPanel;
};

const TFormatCase kFormats[] = {
    {"MP3", ofMP3, 3, "CBR - Constant bitrate", nullptr, nullptr, 11, "-V 2 : 170-210 kbit/s - Standard",
     "LAME preset:", true, true, false, true, true, true, true, true, true},
    {"WAV", ofWAV, 3, "CBR - Constant bitrate", nullptr, nullptr, 11, "-V 2 : 170-210 kbit/s - Standard",
     "LAME preset:", false, false, false, true, true, true, false, false, false},
    {"StreamCopy", ofExtract, 3, "CBR - Constant bitrate", nullptr, nullptr, 11, "-V 2 : 170-210 kbit/s - Standard",
     "LAME preset:", false, false, false, false, false, false, false, true, true},
    {"AAC", ofAAC, 1, "CBR - Constant bitrate", "32", "320", 11, "-V 2 : 170-210 kbit/s - Standard", "LAME preset:",
     false, true, false, true, true, true, false, false, true},
    {"Opus", ofOpus, 3, "VBR - Variable bitrate", "6", "510", 11, "-V 2 : 170-210 kbit/s - Standard", "LAME preset:",
     true, true, false, false, true, true, false, false, true},
    {"Vorbis", ofVorbis, 2, "VBR - Quality", "48", "500", 12, "5 : ~160 kbit/s - Default", "Quality:", true, false,
     true, true, true, true, false, false, true},
    {"FLAC", ofFLAC, 1, "Lossless", nullptr, nullptr, 13, "5 - Default", "Compression level:", false, false, true, true,
     true, true, false, false, true},
};

void PrintTo(const TFormatCase& c, std::ostream* os) { *os << c.Name; }

class AudioPanelFormatTable : public AudioPanelFormats, public ::testing::WithParamInterface<TFormatCase> {};

TEST_P(AudioPanelFormatTable, TheFormatBringsItsListsAndEnabledStates) {
  const TFormatCase& c = GetParam();
  // From a choice that is not the first one, so the handler runs for MP3 too.
  A().cbOutputFormat->setCurrentIndex(c.Format == ofMP3 ? ofWAV : ofMP3);
  A().cbOutputFormat->setCurrentIndex(c.Format);
  const TOutputFormat& f = OutputFormat(c.Format);

  // The lists: the format's own, with its defaults selected.
  EXPECT_EQ(Items(A().cbBitrateMode), ModeItemsOf(f));
  EXPECT_EQ(A().cbBitrateMode->count(), c.Modes);
  EXPECT_EQ(A().cbBitrateMode->currentText(), QLatin1String(c.Mode));
  EXPECT_EQ(Items(A().cbPresets), QualityItemsOf(f));
  EXPECT_EQ(A().cbPresets->count(), c.Qualities);
  EXPECT_EQ(A().cbPresets->currentText(), QLatin1String(c.Quality));
  const QStringList bitrates = Items(A().cbAudioBitrate);
  if (c.FirstBitrate) {
    ASSERT_GE(bitrates.size(), 2);
    EXPECT_EQ(bitrates.first(), QStringLiteral("Auto"));
    EXPECT_EQ(bitrates[1], QLatin1String(c.FirstBitrate));
    EXPECT_EQ(bitrates.last(), QLatin1String(c.LastBitrate));
  } else {
    EXPECT_EQ(bitrates, kMP3Bitrates);
  }
  EXPECT_EQ(A().lblLamePreset->text(), QLatin1String(c.QualityLabel));
  // Screen readers hear the list by its label.
  EXPECT_EQ(AccessibleName(A().cbPresets), QString::fromLatin1(c.QualityLabel).chopped(1));

  // What a user may touch; each label follows its list.
  const struct {
    const char* Name;
    QWidget* Control;
    QWidget* Label;
    bool bExpected;
  } states[] = {
      {"cbBitrateMode", A().cbBitrateMode, A().lblBitrateMode, c.bMode},
      {"cbAudioBitrate", A().cbAudioBitrate, A().lblAudioBitrateUnit, c.bBitrate},
      {"cbPresets", A().cbPresets, A().lblLamePreset, c.bQuality},
      {"cbAudioSampling", A().cbAudioSampling, A().lblAudioSamplingUnit, c.bSampling},
      {"cbAudioChannels", A().cbAudioChannels, A().lblAudioChannels, c.bChannels},
      {"tbAudioVolume", A().tbAudioVolume, A().lblAudioVolumeValue, c.bVolume},
      {"cbAudioStereoMode", A().cbAudioStereoMode, A().lblAudioStereoMode, c.bMP3Only},
      {"cbAudioAlgoQuality", A().cbAudioAlgoQuality, A().lblAudioAlgoQuality, c.bMP3Only},
      {"chAudioLowpass", A().chAudioLowpass, A().chAudioLowpass, c.bMP3Only},
      {"cbOutputFormat", A().cbOutputFormat, A().lblOutputFormat, true},
      {"cbAudioTrackNo", A().cbAudioTrackNo, A().lblAudioTrackNo, true},
      {"cbMP3TagsToWrite", M->MetadataWidgets().cbMP3TagsToWrite, M->MetadataWidgets().lblMP3TagsToWrite, c.bTagKinds},
      {"cbAACTagsToWrite", M->MetadataWidgets().cbAACTagsToWrite, M->MetadataWidgets().lblAACTagsToWrite, c.bTagKinds},
  };
  for (const auto& s : states) {
    EXPECT_EQ(s.Control->isEnabled(), s.bExpected) << s.Name;
    EXPECT_EQ(s.Label->isEnabled(), s.bExpected) << s.Name << " label";
  }
  EXPECT_EQ(!M->Panel(4)->isHidden(), c.bMetadataPanel);
  // The panel's header names the format.
  EXPECT_EQ(M->Panel(2)->RightCaption(), A().cbOutputFormat->currentText());

  // Every control of the panel keeps a name for screen readers and desktop automation.
  const QList<QWidget*> controls = ControlsOf(M->Panel(2)->Body());
  EXPECT_GE(controls.size(), 12);
  for (QWidget* w : controls) EXPECT_FALSE(AccessibleName(w).trimmed().isEmpty()) << w->metaObject()->className();
  EXPECT_EQ(A().lblLamePreset->buddy(), A().cbPresets);
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioPanelFormatTable, ::testing::ValuesIn(kFormats),
                         [](const ::testing::TestParamInfo<TFormatCase>& info) { return info.param.Name; });

TEST_F(AudioPanelFormats, OpusShowsTheRateItTakesInPlaceOfOneItCannot) {
  Choose(A().cbAudioSampling, QStringLiteral("44100"));
  A().cbOutputFormat->setCurrentIndex(ofOpus);
  EXPECT_EQ(A().cbAudioSampling->currentText(), QStringLiteral("48000"));
  EXPECT_FALSE(A().cbAudioSampling->isEnabled());
  EXPECT_EQ(M->EncoderControls().cbAudioSampling.Text(), QStringLiteral("48000"));

  // The 48000 Opus put in place was not the user's choice: the next format starts from "Auto".
  A().cbOutputFormat->setCurrentIndex(ofMP3);
  EXPECT_TRUE(A().cbAudioSampling->isEnabled());
  EXPECT_EQ(A().cbAudioSampling->currentIndex(), 0);
  // "Auto" is no rate for Opus either.
  A().cbOutputFormat->setCurrentIndex(ofOpus);
  EXPECT_EQ(A().cbAudioSampling->currentText(), QStringLiteral("48000"));

  // A rate every other format takes stays as it is.
  A().cbOutputFormat->setCurrentIndex(ofVorbis);
  Choose(A().cbAudioSampling, QStringLiteral("22050"));
  A().cbOutputFormat->setCurrentIndex(ofFLAC);
  EXPECT_EQ(A().cbAudioSampling->currentText(), QStringLiteral("22050"));
}

TEST_F(AudioPanelFormats, BackToMP3TheMP3ListsReturnWithTheirChoices) {
  Choose(A().cbAudioBitrate, QStringLiteral("192"));
  A().cbPresets->setCurrentIndex(1);  // -V 0
  const QStringList presets = Items(A().cbPresets);

  // By keyboard, as a user steps through the list: MP3 -> WAV -> copy -> AAC -> Opus.
  A().cbOutputFormat->setFocus();
  for (int i = 0; i < ofOpus; ++i) QTest::keyClick(A().cbOutputFormat, Qt::Key_Down);
  ASSERT_EQ(A().cbOutputFormat->currentIndex(), ofOpus);
  EXPECT_EQ(Items(A().cbBitrateMode), ModeItemsOf(OutputFormat(ofOpus)));
  EXPECT_EQ(A().cbAudioBitrate->currentText(), QStringLiteral("192"));

  for (int i = 0; i < ofOpus; ++i) QTest::keyClick(A().cbOutputFormat, Qt::Key_Up);
  ASSERT_EQ(A().cbOutputFormat->currentIndex(), ofMP3);
  EXPECT_EQ(Items(A().cbBitrateMode), kMP3Modes);
  EXPECT_EQ(Items(A().cbAudioBitrate), kMP3Bitrates);
  EXPECT_EQ(Items(A().cbPresets), presets);
  EXPECT_EQ(A().cbAudioBitrate->currentText(), QStringLiteral("192"));
  EXPECT_EQ(A().cbPresets->currentIndex(), 1);
  EXPECT_EQ(A().lblLamePreset->text(), QStringLiteral("LAME preset:"));
  for (QWidget* w : {static_cast<QWidget*>(A().cbBitrateMode), static_cast<QWidget*>(A().cbAudioBitrate),
                     static_cast<QWidget*>(A().cbAudioSampling), static_cast<QWidget*>(A().cbAudioStereoMode),
                     static_cast<QWidget*>(A().cbAudioAlgoQuality), static_cast<QWidget*>(A().chAudioLowpass)})
    EXPECT_TRUE(w->isEnabled()) << AccessibleName(w).toStdString();

  // Vorbis and FLAC bring quality lists of their own; MP3 gets its presets back from either.
  A().cbOutputFormat->setCurrentIndex(ofVorbis);
  A().cbOutputFormat->setCurrentIndex(ofFLAC);
  A().cbOutputFormat->setCurrentIndex(ofMP3);
  EXPECT_EQ(Items(A().cbPresets), presets);
  EXPECT_EQ(Items(A().cbBitrateMode), kMP3Modes);
  EXPECT_EQ(A().lblLamePreset->text(), QStringLiteral("LAME preset:"));
}

TEST_F(AudioPanelFormats, TheVorbisModeDecidesBetweenQualityAndBitrate) {
  A().cbOutputFormat->setCurrentIndex(ofVorbis);
  Choose(A().cbBitrateMode, QStringLiteral("ABR - Average bitrate"));
  EXPECT_TRUE(A().cbAudioBitrate->isEnabled());
  EXPECT_FALSE(A().cbPresets->isEnabled());
  EXPECT_FALSE(A().lblLamePreset->isEnabled());
  Choose(A().cbBitrateMode, QStringLiteral("VBR - Quality"));
  EXPECT_FALSE(A().cbAudioBitrate->isEnabled());
  EXPECT_TRUE(A().cbPresets->isEnabled());
}

// A choice made in the panel, and what the command the window shows (F2) must then hold.
struct TCommandCase {
  const char* Name;
  int Format;
  const char* Mode;      // nullptr: the format's default
  const char* Bitrate;   // nullptr: as it is
  const char* Quality;   // nullptr: as it is
  QStringList Present;
  QStringList Absent;
  const char* Ext;
};

const TCommandCase kCommands[] = {
    {"VorbisQuality7", ofVorbis, nullptr, nullptr, "7 : ~224 kbit/s", {"-c:a libvorbis", "-q:a 7"}, {"-b:a"}, "ogg"},
    {"VorbisQualityMinus1", ofVorbis, nullptr, nullptr, "-1 : ~45 kbit/s", {"-global_quality:a -118"}, {"-q:a", "-b:a"},
     "ogg"},
    {"VorbisAverage224", ofVorbis, "ABR - Average bitrate", "224", nullptr, {"-c:a libvorbis", "-b:a 224k"}, {"-q:a"},
     "ogg"},
    {"OpusConstant96", ofOpus, "CBR - Constant bitrate", "96", nullptr, {"-c:a libopus", "-b:a 96k", "-vbr off",
     "-ar 48000"}, {}, "opus"},
    {"OpusConstrained", ofOpus, "CVBR - Constrained variable bitrate", "64", nullptr, {"-b:a 64k", "-vbr constrained"},
     {}, "opus"},
    {"AAC256", ofAAC, nullptr, "256", nullptr, {"-c:a aac", "-b:a 256k"}, {"-q:a"}, "m4a"},
    {"FLACLevel8", ofFLAC, nullptr, nullptr, "8 - Best", {"-c:a flac", "-compression_level 8"}, {"-b:a"}, "flac"},
};

void PrintTo(const TCommandCase& c, std::ostream* os) { *os << c.Name; }

class AudioPanelCommands : public AudioPanelFormats, public ::testing::WithParamInterface<TCommandCase> {};

TEST_P(AudioPanelCommands, TheChoiceReachesTheRecordAndTheCommand) {
  const TCommandCase& c = GetParam();
  A().cbOutputFormat->setCurrentIndex(c.Format);
  if (c.Mode) Choose(A().cbBitrateMode, QLatin1String(c.Mode));
  if (c.Bitrate) Choose(A().cbAudioBitrate, QLatin1String(c.Bitrate));
  if (c.Quality) Choose(A().cbPresets, QLatin1String(c.Quality));

  const TEncoderControls ec = M->EncoderControls();
  EXPECT_EQ(ec.cbOutputFormat.ItemIndex, c.Format);
  if (c.Mode) {
    EXPECT_EQ(ec.cbBitrateMode.Text(), QLatin1String(c.Mode));
  }
  if (c.Bitrate) {
    EXPECT_EQ(ec.cbAudioBitrate.Text(), QLatin1String(c.Bitrate));
  }
  if (c.Quality) {
    EXPECT_EQ(ec.cbPresets.Text(), QLatin1String(c.Quality));
  }

  const QString text = CommandLine();
  const auto has = [&](const QString& s) { return text.contains(QLatin1Char(' ') + s + QLatin1Char(' ')); };
  for (const QString& s : c.Present) EXPECT_TRUE(has(s)) << s.toStdString() << " in " << text.toStdString();
  for (const QString& s : c.Absent) EXPECT_FALSE(has(s)) << s.toStdString() << " in " << text.toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral("\"output_file.") + QLatin1String(c.Ext) + QLatin1Char('"')))
      << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Choices, AudioPanelCommands, ::testing::ValuesIn(kCommands),
                         [](const ::testing::TestParamInfo<TCommandCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace sonarvo::test
