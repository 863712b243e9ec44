// Visual styles: a style file becomes the application's look and the program's own drawing
// takes its colour set; "Windows" returns to the platform's look; dark styles get the
// translucent icon list.
#include <QApplication>
#include <QComboBox>
#include <QStyle>

#include "auxwindows/form_options.h"
#include "filelist/file_list_view.h"
#include "gui_fixture.h"
#include "ui/gui_icons.h"
#include "ui/style_color_sets.h"
#include "ui/style_manager.h"

namespace sonarvo::test {
namespace {

// The platform palette and style name are captured before any change, so the return to Windows can
// be compared against them.
TEST(Styles, AStyleFileAndBackToThePlatformLook) {
  const TPortableLayout layout;
  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs);
  TFormMain* m = windows->FormMain();
  const QPalette platform = QApplication::palette();
  const QString platformStyle = QApplication::style()->name();

  // Carbon is drawn through the Fusion style with its own palette. The file grid takes its base
  // colour from Carbon's colour set, which the next checks tie together.
  windows->ChangeStyle(QStringLiteral("Carbon"));
  EXPECT_EQ(StyleManager().ActiveStyleName(), QStringLiteral("Carbon"));
  EXPECT_TRUE(AppParams.DarkStyle);
  EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(QStringLiteral("#333333")));
  const TStyleColorSet carbon = GetStyleColorSet(QStringLiteral("Carbon"));
  EXPECT_EQ(m->Grid()->palette().color(QPalette::Base), QColor(25, 25, 25));
  EXPECT_EQ(carbon[sceGridCell], RGBColor(25, 25, 25));
  EXPECT_TRUE(m->IsDarkIconsActive());
  // A non-empty style sheet on the grid shows the style's own drawing is in place. Going back to
  // Windows must clear it.
  EXPECT_FALSE(m->Grid()->styleSheet().isEmpty());

  windows->ChangeStyle(QStringLiteral("Windows"));
  EXPECT_FALSE(AppParams.DarkStyle);
  EXPECT_EQ(QApplication::style()->name(), platformStyle);
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), platform.color(QPalette::Window));
  EXPECT_FALSE(m->IsDarkIconsActive());
  EXPECT_TRUE(m->Grid()->styleSheet().isEmpty());
}

// Every listed style, Windows included, is applied in turn. For four text and background role
// pairs, the gray levels must differ by at least 90 on the 0 to 255 scale.
TEST(Styles, EveryShippedStyleLoadsWithReadableText) {
  const TPortableLayout layout;
  TRecordingDialogs dialogs;
  const auto windows = StartProgram(layout, dialogs);
  const QStringList names = StyleManager().StyleNames();
  EXPECT_GE(names.size(), 12);  // "Windows" and the eleven shipped files
  for (const QString& name : names) {
    windows->ChangeStyle(name);
    EXPECT_EQ(StyleManager().ActiveStyleName(), name);
    const QPalette pal = QApplication::palette();
    // Text and its background must differ clearly in every group a control may be drawn in.
    for (const auto& [text, back] : {std::pair{QPalette::WindowText, QPalette::Window},
                                     std::pair{QPalette::Text, QPalette::Base},
                                     std::pair{QPalette::ButtonText, QPalette::Button},
                                     std::pair{QPalette::HighlightedText, QPalette::Highlight}}) {
      // For example, white text (gray 255) on a background of gray 150 gives a difference of 105,
      // which passes.
      const int diff = std::abs(qGray(pal.color(text).rgb()) - qGray(pal.color(back).rgb()));
      EXPECT_GE(diff, 90) << name.toStdString() << " role " << text;
    }
  }
  // Ending on Windows keeps the application-wide style and AppParams.DarkStyle from carrying into
  // later tests.
  windows->ChangeStyle(QStringLiteral("Windows"));
}

// Only the alpha channel is scaled, by 191/256 with truncation, while the colour channels keep
// their values.
TEST(Styles, TheDarkIconsAreTheLightOnesAtThreeQuartersOpacity) {
  QImage img(3, 1, QImage::Format_ARGB32);
  img.setPixel(0, 0, qRgba(10, 20, 30, 255));
  img.setPixel(1, 0, qRgba(10, 20, 30, 128));
  img.setPixel(2, 0, qRgba(10, 20, 30, 0));
  const QImage out = MakeTranslucentImage(img);
  EXPECT_EQ(qAlpha(out.pixel(0, 0)), 190);  // 255 * 191 / 256 = 190.3
  EXPECT_EQ(qAlpha(out.pixel(1, 0)), 96);   // 128 * 191 / 256 = 95.5
  // A fully transparent pixel stays fully transparent.
  EXPECT_EQ(qAlpha(out.pixel(2, 0)), 0);
  EXPECT_EQ(qRed(out.pixel(0, 0)), 10);
}

}  // namespace
}  // namespace sonarvo::test
