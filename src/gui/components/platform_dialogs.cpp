/*
 * Implements IPlatformDialogs with Qt's message boxes, file dialogs and QDesktopServices, and
 * supplies the interface's two default methods. TSystemDialogs holds no state and lives as a
 * function-local static returned by SystemDialogs(), so every caller shares one instance.
 * DialogFilter turns a translatable description plus patterns into Qt's filter form.
 */
#include "components/platform_dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

#include "components/file_manager.h"

namespace sonarvo {

namespace {

class TSystemDialogs final : public IPlatformDialogs {
 public:
  void Warning(QWidget* parent, const QString& title, const QString& text) override {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    // Keeps the warning above other windows.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
  }
  bool Confirm(QWidget* parent, const QString& title, const QString& text) override {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    // No is the default button, so Enter alone does not confirm.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
  }
  void AskConfirm(QWidget* parent, const QString& title, const QString& text,
                  std::function<void(bool bYes)> answer) override {
    // open() returns at once: no nested event loop holds up whoever asked.
    auto* box = new QMessageBox(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box->setObjectName(QStringLiteral("AskConfirmBox"));
    box->setDefaultButton(QMessageBox::No);
    // Window-modal: it blocks only the parent's window, not the whole application.
    box->setWindowModality(Qt::WindowModal);
    // The box deletes itself after closing. The connection's context is the box, so answer is not
    // called once the box is gone, e.g. deleted with its parent.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Any way of closing other than clicking Yes answers false.
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, answer = std::move(answer)](int) { answer(box->clickedButton() == box->button(QMessageBox::Yes)); });
    box->open();
  }
  QString GetOpenFileName(QWidget* parent, const QString& dir, const QString& filter) override {
    return QFileDialog::getOpenFileName(parent, QString(), dir, filter);
  }
  QStringList GetOpenFileNames(QWidget* parent, const QString& dir, const QString& filter) override {
    return QFileDialog::getOpenFileNames(parent, QString(), dir, filter);
  }
  QString GetSaveFileName(QWidget* parent, const QString& dir, const QString& filter,
                          const QString& defaultSuffix) override {
    QFileDialog dlg(parent, QString(), dir, filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix(defaultSuffix);
    // A cancel or an empty selection gives an empty string, as the interface promises.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
    return dlg.selectedFiles().constFirst();
  }
  QString GetExistingDirectory(QWidget* parent, const QString& dir) override {
    return QFileDialog::getExistingDirectory(parent, QString(), dir);
  }
  bool OpenUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

}  // namespace

bool IPlatformDialogs::ShowInFileManager(const QString& file) { return ShowFileInFileManager(file); }

void IPlatformDialogs::AskConfirm(QWidget* parent, const QString& title, const QString& text,
                                  std::function<void(bool bYes)> answer) {
  // This default is for implementations that only have Confirm: it blocks, then answers before
  // returning.
  answer(Confirm(parent, title, text));
}

IPlatformDialogs& SystemDialogs() {
  static TSystemDialogs dialogs;
  return dialogs;
}

QString DialogFilter(const QString& description, const QString& patterns) {
  // Matches a trailing parenthesised group with the spaces around it, e.g. " (*.INI)" at the end
  // of the description.
  static const QRegularExpression kOwnPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
  QString d = description;
  d.remove(kOwnPatterns);
  // A description that was only the pattern group falls back to the patterns, e.g. "(*.INI)" with
  // "*.ini" gives "*.ini (*.ini)".
  if (d.trimmed().isEmpty()) d = patterns;
  // Semicolons become spaces, Qt's separator: "*.ini;*.cfg" gives "(*.ini *.cfg)".
  return QStringLiteral("%1 (%2)").arg(d.trimmed(), QString(patterns).replace(QLatin1Char(';'), QLatin1Char(' ')));
}

}  // namespace sonarvo
