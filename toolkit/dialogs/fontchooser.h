// The modal font chooser that TFontDialog shows: face, style and size lists,
// the effects group (underline, strikeout, text colour), the script box and
// a sample, with OK and Cancel. It is preset from a font and only gathers
// the user's choices (Choice()); what OK makes of them is ApplyFontChoice
// (toolkit/core/text/fontchoice.h).
#pragma once

#include <QDialog>
#include <QStringList>

#include "toolkit/core/text/fontchoice.h"
#include "toolkit/core/text/tfont.h"

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;

class FontChooser : public QDialog {
  Q_OBJECT

 public:
  FontChooser(const TFont& preset, QWidget* parent = nullptr);

  // What the user has chosen so far; meaningful when OK is enabled.
  FontChoice Choice() const;

  // The standard colours of the colour box, in its order.
  static constexpr int StandardColorCount = 16;
  static const TColor StandardColors[StandardColorCount];
  static const char* const StandardColorNames[StandardColorCount];

 private:
  void BuildControls();
  QGridLayout* BuildLists();
  QGroupBox* BuildEffects();
  QGroupBox* BuildSample();
  void ConnectControls();
  void FillFaces();
  void FillStyles();
  void FillColors();
  void FillScripts();
  void SelectPresetStyle();
  void FaceRowChanged(int row);
  void FaceTextEdited(const QString& text);
  void SizeRowChanged(int row);
  void SizeTextEdited(const QString& text);
  void UpdateState();

  const TFont preset_;
  QLineEdit* faceEdit_ = nullptr;
  QListWidget* faceList_ = nullptr;
  QLineEdit* styleEdit_ = nullptr;
  QListWidget* styleList_ = nullptr;
  QLineEdit* sizeEdit_ = nullptr;
  QListWidget* sizeList_ = nullptr;
  QCheckBox* strikeOutBox_ = nullptr;
  QCheckBox* underlineBox_ = nullptr;
  QComboBox* colorBox_ = nullptr;
  QComboBox* scriptBox_ = nullptr;
  QLabel* sample_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
  QStringList systemFamilies_;  // the plain names of the system's families
  int presetColorIndex_ = 0;
  int presetScriptIndex_ = 0;
  bool syncing_ = false;  // a control is being set from another one
};
