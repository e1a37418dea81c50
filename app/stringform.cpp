#include "app/stringform.h"

#include <QIcon>
#include <QPointer>
#include <QStatusBar>
#include <algorithm>
#include <functional>

#include "commands/copyselection.h"
#include "commands/gotoline.h"
#include "commands/offerselection.h"
#include "commands/pasteselection.h"
#include "commands/readfile.h"
#include "presentation/fontcommand.h"
#include "presentation/refitgrid.h"
#include "presentation/statusline.h"
#include "toolkit/core/shell/screenscale.h"
#include "toolkit/dialogs/finddialog.h"
#include "toolkit/dialogs/gotolinedialog.h"
#include "toolkit/dialogs/tfontdialog.h"
#include "toolkit/dialogs/topendialog.h"
#include "toolkit/grid/tstringgrid.h"
#include "toolkit/shell/filedroptarget.h"
#include "toolkit/shell/tapplication.h"
#include "toolkit/shell/tmainmenu.h"
#include "toolkit/shell/trichedit.h"
#include "toolkit/text/qtfont.h"

TForm1* Form1 = nullptr;

namespace {

// Runs `done` as the scope ends, however a command ends.
struct AtEnd {
  std::function<void()> done;
  ~AtEnd() { done(); }
};

}  // namespace

// The stored layout, applied in code: the values below are the window's.
TForm1::TForm1(QWidget* owner) : TForm(owner) {
  SetUpWindow();
  SetUpGrid();
  SetUpBuffer();
  SetUpDialogs();
  SetUpMenu();
  SetUpFileDrop();
  SetUpStatusLine();
}

void TForm1::SetUpWindow() {
  setWindowTitle(QStringLiteral("Strandel Program"));
  setWindowIcon(QIcon(QString::fromLatin1(TApplication::IconResource)));
  SetBounds(243, 141, 696, 480);
}

void TForm1::SetUpGrid() {
  Grid = new TStringGrid(this);
  Grid->setObjectName(QStringLiteral("Grid"));
  Grid->SetColCount(20);
  Grid->SetRowCount(20);
  TFont& font = Grid->Font();
  // Point sizes of the grid's font and its canvas font convert at the
  // screen's setting.
  font.SetPixelsPerInch(ScreenPixelsPerInch());
  Grid->Canvas().Font().SetPixelsPerInch(font.PixelsPerInch());
  font.SetName("Courier New");
  font.SetHeight(-11);
  // The stored ANSI_CHARSET is the system's code page: on Linux the
  // locale's, UTF-8 in nearly every locale.
  font.SetCharset(Application ? Application->SystemCharset() : ANSI_CHARSET);
  font.SetColor(clWindowText);
  font.SetStyle(0);
  ApplyScreenScaling();
  // The canvas measures in the font of the grid's last painting. A file named
  // on the command line loads before the grid first paints, so the canvas
  // starts with the grid's font, as a painting would leave it: a load
  // measures alike however the file was opened.
  Grid->Canvas().Font().CopyFrom(font);
  // Fills the client area below the menu bar and follows every resize.
  setCentralWidget(Grid);
  // A block the user selects becomes the PRIMARY selection (an addition).
  connect(Grid, &TStringGrid::selectionMade, this, [this] { OfferSelectionAsPrimary(*Grid); });
  // The first control in tab order: it gets the focus when the window is
  // activated.
  Grid->setFocus();
}

// On a screen of another pixels-per-inch setting than the layout's, the
// controls and the grid's font are scaled. The grid fills the client area and
// the buffer is never shown, so of those only the grid's font shows it.
void TForm1::ApplyScreenScaling() {
  ScreenScaling scaling = ScreenScalingFor(ScreenPixelsPerInch());
  if (!scaling.Scaled()) return;
  Grid->Font().SetHeight(scaling.ScaleFontHeight(Grid->Font().Height()));
}

void TForm1::SetUpBuffer() {
  // Never shown: a line list, not a widget.
  holdclip = new TRichEdit(this);
  holdclip->setObjectName(QStringLiteral("holdclip"));
}

void TForm1::SetUpDialogs() {
  OpenFileDialog = new TOpenDialog(this);
  OpenFileDialog->setObjectName(QStringLiteral("OpenFileDialog"));
  FontDialog = new TFontDialog(this);
  FontDialog->setObjectName(QStringLiteral("FontDialog"));
}

