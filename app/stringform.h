// The main window: the character grid, the hidden clipboard buffer, the menu
// and the two dialog fields, with the four command handlers and the refit.
// The window's layout is applied in stringform.cpp; each handler there hands
// its command, in commands/ or presentation/, the fields the command uses.
#pragma once

#include <string>

#include "commands/findtext.h"
#include "toolkit/shell/tform.h"

class TStringGrid;
class TMainMenu;
class TMenuItem;
class TRichEdit;
class TOpenDialog;
class TFontDialog;
class StatusLine;

class TForm1 : public TForm {
  Q_OBJECT

 public:
  TStringGrid* Grid = nullptr;
  TMainMenu* MainMenu1 = nullptr;
  TMenuItem* ReadFile1 = nullptr;
  TMenuItem* CopySelection1 = nullptr;
  TRichEdit* holdclip = nullptr;
  TOpenDialog* OpenFileDialog = nullptr;
  TMenuItem* CopySelection2 = nullptr;
  TFontDialog* FontDialog = nullptr;
  TMenuItem* Font1 = nullptr;
  TMenuItem* PasteSelection1 = nullptr;

  void ReadFile1Click(TObject* Sender);        // commands/readfile.h
  void CopySelection2Click(TObject* Sender);   // commands/copyselection.h
  void Font1Click(TObject* Sender);            // presentation/fontcommand.h
  void PasteSelection1Click(TObject* Sender);  // commands/pasteselection.h

  void RefitGrid();  // presentation/refitgrid.h

  // Additions: the Edit menu's Go to Line, Find, Find Next and Find
  // Previous after its two items, and the status line under the grid.
  TMenuItem* GoToLine1 = nullptr;
  TMenuItem* Find1 = nullptr;
  TMenuItem* FindNext1 = nullptr;
  TMenuItem* FindPrevious1 = nullptr;
  StatusLine* Status = nullptr;
  FindRequest LastFind;  // what Find Next and Find Previous look for

  void GoToLine1Click(TObject* Sender);      // commands/gotoline.h
  void Find1Click(TObject* Sender);          // commands/findtext.h
  void FindNext1Click(TObject* Sender);      // commands/findtext.h
  void FindPrevious1Click(TObject* Sender);  // commands/findtext.h

  // Loads a file as Read File does once its dialog has returned the path:
  // for a file named on the command line or dropped on the window.
  void OpenFile(const std::string& path);

  explicit TForm1(QWidget* owner = nullptr);

 private:
  // The stored layout, applied part by part.
  void SetUpWindow();
  void SetUpGrid();
  void ApplyScreenScaling();
  void SetUpBuffer();
  void SetUpDialogs();
  void SetUpMenu();
  void SetUpFileDrop();
  void SetUpStatusLine();
  // Tells the status line what a command may have changed (the cells, the
  // counts, the script, the file shown).
  void Loaded(const std::string& path);
  void CommandDone();
  TMenuItem* NewMenuItem(const std::string& caption, int shortCut,
                         void (TForm1::*handler)(TObject*));
};

extern TForm1* Form1;
