#pragma once
// The About window: the program's name, date, licence, author and links, the versions of
// FFmpeg and MediaInfo in use, and the credits, from a rich-text template refilled on every
// language change. Created once at start and shown and hidden, never re-created.
#include <QKeySequence>

#include "auxwindows/about_text.h"
#include "components/secondary_form.h"

class QPushButton;
class QTextBrowser;

namespace sonarvo {

class IPlatformDialogs;

class TFormAbout : public TSecondaryForm {
  Q_OBJECT
 public:
  TFormAbout(QWidget* parent, IPlatformDialogs& dialogs);
  void SetLang(const TAppStrings& strings) override;
  void SetStyleColors(const QString& styleName) override;

  // The key of the main window's About command also closes the window.
  void SetCloseShortcut(const QKeySequence& keys);
  // The template the text is filled from (kept as loaded).
  void SetTemplate(const QString& templ);
  // The filled text as the view shows it.
  QString FilledText() const { return FFilled; }
  QTextBrowser* TextView() const { return httText; }
  // The link under the mouse, drawn red and underlined (empty when none).
  QString HotLink() const { return FHotLink; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FillText();
  void SetHotLink(const QString& href);

  IPlatformDialogs& FDialogs;
  QTextBrowser* httText = nullptr;
  QPushButton* btnClose = nullptr;
  QAction* actClose = nullptr;
  QString FTemplate;
  QString FFilled;
  QString FHotLink;
  TAboutValues FValues;
  bool bVersionsRead = false;
};

}  // namespace sonarvo
