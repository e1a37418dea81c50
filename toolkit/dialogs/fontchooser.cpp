#include "toolkit/dialogs/fontchooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <tuple>
#include <vector>

#include "toolkit/core/base/muldiv.h"
#include "toolkit/text/qtfont.h"

const TColor FontChooser::StandardColors[StandardColorCount] = {
    clBlack,  clMaroon, clGreen, clOlive,  clNavy, clPurple,  clTeal, clGray,
    clSilver, clRed,    clLime,  clYellow, clBlue, clFuchsia, clAqua, clWhite};

const char* const FontChooser::StandardColorNames[StandardColorCount] = {
    "Black",  "Maroon", "Green", "Olive",  "Navy", "Purple",  "Teal", "Gray",
    "Silver", "Red",    "Lime",  "Yellow", "Blue", "Fuchsia", "Aqua", "White"};

namespace {

constexpr int WeightRole = Qt::UserRole;
constexpr int ItalicRole = Qt::UserRole + 1;

struct Script {
  const char* name;
  int charset;
};
// UTF-8 and the scripts of one byte per character; each selects the code
// page in which the grid shows bytes (CodePageOfCharset).
constexpr Script Scripts[] = {{"UTF-8", UTF8_CHARSET},
                              {"Western", ANSI_CHARSET},
                              {"Central European", EASTEUROPE_CHARSET},
                              {"Cyrillic", RUSSIAN_CHARSET},
                              {"Greek", GREEK_CHARSET},
                              {"Turkish", TURKISH_CHARSET},
                              {"Hebrew", HEBREW_CHARSET},
                              {"Arabic", ARABIC_CHARSET},
                              {"Baltic", BALTIC_CHARSET},
                              {"Vietnamese", VIETNAMESE_CHARSET},
                              {"Thai", THAI_CHARSET}};

constexpr int StandardSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

QString SystemColorName(TColor color) {
  switch (color & 0xFF) {
    case 5:
      return "Window";
    case 8:
      return "Window Text";
    case 13:
      return "Highlight";
    case 14:
      return "Highlight Text";
    case 15:
      return "Button Face";
    default:
      return QString("System Colour %1").arg(color & 0xFF);
  }
}

QIcon Swatch(TColor color) {
  QPixmap pixmap(24, 12);
  pixmap.fill(ToQColor(color));
  return QIcon(pixmap);
}

// The size the font's height stands for, in tenths of a point: whole points
// when the height is that of a whole size, as the copies between fonts leave it.
int PresetTenths(const TFont& font) {
  int height = font.Height();
  if (height >= 0) height = -ToQFont(font).pixelSize();
  int ppi = font.PixelsPerInch();
  int points = -MulDiv(height, 72, ppi);
  if (points > 0 && HeightOfTenths(points * 10, ppi) == height) return points * 10;
  return TenthsOfPixels(-height, ppi);
}

}  // namespace

FontChooser::FontChooser(const TFont& preset, QWidget* parent) : QDialog(parent), preset_(preset) {
  setWindowTitle("Font");
  setObjectName("fontChooser");
  BuildControls();
  FillFaces();
  FillColors();
  FillScripts();
  SelectPresetStyle();
  strikeOutBox_->setChecked(preset_.Style() & fsStrikeOut);
  underlineBox_->setChecked(preset_.Style() & fsUnderline);
  sizeEdit_->setText(QString::fromStdString(FormatTenths(PresetTenths(preset_))));
  SizeTextEdited(sizeEdit_->text());
  UpdateState();
  // As the system's chooser: the face box has the focus, its text selected.
  faceEdit_->setFocus();
  faceEdit_->selectAll();
}

void FontChooser::BuildControls() {
  QGridLayout* lists = BuildLists();
  auto* lower = new QHBoxLayout;
  lower->addWidget(BuildEffects());
  lower->addWidget(BuildSample());

  buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists);
  layout->addLayout(lower);
  layout->addWidget(buttons_);
  ConnectControls();
}

