/*
 * Builds the About window: a read-only text browser filled from an HTML template with escaped
 * values, and a Close button. Clicked links go to the platform dialogs; a hovered link is redrawn
 * red and underlined through FormatLink and gets its normal colour back when the mouse leaves.
 * FillText rebuilds the whole text, so it forgets the hot link; it runs on construction, on
 * template and language changes, and on the first show once the tool versions are read.
 */
#include "auxwindows/form_about.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "components/platform_dialogs.h"
#include "config/app_params.h"
#include "conversion/console_runner.h"
#include "ui/app_strings.h"

namespace sonarvo {

namespace {

constexpr int kClientSize = 637;
const QColor kLinkColor(1, 92, 184);
const QColor kHotLinkColor(230, 0, 0);

// Gives every piece of text that links to link the colour and underline.
void FormatLink(QTextDocument* doc, const QString& link, const QColor& color, bool bUnderline) {
  // Hrefs are compared as QUrl values rather than as raw text.
  const QUrl url(link);
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      if (!f.isValid() || !f.charFormat().isAnchor() || QUrl(f.charFormat().anchorHref()) != url) continue;
      // A cursor over just this fragment; mergeCharFormat changes colour and underline and keeps
      // the fragment's other attributes.
      QTextCursor c(doc);
      c.setPosition(f.position());
      c.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
      QTextCharFormat format;
      format.setForeground(color);
      format.setFontUnderline(bUnderline);
      c.mergeCharFormat(format);
    }
}

}  // namespace

TFormAbout::TFormAbout(QWidget* parent, IPlatformDialogs& dialogs)
    : TSecondaryForm(parent), FDialogs(dialogs), FTemplate(AboutTemplate()), FValues(DefaultAboutValues()) {
  setObjectName(QStringLiteral("FormAbout"));
  setFixedSize(kClientSize, kClientSize);

  httText = new QTextBrowser(this);
  httText->setObjectName(QStringLiteral("httText"));
  // The browser does not follow links itself; anchorClicked hands them to the platform dialogs
  // instead.
  httText->setOpenLinks(false);
  httText->setFrameShape(QFrame::NoFrame);
  // The blocks carry their own light colours, so the view keeps a light page in every style.
  httText->setStyleSheet(QStringLiteral("QTextBrowser#httText { border: 1px solid rgb(63, 63, 63); "
                                        "background: white; color: black; }"));
  QPalette pal = httText->palette();
  pal.setColor(QPalette::Link, kLinkColor);
  httText->setPalette(pal);
  // Links carry no underline by default, so only the hot link is underlined.
  httText->document()->setDefaultStyleSheet(QStringLiteral("a { color: #015CB8; text-decoration: none; }"));
  connect(httText, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { FDialogs.OpenUrl(url); });
  // highlighted sends an empty URL when the mouse leaves a link, which clears the hot link.
  connect(httText, qOverload<const QUrl&>(&QTextBrowser::highlighted), this,
          [this](const QUrl& url) { SetHotLink(url.isEmpty() ? QString() : url.toString()); });

  btnClose = new QPushButton(this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setDefault(true);
  // The button and the shortcut action both close the window.
  connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
  actClose = new QAction(this);
  connect(actClose, &QAction::triggered, this, &QDialog::close);
  addAction(actClose);

  auto* bar = new QHBoxLayout;
  bar->addStretch(1);
  bar->addWidget(btnClose);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(httText, 1);
  layout->addLayout(bar);
  FillText();
}

void TFormAbout::SetHotLink(const QString& href) {
  // Hovering the same link again does no formatting work.
  if (href == FHotLink) return;
  // The previous link gets its normal look back before the new one is marked.
  if (!FHotLink.isEmpty()) FormatLink(httText->document(), FHotLink, kLinkColor, false);
  FHotLink = href;
  if (!FHotLink.isEmpty()) FormatLink(httText->document(), FHotLink, kHotLinkColor, true);
}

void TFormAbout::SetCloseShortcut(const QKeySequence& keys) { actClose->setShortcut(keys); }

void TFormAbout::SetTemplate(const QString& templ) {
  FTemplate = templ;
  FillText();
}

void TFormAbout::SetLang(const TAppStrings& strings) {
  FValues.Donation = strings.About.Donation;
  btnClose->setText(strings.Main.Close);
  FillText();
  setWindowTitle(strings.About.Caption);
  httText->setAccessibleName(strings.About.Caption);
}

void TFormAbout::SetStyleColors(const QString& /*styleName*/) {
  // The text keeps its designed colours in every style; the frame follows the application's.
}

void TFormAbout::showEvent(QShowEvent* event) {
  // The versions are asked of the tools when the window is first shown, not at start-up, and
  // not while a conversion's child runs (the runner serves one child at a time).
  if (!bVersionsRead && RunningProcess.ProcessHandle == 0) {
    // When a child is running, the flag stays false and the versions are tried again at the next
    // show.
    FValues.FFmpegVersion = GetFFmpegVersion(AppParams.ffmpeg);
    FValues.MediaInfoVersion = GetMediaInfoVersion(AppParams.MediaInfoDll);
    bVersionsRead = true;
    FillText();
  }
  TSecondaryForm::showEvent(event);
}

void TFormAbout::FillText() {
  TAboutValues v = FValues;
  // Values are escaped before they go into the HTML; the template itself is used as it is.
  for (QString* text : {&v.FFmpegVersion, &v.MediaInfoVersion}) *text = text->toHtmlEscaped();
  v.Donation = v.Donation.toHtmlEscaped();
  FFilled = FillAboutTemplate(FTemplate, v);
  httText->setHtml(FFilled);
  // setHtml replaced the document and its formatting, so no link is marked any more.
  FHotLink.clear();
}

}  // namespace sonarvo