void TForm1::SetUpMenu() {
  MainMenu1 = new TMainMenu(this);
  ReadFile1 = NewMenuItem("&Read File", 0, &TForm1::ReadFile1Click);
  CopySelection1 = NewMenuItem("&Edit", 0, nullptr);
  CopySelection2 = NewMenuItem("&Copy Selection", scCtrl | 'C', &TForm1::CopySelection2Click);
  PasteSelection1 = NewMenuItem("&Paste Selection", scCtrl | 'V', &TForm1::PasteSelection1Click);
  Font1 = NewMenuItem("&Font", 0, &TForm1::Font1Click);

  TMenuItem* bar = MainMenu1->Items();
  bar->Add(ReadFile1);
  bar->Add(CopySelection1);
  bar->Add(Font1);
  CopySelection1->Add(CopySelection2);
  CopySelection1->Add(PasteSelection1);
  // Additions, after the two items.
  GoToLine1 = NewMenuItem("&Go to Line…", scCtrl | 'G', &TForm1::GoToLine1Click);
  Find1 = NewMenuItem("&Find…", scCtrl | 'F', &TForm1::Find1Click);
  FindNext1 = NewMenuItem("Find &Next", VK_F3, &TForm1::FindNext1Click);
  FindPrevious1 = NewMenuItem("Find Pre&vious", scShift | VK_F3, &TForm1::FindPrevious1Click);
  CopySelection1->Add(GoToLine1);
  CopySelection1->Add(Find1);
  CopySelection1->Add(FindNext1);
  CopySelection1->Add(FindPrevious1);
  SetMenu(MainMenu1);
}

TMenuItem* TForm1::NewMenuItem(const std::string& caption, int shortCut,
                               void (TForm1::*handler)(TObject*)) {
  auto* item = new TMenuItem(this);
  item->SetCaption(caption);
  item->SetShortCut(shortCut);
  if (handler) item->OnClick = [this, handler](TObject* sender) { (this->*handler)(sender); };
  return item;
}

// The handlers: each runs its command on the fields it uses.

void TForm1::ReadFile1Click(TObject* /*Sender*/) {
  const AtEnd done{[this] { CommandDone(); }};
  QPointer<TOpenDialog> chosen;
  const bool loaded = ReadFileWithDialog(*this, *Grid, OpenFileDialog, [this, &chosen] {
    chosen = new TOpenDialog(this);
    return chosen.data();
  });
  if (loaded && chosen) Loaded(chosen->FileName());
}

void TForm1::CopySelection2Click(TObject* /*Sender*/) {
  CopySelectionToClipboard(*Grid, *holdclip);
}

void TForm1::PasteSelection1Click(TObject* /*Sender*/) {
  const AtEnd done{[this] { CommandDone(); }};
  PasteClipboardIntoGrid(*Grid, *holdclip, [this] { RefitGrid(); });
}

void TForm1::Font1Click(TObject* /*Sender*/) {
  const AtEnd done{[this] { CommandDone(); }};
  ChooseGridFont(
      *Grid, FontDialog, [this] { return new TFontDialog(this); }, [this] { RefitGrid(); });
}

void TForm1::GoToLine1Click(TObject* /*Sender*/) {
  GoToLineWithDialog(*Grid, [this](GoToLineDialog::Check check) {
    return new GoToLineDialog(this, std::move(check));
  });
}

void TForm1::Find1Click(TObject* /*Sender*/) {
  FindWithDialog(
      *Grid, LastFind, [this] { return new FindDialog(this); },
      [this](const std::string& note) { Status->Note(note); });
}

void TForm1::FindNext1Click(TObject* /*Sender*/) {
  FindAgain(
      *Grid, LastFind, GridSearch::Direction::Forward, [this] { return new FindDialog(this); },
      [this](const std::string& note) { Status->Note(note); });
}

void TForm1::FindPrevious1Click(TObject* /*Sender*/) {
  FindAgain(
      *Grid, LastFind, GridSearch::Direction::Backward, [this] { return new FindDialog(this); },
      [this](const std::string& note) { Status->Note(note); });
}

void TForm1::RefitGrid() {
  RefitStringGrid(*Grid);
}

// One local file dropped on the window loads as if Read File had chosen it.
void TForm1::SetUpFileDrop() {
  new FileDropTarget(this, [this](const std::string& path) { OpenFile(path); });
}

// Under the grid, which keeps the rest of the client area.
void TForm1::SetUpStatusLine() {
  Status = new StatusLine(*statusBar(), *Grid);
}

void TForm1::Loaded(const std::string& path) {
  // A load lays the file's lines out in rows 1 to n, one spare row after.
  Status->SetFile(path, static_cast<std::uint64_t>(std::max(Grid->RowCount() - 2, 0)));
}

void TForm1::CommandDone() {
  Status->Refresh();
}

void TForm1::OpenFile(const std::string& path) {
  auto load = [this, &path] {
    if (ReadFileFromPath(*this, *Grid, path)) Loaded(path);
    CommandDone();
  };
  if (Application)
    Application->Execute(load);
  else
    load();
}