// The face, style and size boxes, each a label over an edit over a list.
QGridLayout* FontChooser::BuildLists() {
  faceEdit_ = new QLineEdit;
  faceEdit_->setObjectName("faceEdit");
  faceList_ = new QListWidget;
  faceList_->setObjectName("faceList");
  styleEdit_ = new QLineEdit;
  styleEdit_->setObjectName("styleEdit");
  styleEdit_->setReadOnly(true);
  styleList_ = new QListWidget;
  styleList_->setObjectName("styleList");
  sizeEdit_ = new QLineEdit;
  sizeEdit_->setObjectName("sizeEdit");
  sizeList_ = new QListWidget;
  sizeList_->setObjectName("sizeList");
  for (int size : StandardSizes) sizeList_->addItem(QString::number(size));

  auto* faceLabel = new QLabel("&Font:");
  faceLabel->setBuddy(faceEdit_);
  auto* styleLabel = new QLabel("Font st&yle:");
  styleLabel->setBuddy(styleList_);
  auto* sizeLabel = new QLabel("&Size:");
  sizeLabel->setBuddy(sizeEdit_);
  // A label names its buddy for a screen reader, but not a list (Qt's item
  // views take no name from a label) nor the other box under it: those take
  // the label's words as their name.
  faceList_->setAccessibleName(QString(faceLabel->text()).remove('&'));
  styleEdit_->setAccessibleName(QString(styleLabel->text()).remove('&'));
  styleList_->setAccessibleName(QString(styleLabel->text()).remove('&'));
  sizeList_->setAccessibleName(QString(sizeLabel->text()).remove('&'));

  auto* lists = new QGridLayout;
  lists->addWidget(faceLabel, 0, 0);
  lists->addWidget(faceEdit_, 1, 0);
  lists->addWidget(faceList_, 2, 0);
  lists->addWidget(styleLabel, 0, 1);
  lists->addWidget(styleEdit_, 1, 1);
  lists->addWidget(styleList_, 2, 1);
  lists->addWidget(sizeLabel, 0, 2);
  lists->addWidget(sizeEdit_, 1, 2);
  lists->addWidget(sizeList_, 2, 2);
  lists->setColumnStretch(0, 3);
  lists->setColumnStretch(1, 2);
  lists->setColumnStretch(2, 1);
  return lists;
}

// Strikeout, underline and the colour box.
QGroupBox* FontChooser::BuildEffects() {
  strikeOutBox_ = new QCheckBox("Stri&keout");
  strikeOutBox_->setObjectName("strikeOutBox");
  underlineBox_ = new QCheckBox("&Underline");
  underlineBox_->setObjectName("underlineBox");
  colorBox_ = new QComboBox;
  colorBox_->setObjectName("colorBox");
  auto* colorLabel = new QLabel("&Color:");
  colorLabel->setBuddy(colorBox_);
  auto* effects = new QGroupBox("Effects");
  auto* effectsLayout = new QVBoxLayout(effects);
  effectsLayout->addWidget(strikeOutBox_);
  effectsLayout->addWidget(underlineBox_);
  effectsLayout->addWidget(colorLabel);
  effectsLayout->addWidget(colorBox_);
  effectsLayout->addStretch();
  return effects;
}

// The sample and the script box under it.
QGroupBox* FontChooser::BuildSample() {
  sample_ = new QLabel("AaBbYyZz");
  sample_->setObjectName("sample");
  sample_->setAlignment(Qt::AlignCenter);
  sample_->setFixedSize(220, 72);
  scriptBox_ = new QComboBox;
  scriptBox_->setObjectName("scriptBox");
  auto* scriptLabel = new QLabel("Sc&ript:");
  scriptLabel->setBuddy(scriptBox_);
  auto* sampleGroup = new QGroupBox("Sample");
  auto* sampleLayout = new QVBoxLayout(sampleGroup);
  sampleLayout->addWidget(sample_);
  sampleLayout->addWidget(scriptLabel);
  sampleLayout->addWidget(scriptBox_);
  return sampleGroup;
}

// Every change of a control updates what depends on it.
void FontChooser::ConnectControls() {
  connect(faceList_, &QListWidget::currentRowChanged, this, &FontChooser::FaceRowChanged);
  connect(faceEdit_, &QLineEdit::textEdited, this, &FontChooser::FaceTextEdited);
  connect(styleList_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0) styleEdit_->setText(styleList_->item(row)->text());
    UpdateState();
  });
  connect(sizeList_, &QListWidget::currentRowChanged, this, &FontChooser::SizeRowChanged);
  connect(sizeEdit_, &QLineEdit::textEdited, this, &FontChooser::SizeTextEdited);
  connect(strikeOutBox_, &QCheckBox::toggled, this, &FontChooser::UpdateState);
  connect(underlineBox_, &QCheckBox::toggled, this, &FontChooser::UpdateState);
  connect(colorBox_, &QComboBox::currentIndexChanged, this, &FontChooser::UpdateState);
  connect(scriptBox_, &QComboBox::currentIndexChanged, this, &FontChooser::UpdateState);
}

