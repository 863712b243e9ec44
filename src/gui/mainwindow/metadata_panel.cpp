#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "components/action_button.h"
#include "components/labels.h"
#include "config/settings_records.h"
#include "config/encoder_controls.h"
#include "mainwindow/panel_builders.h"
#include "mainwindow/tag_genres.h"

namespace sonarvo {

void BuildMetadataPanel(QWidget* body, const TMainActions& a, TMetadataPanelWidgets& w) {
  auto* grid = new QGridLayout(body);
  grid->setContentsMargins(10, 8, 10, 10);
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(6);

  // Left: the mode and the tag kinds.
  const auto list = [body](const QStringList& items) {
    auto* cb = new QComboBox(body);
    cb->addItems(items);
    cb->setCurrentIndex(0);
    cb->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cb->setMinimumContentsLength(18);
    return cb;
  };
  w.cbTagSettings = list(ItemsOf(kTagSettingsItems));
  w.lblTagSettings = MakeLabel(QStringLiteral("Metadata settings:"), w.cbTagSettings, body);
  w.cbMP3TagsToWrite = list(ItemsOf(kMP3TagsToWriteItems));
  w.lblMP3TagsToWrite = MakeLabel(QStringLiteral("Tags to write in MP3 files:"), w.cbMP3TagsToWrite, body);
  w.cbAACTagsToWrite = list(ItemsOf(kAACTagsToWriteItems));
  w.lblAACTagsToWrite = MakeLabel(QStringLiteral("Tags to write in AAC files:"), w.cbAACTagsToWrite, body);
  w.chTagAddEncoderInfo = new QCheckBox(QStringLiteral("Add encoder info"), body);
  w.chTagAddEncoderInfo->setChecked(true);
  auto* left = new QVBoxLayout;
  left->setSpacing(4);
  for (QWidget* c : {static_cast<QWidget*>(w.lblTagSettings), static_cast<QWidget*>(w.cbTagSettings),
                     static_cast<QWidget*>(w.lblMP3TagsToWrite), static_cast<QWidget*>(w.cbMP3TagsToWrite),
                     static_cast<QWidget*>(w.lblAACTagsToWrite), static_cast<QWidget*>(w.cbAACTagsToWrite),
                     static_cast<QWidget*>(w.chTagAddEncoderInfo)})
    left->addWidget(c);
  left->addStretch(1);
  grid->addLayout(left, 0, 0, 6, 1);

  // Middle: the fields.
  const auto edit = [body]() { return new QLineEdit(body); };
  w.edTagArtist = edit();
  w.lblTagArtist = MakeLabel(QStringLiteral("Artist:"), w.edTagArtist, body);
  w.edTagAlbum = edit();
  w.lblTagAlbum = MakeLabel(QStringLiteral("Album:"), w.edTagAlbum, body);
  w.edTagTitle = edit();
  w.lblTagTitle = MakeLabel(QStringLiteral("Title:"), w.edTagTitle, body);
  w.btnTagFileName = new QToolButton(body);
  w.btnTagFileName->setText(QStringLiteral("<-FN"));
  w.btnTagFileName->setToolTip(QStringLiteral("File name"));
  w.btnTagFileName->setAccessibleName(QStringLiteral("File name"));
  w.btnTagFileName->setFocusPolicy(Qt::TabFocus);
  w.edTagYear = edit();
  w.edTagYear->setMaxLength(10);
  w.lblTagYear = MakeLabel(QStringLiteral("Year:"), w.edTagYear, body);
  w.edTagTrackNo = edit();
  w.lblTagTrackNo = MakeLabel(QStringLiteral("Track No:"), w.edTagTrackNo, body);
  w.lblTagTrackNoSeparator = new QLabel(QStringLiteral(" / "), body);
  w.edTagTrackNo2 = edit();
  w.edTagTrackNo2->setAccessibleName(QStringLiteral("Track count"));
  // Room for a year or a track number even when the panel is narrow.
  for (QLineEdit* e : {w.edTagYear, w.edTagTrackNo, w.edTagTrackNo2}) {
    const int width = e->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16;
    e->setMinimumWidth(width);
    e->setMaximumWidth(width);
  }
  w.chTagAutoNumbering = new QCheckBox(QStringLiteral("Auto numbering"), body);
  w.chTagAutoNumbering->setChecked(true);
  w.cbTagGenres = new QComboBox(body);
  w.cbTagGenres->setEditable(true);
  w.cbTagGenres->setInsertPolicy(QComboBox::NoInsert);
  w.cbTagGenres->addItems(TagGenreItems());
  w.cbTagGenres->setCurrentIndex(-1);
  w.cbTagGenres->setEditText(QString());
  w.lblTagGenre = MakeLabel(QStringLiteral("Genre:"), w.cbTagGenres, body);

  grid->addWidget(w.lblTagArtist, 0, 1);
  grid->addWidget(w.edTagArtist, 0, 2, 1, 5);
  grid->addWidget(w.lblTagAlbum, 1, 1);
  grid->addWidget(w.edTagAlbum, 1, 2, 1, 5);
  grid->addWidget(w.lblTagTitle, 2, 1);
  grid->addWidget(w.edTagTitle, 2, 2, 1, 4);
  grid->addWidget(w.btnTagFileName, 2, 6);
  grid->addWidget(w.lblTagYear, 3, 1);
  grid->addWidget(w.edTagYear, 3, 2);
  auto* track = new QHBoxLayout;
  track->setSpacing(4);
  track->addWidget(w.lblTagTrackNo);
  track->addWidget(w.edTagTrackNo);
  track->addWidget(w.lblTagTrackNoSeparator);
  track->addWidget(w.edTagTrackNo2);
  track->addWidget(w.chTagAutoNumbering);
  track->addStretch(1);
  grid->addLayout(track, 3, 3, 1, 4);
  grid->addWidget(w.lblTagGenre, 4, 1);
  grid->addWidget(w.cbTagGenres, 4, 2, 1, 5);

  // Right: the comment, the panel's commands and the tag library's link.
  w.meTagComment = new QPlainTextEdit(body);
  w.meTagComment->setTabChangesFocus(true);
  w.meTagComment->setMinimumHeight(40);
  w.lblTagComment = MakeLabel(QStringLiteral("Comment:"), w.meTagComment, body);
  grid->addWidget(w.lblTagComment, 0, 7);
  grid->addWidget(w.meTagComment, 1, 7, 4, 1);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(4);
  w.btnTagCopy = new TActionButton(a.actTagCopy, QString(), body);
  w.btnTagPaste = new TActionButton(a.actTagPaste, QString(), body);
  w.btnTagClear = new TActionButton(a.actTagClear, QString(), body);
  buttons->addWidget(w.btnTagCopy);
  buttons->addWidget(w.btnTagPaste);
  buttons->addWidget(w.btnTagClear);
  buttons->addStretch(1);
  w.lblTagsLibrary = new QLabel(body);
  w.lblTagsLibrary->setTextFormat(Qt::RichText);
  w.lblTagsLibrary->setText(QStringLiteral("<a href=\"https://taglib.org\">TagLib</a>"));
  w.lblTagsLibrary->setToolTip(QStringLiteral("Tags Library - https://taglib.org"));
  w.lblTagsLibrary->setAccessibleName(QStringLiteral("Tags Library"));
  w.lblTagsLibrary->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  w.lblTagsLibrary->setOpenExternalLinks(false);
  buttons->addWidget(w.lblTagsLibrary);
  grid->addLayout(buttons, 5, 7);
  grid->setColumnStretch(2, 1);
  grid->setColumnStretch(5, 1);
  grid->setColumnStretch(7, 2);
}

}  // namespace sonarvo
