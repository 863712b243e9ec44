/*
 * Builds the metadata panel and keeps its layout fitted to the panel's width. The panel has a
 * column of tag-kind settings on the left, the tag fields in the middle and a comment with copy,
 * paste and clear commands. BuildMetadataPanel creates every control with the body as parent,
 * records each one in the widget group and places the fixed artist, album, title and year rows
 * itself. It then installs TMetadataArrangement on the body. That filter owns where the settings
 * column, track row, auto numbering, genre, comment and commands go, and it picks one of three
 * forms again each time the body is resized or relaid out.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QEvent>
#include <QTextDocument>

#include <algorithm>

#include "components/action_button.h"
#include "components/labels.h"
#include "config/settings_records.h"
#include "config/encoder_controls.h"
#include "mainwindow/panel_builders.h"
#include "mainwindow/tag_genres.h"

namespace sonarvo {

namespace {

// Takes the larger of the size hint and the set minimum, so the year and track fields, whose
// minimum is forced, count at their forced width even when their hint is smaller.
int MinWidth(const QWidget* c) { return std::max(c->minimumSizeHint().width(), c->minimumWidth()); }

// Places the track number, the genre and the comment for the width the panel has. Wide, the
// comment is a column of its own beside the fields and the track number shares the year's row.
// Narrow (a window of the first start's size leaves the list about 550 pixels), the track number
// gets a row of its own and the comment goes under the fields; compact (longer captions, as in
// German), "Auto numbering" also gets a row of its own. So nothing is cut at any of them.
class TMetadataArrangement : public QObject {
 public:
  // Parented to the body, so it is deleted with the body. The two static casts need settings and
  // track to carry box layouts, which BuildMetadataPanel gives them. The constructor arranges the
  // Wide form at once, so FForm matches the grid before any event arrives.
  TMetadataArrangement(QWidget* body, QGridLayout* grid, const TMetadataPanelWidgets& w, QWidget* settings,
                       QWidget* track, QWidget* commands)
      : QObject(body),
        FBody(body),
        FGrid(grid),
        FW(w),
        FSettings(settings),
        FSettingsColumn(static_cast<QBoxLayout*>(settings->layout())),
        FTrack(track),
        FTrackRow(static_cast<QBoxLayout*>(track->layout())),
        FCommands(commands) {
    Arrange(EForm::Wide);
  }

  // Only the body's Resize and LayoutRequest events are checked. A LayoutRequest also covers
  // changed size hints when the size stays the same.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == FBody && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
      const EForm form = FormFor(FBody->width());
      // The panel is rearranged only when the form changes, because Arrange removes and adds back
      // every movable widget.
      if (form != FForm) Arrange(form);
    }
    // Returning false lets the body handle the event as usual.
    return false;
  }

 private:
  enum class EForm { Wide, Narrow, Compact };

  // Returns 0 for an empty list.
  static int MaxMinWidth(std::initializer_list<const QWidget*> controls) {
    int width = 0;
    for (const QWidget* c : controls) width = std::max(width, MinWidth(c));
    return width;
  }

  // What each form needs across: the settings column, the label column, the widest field row
  // and, wide, the comment column.
  EForm FormFor(int width) const {
    // Example with margins of 10, a gap of 8, a track row spacing of 4, settings 150, labels 60,
    // year 55, track label 60, numbers 55+4+15+4+55=133 and auto numbering 110. That gives
    // numbersAndAuto=247, frame=178 and yearRow=378. Wide then needs 178+60+8+378+8+140=772, and
    // Narrow needs 178+70+8+247=503 when the comment label is 70. A width of 600 gives Narrow and
    // 480 gives Compact.
    const QMargins m = FGrid->contentsMargins();
    const int gap = FGrid->horizontalSpacing();
    // FCommands is counted in the settings column because the narrow and compact forms place the
    // commands there.
    const int settings = MaxMinWidth({FW.lblTagSettings, FW.cbTagSettings, FW.lblMP3TagsToWrite, FW.cbMP3TagsToWrite,
                                      FW.lblAACTagsToWrite, FW.cbAACTagsToWrite, FW.chTagAddEncoderInfo, FCommands});
    const int labels = MaxMinWidth({FW.lblTagArtist, FW.lblTagAlbum, FW.lblTagTitle, FW.lblTagYear, FW.lblTagGenre});
    const int space = FTrackRow->spacing();
    const int numbers = MinWidth(FW.edTagTrackNo) + space + MinWidth(FW.lblTagTrackNoSeparator) + space +
                        MinWidth(FW.edTagTrackNo2);
    const int numbersAndAuto = numbers + space + MinWidth(FW.chTagAutoNumbering);
    const int frame = m.left() + settings + gap + m.right();
    const int yearRow = MinWidth(FW.edTagYear) + gap + MinWidth(FW.lblTagTrackNo) + gap + numbersAndAuto;
    const int comment = std::max({MinWidth(FW.lblTagComment), kCommentMinWidth});
    // In the Wide form the widest field row is the year row, which also holds the track label, the
    // numbers and auto numbering.
    if (width >= frame + labels + gap + yearRow + gap + comment) return EForm::Wide;
    // In the narrow forms the label column also carries the track number and comment labels.
    const int narrowLabels = std::max({labels, MinWidth(FW.lblTagTrackNo), MinWidth(FW.lblTagComment)});
    // Anything narrower falls to Compact, which sets no lower limit.
    if (width >= frame + narrowLabels + gap + numbersAndAuto) return EForm::Narrow;
    return EForm::Compact;
  }

  // Detaches every movable widget from the grid, the track row and the settings column first, so
  // each form starts from the same state. The widgets stay children of the body; only their layout
  // positions change.
  void Arrange(EForm form) {
    FForm = form;
    for (QWidget* c : std::initializer_list<QWidget*>{FSettings, FW.lblTagTrackNo, FTrack, FW.chTagAutoNumbering, FW.lblTagGenre,
                                                     FW.cbTagGenres, FW.lblTagComment, FW.meTagComment, FCommands})
      FGrid->removeWidget(c);
    FTrackRow->removeWidget(FW.chTagAutoNumbering);
    FSettingsColumn->removeWidget(FCommands);
    // Row stretches are cleared because the comment row stretches at row 6 in the Narrow form and
    // at row 7 in the Compact form.
    for (int row = 0; row < FGrid->rowCount(); ++row) FGrid->setRowStretch(row, 0);
    if (form == EForm::Wide) {
      // In the Wide form the settings column spans grid rows 0 to 5 in column 0.
      FGrid->addWidget(FSettings, 0, 0, 6, 1);
      // Index 3 puts auto numbering after the two number fields and the separator, ahead of the
      // row's trailing stretch.
      FTrackRow->insertWidget(3, FW.chTagAutoNumbering);
      FGrid->addWidget(FW.lblTagTrackNo, 3, 3);
      FGrid->addWidget(FTrack, 3, 4, 1, 2);
      FGrid->addWidget(FW.lblTagGenre, 4, 1);
      FGrid->addWidget(FW.cbTagGenres, 4, 2, 1, 4);
      // The comment gets column 6: its label in row 0, the editor in rows 1 to 4 and the commands
      // in row 5.
      FGrid->addWidget(FW.lblTagComment, 0, 6);
      FGrid->addWidget(FW.meTagComment, 1, 6, 4, 1);
      FGrid->addWidget(FCommands, 5, 6);
      FW.meTagComment->setMinimumWidth(kCommentMinWidth);
      FW.meTagComment->setMinimumHeight(40);
      // Lifts the fixed height that a narrow form set.
      FW.meTagComment->setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
      // Starts at 4 because rows 0 to 3 hold artist, album, title and year. Narrow gives track 4,
      // genre 5 and comment 6. Compact gives track 4, auto numbering 5, genre 6 and comment 7.
      int row = 4;
      FGrid->addWidget(FW.lblTagTrackNo, row, 1);
      FGrid->addWidget(FTrack, row++, 2, 1, 4);
      if (form == EForm::Narrow)
        FTrackRow->insertWidget(3, FW.chTagAutoNumbering);
      else
        FGrid->addWidget(FW.chTagAutoNumbering, row++, 2, 1, 4);
      FGrid->addWidget(FW.lblTagGenre, row, 1);
      FGrid->addWidget(FW.cbTagGenres, row++, 2, 1, 4);
      // The commands close the settings column; what height is left over goes below the comment.
      FSettingsColumn->insertWidget(FSettingsColumn->count() - 1, FCommands);
      // The span of row + 1 makes the settings column reach down through the comment row.
      FGrid->addWidget(FSettings, 0, 0, row + 1, 1);
      FGrid->addWidget(FW.lblTagComment, row, 1, Qt::AlignTop);
      FGrid->addWidget(FW.meTagComment, row, 2, 1, 4, Qt::AlignTop);
      // The top alignment keeps the label and the editor at the row's top, so the stretch adds
      // empty space beneath them.
      FGrid->setRowStretch(row, 1);
      // Clears the minimum width that the Wide form set, so the editor can shrink with the column.
      FW.meTagComment->setMinimumWidth(0);
      // Three lines under the fields; more would take the rows from the file list.
      const QMargins frame = FW.meTagComment->contentsMargins();
      FW.meTagComment->setFixedHeight(FW.meTagComment->fontMetrics().lineSpacing() * 3 + frame.top() +
                                      frame.bottom() + 2 * FW.meTagComment->document()->documentMargin());
    }
    // Column 4 takes spare width for the fields. Column 6 stretches only in the Wide form, where
    // it holds the comment.
    FGrid->setColumnStretch(4, 1);
    FGrid->setColumnStretch(6, form == EForm::Wide ? 1 : 0);
  }

  // Used both as the editor's minimum width in the Wide form and as the comment column's width in
  // FormFor.
  static constexpr int kCommentMinWidth = 140;

  QWidget* FBody;
  QGridLayout* FGrid;
  const TMetadataPanelWidgets& FW;
  QWidget* FSettings;
  QBoxLayout* FSettingsColumn;
  QWidget* FTrack;
  QBoxLayout* FTrackRow;
  QWidget* FCommands;
  // Matches the Wide arrangement the constructor applies.
  EForm FForm = EForm::Wide;
};

}  // namespace

// The constructor of TMetadataArrangement reads the controls' widths and places them, so it runs
// last, once every control and container exists.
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
    cb->setMinimumContentsLength(14);
    return cb;
  };
  w.cbTagSettings = list(ItemsOf(kTagSettingsItems));
  w.lblTagSettings = MakeLabel(QStringLiteral("Metadata settings:"), w.cbTagSettings, body);
  w.cbMP3TagsToWrite = list(ItemsOf(kMP3TagsToWriteItems));
  w.lblMP3TagsToWrite = MakeLabel(QStringLiteral("Tags to write in MP3 files:"), w.cbMP3TagsToWrite, body);
  w.cbAACTagsToWrite = list(ItemsOf(kAACTagsToWriteItems));
  w.lblAACTagsToWrite = MakeLabel(QStringLiteral("Tags to write in AAC files:"), w.cbAACTagsToWrite, body);
  // Long captions (German) wrap rather than widen the column past the fields' room.
  for (QLabel* l : {w.lblTagSettings, w.lblMP3TagsToWrite, w.lblAACTagsToWrite}) l->setWordWrap(true);
  w.chTagAddEncoderInfo = new QCheckBox(QStringLiteral("Add encoder info"), body);
  w.chTagAddEncoderInfo->setChecked(true);
  // One container for the settings column lets Arrange move it as a single grid item and insert
  // the commands into its box layout.
  auto* settings = new QWidget(body);
  auto* left = new QVBoxLayout(settings);
  left->setContentsMargins(0, 0, 0, 0);
  left->setSpacing(4);
  for (QWidget* c : {static_cast<QWidget*>(w.lblTagSettings), static_cast<QWidget*>(w.cbTagSettings),
                     static_cast<QWidget*>(w.lblMP3TagsToWrite), static_cast<QWidget*>(w.cbMP3TagsToWrite),
                     static_cast<QWidget*>(w.lblAACTagsToWrite), static_cast<QWidget*>(w.cbAACTagsToWrite),
                     static_cast<QWidget*>(w.chTagAddEncoderInfo)})
    left->addWidget(c);
  // This stretch must stay the last item: Arrange inserts the commands at count() - 1, just before
  // it.
  left->addStretch(1);

  // Middle: the fields.
  const auto edit = [body]() { return new QLineEdit(body); };
  w.edTagArtist = edit();
  w.lblTagArtist = MakeLabel(QStringLiteral("Artist:"), w.edTagArtist, body);
  w.edTagAlbum = edit();
  w.lblTagAlbum = MakeLabel(QStringLiteral("Album:"), w.edTagAlbum, body);
  w.edTagTitle = edit();
  w.lblTagTitle = MakeLabel(QStringLiteral("Title:"), w.edTagTitle, body);
  // TabFocus means a mouse click does not move focus off the field being edited.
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
    // Five zeros of the current font plus 16 for the frame. With the minimum equal to the maximum
    // the field neither shrinks nor grows, and FormFor reads this width through MinWidth.
    const int width = e->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16;
    e->setMinimumWidth(width);
    e->setMaximumWidth(width);
  }
  w.chTagAutoNumbering = new QCheckBox(QStringLiteral("Auto numbering"), body);
  w.chTagAutoNumbering->setChecked(true);
  w.cbTagGenres = new QComboBox(body);
  w.cbTagGenres->setEditable(true);
  // NoInsert keeps a typed genre out of the list. The index of -1 and the empty edit text start
  // the field with no genre shown.
  w.cbTagGenres->setInsertPolicy(QComboBox::NoInsert);
  w.cbTagGenres->addItems(TagGenreItems());
  w.cbTagGenres->setCurrentIndex(-1);
  w.cbTagGenres->setEditText(QString());
  w.lblTagGenre = MakeLabel(QStringLiteral("Genre:"), w.cbTagGenres, body);

  grid->addWidget(w.lblTagArtist, 0, 1);
  grid->addWidget(w.edTagArtist, 0, 2, 1, 4);
  grid->addWidget(w.lblTagAlbum, 1, 1);
  grid->addWidget(w.edTagAlbum, 1, 2, 1, 4);
  grid->addWidget(w.lblTagTitle, 2, 1);
  // Title spans columns 2 to 4, leaving column 5 for the file-name button. Artist and album span
  // columns 2 to 5.
  grid->addWidget(w.edTagTitle, 2, 2, 1, 3);
  grid->addWidget(w.btnTagFileName, 2, 5);
  grid->addWidget(w.lblTagYear, 3, 1);
  grid->addWidget(w.edTagYear, 3, 2);
  // The track numbers get their own container with a box layout so that Arrange can place the
  // whole row as one grid item.
  auto* track = new QWidget(body);
  auto* trackRow = new QHBoxLayout(track);
  trackRow->setContentsMargins(0, 0, 0, 0);
  trackRow->setSpacing(4);
  trackRow->addWidget(w.edTagTrackNo);
  trackRow->addWidget(w.lblTagTrackNoSeparator);
  trackRow->addWidget(w.edTagTrackNo2);
  // Added here only to give the row a parent layout. The constructor's Wide arrangement removes it
  // and inserts it again at index 3.
  trackRow->addWidget(w.chTagAutoNumbering);
  trackRow->addStretch(1);

  // Right: the comment, the panel's commands and the tag library's link.
  w.meTagComment = new QPlainTextEdit(body);
  // Tab moves focus on instead of typing a tab character into the comment.
  w.meTagComment->setTabChangesFocus(true);
  w.meTagComment->setMinimumHeight(40);
  w.lblTagComment = MakeLabel(QStringLiteral("Comment:"), w.meTagComment, body);
  auto* commands = new QWidget(body);
  auto* buttons = new QHBoxLayout(commands);
  buttons->setContentsMargins(0, 0, 0, 0);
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
  // With external opening off, a click on the link emits linkActivated instead of opening the
  // address.
  w.lblTagsLibrary->setOpenExternalLinks(false);
  buttons->addWidget(w.lblTagsLibrary);

  body->installEventFilter(new TMetadataArrangement(body, grid, w, settings, track, commands));
}

}  // namespace sonarvo