void FontChooser::FillFaces() {
  // Screen fonts, each family once by the plain name that fontconfig resolves.
  std::vector<std::string> families;
  for (const QString& family : QFontDatabase::families()) {
    if (QFontDatabase::isPrivateFamily(family)) continue;
    families.push_back(family.toStdString());
    systemFamilies_ << QString::fromStdString(PlainFamilyName(families.back()));
  }
  QStringList faces;
  int presetRow = -1;
  for (const std::string& face : FaceList(families, preset_.Name())) {
    if (SameFaceName(face, preset_.Name())) presetRow = int(faces.size());
    faces << QString::fromStdString(face);
  }
  syncing_ = true;
  faceList_->addItems(faces);
  syncing_ = false;
  faceList_->setCurrentRow(presetRow);
}

namespace {

// The names of the faces that a font of `family` is drawn with, bold or not,
// italic or not, as the grid's font is.
QStringList ReachableStyles(const QString& family) {
  QStringList names;
  for (TFontStyles style : {TFontStyles(0), TFontStyles(fsItalic), TFontStyles(fsBold),
                            TFontStyles(fsBold | fsItalic)}) {
    TFont font;
    font.SetName(family.toStdString());
    font.SetHeight(-12);
    font.SetStyle(style);
    const QString name = QFontInfo(ToQFont(font)).styleName();
    if (!name.isEmpty() && !names.contains(name)) names << name;
  }
  return names;
}

}  // namespace

void FontChooser::FillStyles() {
  QListWidgetItem* face = faceList_->currentItem();
  // The style to keep: the one chosen so far, else the preset's.
  int keepWeight = preset_.Style() & fsBold ? 700 : NormalFontWeight;
  bool keepItalic = preset_.Style() & fsItalic;
  if (QListWidgetItem* current = styleList_->currentItem()) {
    keepWeight = current->data(WeightRole).toInt();
    keepItalic = current->data(ItalicRole).toBool();
  }
  syncing_ = true;
  styleList_->clear();
  syncing_ = false;
  if (!face) return;
  // A substituted face takes the styles of the family that draws it.
  QString family = face->text();
  if (!systemFamilies_.contains(family, Qt::CaseInsensitive))
    family = QFontInfo(QFont(family)).family();
  // Lightest first, upright before slanted, as the system's chooser lists them.
  struct Style {
    QString name;
    int weight;
    bool italic;
  };
  std::vector<Style> styles;
  for (const QString& style : QFontDatabase::styles(family))
    styles.push_back({style, QFontDatabase::weight(family, style),
                      QFontDatabase::font(family, style, 12).style() != QFont::StyleNormal});
  std::stable_sort(styles.begin(), styles.end(), [](const Style& a, const Style& b) {
    return a.weight != b.weight ? a.weight < b.weight : a.italic < b.italic;
  });
  // Only the styles the grid's font can be drawn in: its style is bold or
  // not and italic or not, so a family's condensed, light or other faces
  // (DejaVu Sans Condensed, ExtraLight) would show one face here and give the
  // grid another.
  const QStringList reachable = ReachableStyles(family);
  if (!reachable.isEmpty())
    std::erase_if(styles, [&](const Style& style) { return !reachable.contains(style.name); });
  for (const Style& style : styles) {
    auto* item = new QListWidgetItem(style.name);
    item->setData(WeightRole, style.weight);
    item->setData(ItalicRole, style.italic);
    styleList_->addItem(item);
  }
  if (styleList_->count() == 0) {
    // Styles the font engine makes up from the regular face.
    for (auto [name, weight, italic] :
         {std::tuple{"Regular", NormalFontWeight, false},
          std::tuple{"Italic", NormalFontWeight, true}, std::tuple{"Bold", 700, false},
          std::tuple{"Bold Italic", 700, true}}) {
      auto* item = new QListWidgetItem(name);
      item->setData(WeightRole, weight);
      item->setData(ItalicRole, italic);
      styleList_->addItem(item);
    }
  }
  // The nearest style: same slant first, then the closest weight.
  int best = 0, bestScore = std::numeric_limits<int>::max();
  for (int i = 0; i < styleList_->count(); ++i) {
    QListWidgetItem* item = styleList_->item(i);
    int score = (item->data(ItalicRole).toBool() != keepItalic ? 10000 : 0) +
                std::abs(item->data(WeightRole).toInt() - keepWeight);
    if (score < bestScore) {
      best = i;
      bestScore = score;
    }
  }
  styleList_->setCurrentRow(best);
}

void FontChooser::SelectPresetStyle() {
  // FillFaces selected the preset face, whose styles are listed with the
  // preset style chosen; nothing was chosen before it.
  if (styleList_->count() == 0) FillStyles();
}

