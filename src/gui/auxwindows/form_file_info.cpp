// The file information window's layout, texts and colours; filling it and its report are in
// form_file_info_fill.cpp.
#include "auxwindows/form_file_info.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "auxwindows/info_row_colors.h"
#include "components/labels.h"
#include "components/platform_dialogs.h"
#include "components/report_text.h"
#include "config/settings_file.h"
#include "ui/app_strings.h"
#include "ui/qt_colors.h"
#include "ui/style_color_sets.h"
#include "ui/style_names.h"

namespace sonarvo {

namespace {

// The designed size is the default the saved settings start from; the width may grow to
// kDesignedWidth + kMaxExtraWidth = 940 and shrink to 560, while the height has only a minimum of
// 620.
constexpr int kDesignedWidth = 640;
constexpr int kDesignedHeight = 680;
constexpr int kMinWidth = 560;
constexpr int kMinHeight = 620;
constexpr int kMaxExtraWidth = 300;
// These counts must match the caption arrays in SetLang and the value arrays in UpdateList;
// kAudioCodec and kAudioLanguage are positions in the audio list (first and ninth), whose value
// labels ApplyValueColors tints.
constexpr int kGeneralCount = 7;
constexpr int kAudioCount = 12;
constexpr int kAudioCodec = 0;
constexpr int kAudioLanguage = 8;

// Value labels can be selected with the mouse, and the Ignored horizontal policy keeps a long
// value from widening the window; UpdateList puts the full text in the tool tip instead.
QLabel* ValueLabel(QWidget* parent) {
  auto* l = new QLabel(parent);
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  return l;
}

// External link opening is off, so an activated link reaches IPlatformDialogs::OpenUrl only;
// dialogs is captured by reference and must outlive the label.
QLabel* LinkLabel(QWidget* parent, IPlatformDialogs& dialogs) {
  auto* l = new QLabel(parent);
  l->setTextFormat(Qt::RichText);
  l->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  l->setOpenExternalLinks(false);
  l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  QObject::connect(l, &QLabel::linkActivated, l, [&dialogs](const QString& link) { dialogs.OpenUrl(QUrl(link)); });
  return l;
}

// Caption and value pairs in a grid: the first fullRows pairs each take a whole row, the rest
// fill two columns of pairs (perColumn rows in the first).
void AddPairs(QGridLayout* grid, QWidget* parent, int count, int fullRows, int perColumn, QList<QLabel*>& captions,
              QList<QLabel*>& values) {
  // Example for the audio group (count 12, fullRows 1, perColumn 6): pair 0 spans row 0 over
  // columns 1 to 3; pairs 1 to 6 go to rows 1 to 6 in column 0; pairs 7 to 11 go to rows 1 to 5 in
  // column 2. When fullRows equals count, the else branch never runs, so perColumn 0 is never
  // divided by.
  for (int i = 0; i < count; ++i) {
    QLabel* value = ValueLabel(parent);
    // The caption starts empty and gets its text in SetLang; the value is made first because
    // MakeLabel takes it.
    QLabel* caption = MakeLabel(QString(), value, parent);
    if (i < fullRows) {
      grid->addWidget(caption, i, 0);
      grid->addWidget(value, i, 1, 1, 3);
    } else {
      const int k = i - fullRows;
      const int row = fullRows + k % perColumn, col = (k / perColumn) * 2;
      grid->addWidget(caption, row, col);
      grid->addWidget(value, row, col + 1);
    }
    // Caption and value are appended together, so index i names one pair in both lists, and
    // SetLang, UpdateList and GeneralValue/AudioValue rely on that.
    captions << caption;
    values << value;
  }
}

}  // namespace

TFormFileInfo::TFormFileInfo(QWidget* parent, IPlatformDialogs& dialogs, const QString& iniName)
    : TSecondaryForm(parent), FDialogs(dialogs), FIniName(iniName) {
  setObjectName(QStringLiteral("FormFileInfo"));
  setSizeGripEnabled(true);
  // ClearAll touches widgets that BuildLayout creates, so it must come after it.
  BuildLayout();
  ClearAll();
  // The record is seeded with the designed size before loading, so those values stand wherever the
  // load leaves them unchanged.
  TFileInfoWindowSettings s;
  s.Width = kDesignedWidth;
  s.Height = kDesignedHeight;
  LoadFileInfoWindowSettings(iniName, s);
  FDesignedWidth = kDesignedWidth;
  setMinimumSize(kMinWidth, kMinHeight);
  setMaximumWidth(FDesignedWidth + kMaxExtraWidth);
  // Example: a stored width of 1200 becomes 940 and 400 becomes 560; a stored height of 500
  // becomes 620.
  resize(std::clamp(s.Width, kMinWidth, FDesignedWidth + kMaxExtraWidth), std::max(s.Height, kMinHeight));
  SetActiveTab(s.ActiveTab);
}

void TFormFileInfo::BuildLayout() {
  lblMissing = new QLabel(this);
  lblMissing->setObjectName(QStringLiteral("lblMissing"));
  lblMissing->setWordWrap(true);
  lblMissing->setVisible(false);
  // The "file not found" banner has fixed colours that do not follow the style, and stays hidden
  // until UpdateList finds the named file absent.
  lblMissing->setStyleSheet(QStringLiteral("QLabel { background: #FADADA; color: #4F0B0B; padding: 4px; }"));

  lblFileNameValue = LinkLabel(this, FDialogs);
  lblFileNameValue->setObjectName(QStringLiteral("lblFileNameValue"));
  lblDirectoryValue = LinkLabel(this, FDialogs);
  lblDirectoryValue->setObjectName(QStringLiteral("lblDirectoryValue"));
  lblFileName = MakeLabel(QString(), lblFileNameValue, this);
  lblDirectory = MakeLabel(QString(), lblDirectoryValue, this);
  auto* top = new QGridLayout;
  top->addWidget(lblFileName, 0, 0);
  top->addWidget(lblFileNameValue, 0, 1);
  top->addWidget(lblDirectory, 1, 0);
  top->addWidget(lblDirectoryValue, 1, 1);
  top->setColumnStretch(1, 1);

  gbGeneralInfo = new QGroupBox(this);
  auto* general = new QGridLayout(gbGeneralInfo);
  // All seven general pairs take full rows, so the perColumn of 0 is unused.
  AddPairs(general, gbGeneralInfo, kGeneralCount, kGeneralCount, 0, FGeneralCaptions, FGeneralValues);
  general->setColumnStretch(1, 1);

  pcInfo = new QTabWidget(this);
  pcInfo->setObjectName(QStringLiteral("pcInfo"));
  auto* tabBasic = new QWidget(pcInfo);
  gbAudioStream = new QGroupBox(tabBasic);
  cbAudioStreamNo = new QComboBox(gbAudioStream);
  cbAudioStreamNo->setObjectName(QStringLiteral("cbAudioStreamNo"));
  cbAudioStreamNo->setMinimumContentsLength(3);
  // A change of stream index re-analyses the file through cbAudioStreamNoChange; the code that
  // fills the selector sets bFilling so this handler ignores its own changes.
  connect(cbAudioStreamNo, &QComboBox::currentIndexChanged, this, &TFormFileInfo::cbAudioStreamNoChange);
  auto* audio = new QGridLayout(gbAudioStream);
  audio->addWidget(cbAudioStreamNo, 0, 0, 1, 1, Qt::AlignLeft);
  auto* pairs = new QGridLayout;
  // The codec's long name gets a row of its own.
  AddPairs(pairs, gbAudioStream, kAudioCount, 1, 6, FAudioCaptions, FAudioValues);
  pairs->setColumnStretch(1, 1);
  pairs->setColumnStretch(3, 1);
  pairs->setHorizontalSpacing(10);
  // The caption/value grid goes below the selector, in row 1 of the group's grid.
  audio->addLayout(pairs, 1, 0);
  lblDataStreams = new QLabel(tabBasic);
  // The table has two columns, stream name and details. Its rows are made in UpdateList, and each
  // item carries its row kind under INFO_ROW_KIND_ROLE.
  ngFFmpeg = new QTableWidget(0, 2, tabBasic);
  ngFFmpeg->setObjectName(QStringLiteral("ngFFmpeg"));
  ngFFmpeg->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ngFFmpeg->setSelectionBehavior(QAbstractItemView::SelectItems);
  ngFFmpeg->setShowGrid(false);
  ngFFmpeg->setWordWrap(false);
  ngFFmpeg->setTabKeyNavigation(false);
  ngFFmpeg->verticalHeader()->setVisible(false);
  ngFFmpeg->horizontalHeader()->setStretchLastSection(true);
  // This is only the starting width; UpdateList resizes column 0 to its contents after filling.
  ngFFmpeg->setColumnWidth(0, 140);
  FTableDelegate = new TInfoRowDelegate(true, ngFFmpeg);
  ngFFmpeg->setItemDelegate(FTableDelegate);
  lblDataStreams->setBuddy(ngFFmpeg);
  auto* basic = new QVBoxLayout(tabBasic);
  basic->addWidget(gbAudioStream);
  basic->addWidget(lblDataStreams);
  basic->addWidget(ngFFmpeg, 1);
  // The tab order is basic, MediaInfo, FFprobe (indices 0 to 2). ActiveTab and SetActiveTab cast
  // between this index and TFileInfoTab, so the order must match that enum. Only tab 0 gets a
  // translated title; the other two keep the tool names.
  pcInfo->addTab(tabBasic, QString());

  mmoMediaInfo = new QPlainTextEdit(pcInfo);
  mmoMediaInfo->setObjectName(QStringLiteral("mmoMediaInfo"));
  mmoMediaInfo->setReadOnly(true);
  // No wrapping and a monospace font keep MediaInfo's column-aligned lines readable as they are.
  mmoMediaInfo->setLineWrapMode(QPlainTextEdit::NoWrap);
  mmoMediaInfo->setFont(MonospaceFont());
  mmoMediaInfo->setAccessibleName(QStringLiteral("MediaInfo"));
  pcInfo->addTab(mmoMediaInfo, QStringLiteral("MediaInfo"));

  ngDetails = new QTreeWidget(pcInfo);
  ngDetails->setObjectName(QStringLiteral("ngDetails"));
  ngDetails->setHeaderHidden(true);
  ngDetails->setColumnCount(1);
  ngDetails->setAccessibleName(QStringLiteral("FFprobe"));
  FTreeDelegate = new TInfoRowDelegate(false, ngDetails);
  ngDetails->setItemDelegate(FTreeDelegate);
  pcInfo->addTab(ngDetails, QStringLiteral("FFprobe"));

  btnCopy = new QPushButton(this);
  btnCopy->setObjectName(QStringLiteral("btnCopy"));
  btnSave = new QPushButton(this);
  btnSave->setObjectName(QStringLiteral("btnSave"));
  btnClose = new QPushButton(this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  // Close hides the dialog without a spontaneous hide event, so hideEvent saves the size and tab.
  btnClose->setDefault(true);
  connect(btnCopy, &QPushButton::clicked, this, &TFormFileInfo::actCopyToClipboardExecute);
  connect(btnSave, &QPushButton::clicked, this, &TFormFileInfo::actSaveExecute);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
  auto* bar = new QHBoxLayout;
  bar->addWidget(btnCopy);
  bar->addWidget(btnSave);
  bar->addStretch(1);
  bar->addWidget(btnClose);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 10, 10, 10);
  layout->addWidget(lblMissing);
  layout->addLayout(top);
  layout->addWidget(gbGeneralInfo);
  // The tab widget takes all extra height, since it is the only item with a stretch.
  layout->addWidget(pcInfo, 1);
  layout->addLayout(bar);
}

void TFormFileInfo::SetLang(const TAppStrings& strings) {
  const TFileInfoModuleStrings& s = strings.FileInfo;
  // The report strings are copied first: the caption arrays below and DataStreamsTitle read them
  // from FReportStrings, so the window and the saved report use the same texts.
  TFileInfoReportStrings& r = FReportStrings;
  r.Report_Info = s.Report_Info;
  r.Report_File = s.Report_File;
  r.Report_GeneralInfo = s.Report_GeneralInfo;
  r.Report_AudioStream = s.Report_AudioStream;
  r.Report_DataStreams = s.Report_DataStreams;
  r.lblDataStreams = s.lblDataStreams;
  r.lblFileSize = s.lblFileSize;
  r.lblDuration = s.lblDuration;
  r.lblOverallBitrate = s.lblOverallBitrate;
  r.lblFormat = s.lblFormat;
  r.lblEncodedApplication = s.lblEncodedApplication;
  r.lblNumberOfDataStreams = s.lblNumberOfDataStreams;
  r.lblNumberOfAudioStreams = s.lblNumberOfAudioStreams;
  r.lblAudioCodec = s.lblAudioCodec;
  r.lblAudioProfile = s.lblAudioProfile;
  r.lblAudioBitrate = s.lblAudioBitrate;
  r.lblChannels = s.lblChannels;
  r.lblSamplingRate = s.lblSamplingRate;
  r.lblBitsPerSample = s.lblBitsPerSample;
  r.lblAudioFrames = s.lblAudioFrames;
  r.lblVideoDelay = s.lblVideoDelay;
  r.lblAudioLanguage = s.lblAudioLanguage;
  r.lblAudioStreamSize = s.lblAudioStreamSize;
  r.lblAudioEncodedLibrary = s.lblAudioEncodedLibrary;
  r.lblAudioStreamIndex = s.lblAudioStreamIndex;

  setWindowTitle(s.Caption);
  SetLabelCaption(lblFileName, s.lblFileName);
  SetLabelCaption(lblDirectory, s.lblDirectory);
  gbGeneralInfo->setTitle(s.gbGeneralInfo);
  // The order here must match FShown's order in UpdateList and the index ranges listed for
  // GeneralValue in the header.
  const QString general[kGeneralCount] = {r.lblFileSize,  r.lblDuration, r.lblOverallBitrate, r.lblFormat,
                                          r.lblEncodedApplication, r.lblNumberOfDataStreams, r.lblNumberOfAudioStreams};
  for (int i = 0; i < kGeneralCount; ++i) SetLabelCaption(FGeneralCaptions[i], general[i]);
  const QString audio[kAudioCount] = {r.lblAudioCodec,     r.lblAudioProfile,   r.lblAudioBitrate,
                                      r.lblChannels,       r.lblSamplingRate,   r.lblBitsPerSample,
                                      r.lblAudioFrames,    r.lblVideoDelay,     r.lblAudioLanguage,
                                      r.lblAudioStreamSize, r.lblAudioEncodedLibrary, r.lblAudioStreamIndex};
  for (int i = 0; i < kAudioCount; ++i) SetLabelCaption(FAudioCaptions[i], audio[i]);
  gbAudioStream->setTitle(s.gbAudioStream);
  // The selector has no caption of its own, so its accessible name comes from the group title.
  cbAudioStreamNo->setAccessibleName(AccessibleCaption(s.gbAudioStream));
  pcInfo->setTabText(0, s.tabBasicInfo);
  lblDataStreams->setText(DataStreamsTitle(r));
  ngFFmpeg->setHorizontalHeaderLabels({s.ColumnTitle_Stream, s.ColumnTitle_Details});
  ngFFmpeg->setAccessibleName(AccessibleCaption(s.lblDataStreams));
  btnCopy->setText(s.btnCopy);
  btnCopy->setToolTip(s.actCopy);
  btnSave->setText(s.actSave);
  btnClose->setText(s.actClose);
  lblMissing->setText(s.FileNotFound);
  // The filter is kept for the save dialog in actSaveExecute.
  FSaveFilter = s.dlgSaveFilter;
}

void TFormFileInfo::SetStyleColors(const QString& styleName) {
  // The style name is stored before ApplyValueColors because CodecColor reads FStyleName.
  FStyleName = styleName;
  const bool bDark = AppParams.DarkStyle;
  FTableDelegate->SetDark(bDark);
  FTreeDelegate->SetDark(bDark);
  QPalette links;
  // Windows styles give the link labels a default-constructed palette; any other style gives them
  // a copy of the window's palette with the style set's link colours.
  if (!IsWindowsStyle(styleName)) {
    const TStyleColorSet set = GetStyleColorSet(styleName);
    links = palette();
    links.setColor(QPalette::Link, ToQColor(set[sceLink]));
    links.setColor(QPalette::LinkVisited, ToQColor(set[sceLinkVisited]));
  }
  lblFileNameValue->setPalette(links);
  lblDirectoryValue->setPalette(links);
  ApplyValueColors();
  // The viewports are repainted so the delegates draw with their new dark flag at once.
  ngFFmpeg->viewport()->update();
  ngDetails->viewport()->update();
}

// The colour depends on the first word of the style name. For example, "CARBON …" gives light
// green (102, 255, 102), and any word not in the list gives dark green (0, 128, 0).
QColor TFormFileInfo::CodecColor() const {
  const QString w = StyleFirstWord(FStyleName);
  const bool bDark = w == QLatin1String("AURIC") || w == QLatin1String("CARBON") || w == QLatin1String("CHARCOAL") ||
                     w == QLatin1String("TABLETDARK");
  return bDark ? QColor(102, 255, 102) : QColor(0, 128, 0);
}

QColor TFormFileInfo::LanguageColor() const {
  // The language colour follows the codec colour: dark green pairs with blue, light green with
  // light blue (141, 191, 245).
  return CodecColor() == QColor(0, 128, 0) ? QColor(0, 0, 255) : QColor(141, 191, 245);
}

void TFormFileInfo::ApplyValueColors() {
  // The colour is given as a style sheet using QColor::name, e.g. "color: #008000;".
  FAudioValues[kAudioCodec]->setStyleSheet(QStringLiteral("color: %1;").arg(CodecColor().name()));
  FAudioValues[kAudioLanguage]->setStyleSheet(QStringLiteral("color: %1;").arg(LanguageColor().name()));
}

// QList::value returns nullptr for an index out of range, so e.g. GeneralValue(9) yields an empty
// string rather than reading past the list.
QString TFormFileInfo::GeneralValue(int i) const { return FGeneralValues.value(i) ? FGeneralValues[i]->text() : QString(); }

QString TFormFileInfo::AudioValue(int i) const { return FAudioValues.value(i) ? FAudioValues[i]->text() : QString(); }

QString TFormFileInfo::MediaInfoText() const { return mmoMediaInfo->toPlainText(); }

// currentIndex is -1 only when there are no tabs; clamping to 0 maps that case to the first tab.
TFileInfoTab TFormFileInfo::ActiveTab() const { return static_cast<TFileInfoTab>(std::max(0, pcInfo->currentIndex())); }

void TFormFileInfo::SetActiveTab(TFileInfoTab tab) { pcInfo->setCurrentIndex(static_cast<int>(tab)); }

void TFormFileInfo::hideEvent(QHideEvent* event) {
  // Closed, not minimised with the main window.
  if (!event->spontaneous()) SaveWindowSettings();
  TSecondaryForm::hideEvent(event);
}

// The size and tab saved here are what the constructor loads and clamps on the next start.
void TFormFileInfo::SaveWindowSettings() {
  TFileInfoWindowSettings s;
  s.Width = width();
  s.Height = height();
  s.ActiveTab = ActiveTab();
  SaveFileInfoWindowSettings(FIniName, s);
}

}  // namespace sonarvo