void FontChooser::FillColors() {
  const TColor preset = preset_.Color();
  presetColorIndex_ = -1;
  for (int i = 0; i < StandardColorCount; ++i) {
    colorBox_->addItem(Swatch(StandardColors[i]), StandardColorNames[i],
                       QVariant::fromValue(int(StandardColors[i])));
    if (StandardColors[i] == preset) presetColorIndex_ = i;
  }
  if (presetColorIndex_ < 0) {
    // A system colour or a colour of its own: an entry of its own, first.
    QString name = IsSystemColor(preset) ? SystemColorName(preset) : QString("Custom");
    colorBox_->insertItem(0, Swatch(preset), name, QVariant::fromValue(int(preset)));
    presetColorIndex_ = 0;
  }
  colorBox_->setCurrentIndex(presetColorIndex_);
}

void FontChooser::FillScripts() {
  const int preset = preset_.Charset();
  presetScriptIndex_ = -1;
  for (const Script& script : Scripts) {
    if (script.charset == preset) presetScriptIndex_ = scriptBox_->count();
    scriptBox_->addItem(script.name, script.charset);
  }
  if (presetScriptIndex_ < 0) {
    presetScriptIndex_ = scriptBox_->count();
    // A character set of no script offered: an entry of its own, last.
    const QString name =
        preset == DEFAULT_CHARSET ? QString("Default") : QString("Character set %1").arg(preset);
    scriptBox_->addItem(name, preset);
  }
  scriptBox_->setCurrentIndex(presetScriptIndex_);
}

void FontChooser::FaceRowChanged(int row) {
  if (syncing_) return;
  if (row >= 0 && faceList_->item(row)->text().compare(faceEdit_->text(), Qt::CaseInsensitive) != 0)
    faceEdit_->setText(faceList_->item(row)->text());
  FillStyles();
  UpdateState();
}

void FontChooser::FaceTextEdited(const QString& text) {
  // An exact name selects its face; a beginning shows the first face it fits.
  int prefixRow = -1;
  for (int i = 0; i < faceList_->count(); ++i) {
    const QString name = faceList_->item(i)->text();
    if (name.compare(text, Qt::CaseInsensitive) == 0) {
      faceList_->setCurrentRow(i);
      UpdateState();
      return;
    }
    if (prefixRow < 0 && !text.isEmpty() && name.startsWith(text, Qt::CaseInsensitive))
      prefixRow = i;
  }
  if (prefixRow >= 0) faceList_->scrollToItem(faceList_->item(prefixRow));
  UpdateState();
}

void FontChooser::SizeRowChanged(int row) {
  if (syncing_ || row < 0) return;
  sizeEdit_->setText(sizeList_->item(row)->text());
  UpdateState();
}

void FontChooser::SizeTextEdited(const QString& text) {
  syncing_ = true;
  sizeList_->setCurrentRow(-1);
  if (auto tenths = ParseTenths(text.toStdString()); tenths && *tenths % 10 == 0) {
    const QString whole = QString::number(*tenths / 10);
    for (int i = 0; i < sizeList_->count(); ++i)
      if (sizeList_->item(i)->text() == whole) sizeList_->setCurrentRow(i);
  }
  syncing_ = false;
  UpdateState();
}

FontChoice FontChooser::Choice() const {
  FontChoice c;
  if (QListWidgetItem* face = faceList_->currentItem()) c.face = face->text().toStdString();
  c.tenthsOfPoint = ParseTenths(sizeEdit_->text().toStdString()).value_or(0);
  if (QListWidgetItem* style = styleList_->currentItem()) {
    c.weight = style->data(WeightRole).toInt();
    c.italic = style->data(ItalicRole).toBool();
  }
  c.underline = underlineBox_->isChecked();
  c.strikeOut = strikeOutBox_->isChecked();
  c.colorChanged = colorBox_->currentIndex() != presetColorIndex_;
  c.color = TColor(colorBox_->currentData().toInt());
  c.scriptChanged = scriptBox_->currentIndex() != presetScriptIndex_;
  c.charset = scriptBox_->currentData().toInt();
  return c;
}

void FontChooser::UpdateState() {
  if (syncing_) return;
  QListWidgetItem* face = faceList_->currentItem();
  const bool faceValid = face && face->text().compare(faceEdit_->text(), Qt::CaseInsensitive) == 0;
  const bool sizeValid = ParseTenths(sizeEdit_->text().toStdString()).has_value();
  buttons_->button(QDialogButtonBox::Ok)->setEnabled(faceValid && sizeValid);
  if (!faceValid || !sizeValid) return;
  // The sample shows what OK would give.
  TFont sample(preset_.PixelsPerInch());
  sample.CopyFrom(preset_);
  ApplyFontChoice(sample, Choice());
  sample_->setFont(ToQFont(sample));
  QPalette palette = sample_->palette();
  palette.setColor(QPalette::WindowText, ToQColor(sample.Color()));
  sample_->setPalette(palette);
}
