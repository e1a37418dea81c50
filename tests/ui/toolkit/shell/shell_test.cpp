// The application shell and the main window: the stored layout, the menu and
// its shortcuts and accelerators, the error display, the icon and the title.
// Menu routing is checked by pointing the items' OnClick at counters, so the
// tests do not depend on what the commands do.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStatusBar>
#include <QTest>
#include <csignal>
#include <map>
#include <new>

#include "app/stringform.h"
#include "tests/ui/support/boxrecorder.h"
#include "tests/ui/support/uitest.h"
#include "toolkit/core/base/exception.h"
#include "toolkit/dialogs/tfontdialog.h"
#include "toolkit/dialogs/topendialog.h"
#include "toolkit/grid/tstringgrid.h"
#include "toolkit/shell/tapplication.h"
#include "toolkit/shell/tmainmenu.h"
#include "toolkit/shell/trichedit.h"

namespace {

// Counts the clicks of each of the four command items.
struct ClickCounter {
  // Keyed by the caption as the menu item holds it, ampersand included, so a lookup must use
  // "&Font" and not "Font". A caption that is not in the map reads as 0 through operator[], so a
  // mistyped one fails the test that expects 1.
  std::map<std::string, int> clicks;

  // Replaces the forms' own handlers with ones that hold a pointer to this object. The counter
  // must therefore stay at its address, uncopied, and be alive whenever one of the four items is
  // clicked.
  explicit ClickCounter(TForm1& form) {
    for (TMenuItem* item :
         {form.ReadFile1, form.CopySelection2, form.PasteSelection1, form.Font1}) {
      std::string name = item->Caption();
      clicks[name] = 0;
      // The name is captured by value because the local string ends with this pass of the loop,
      // long before a click.
      item->OnClick = [this, name](TObject*) { ++clicks[name]; };
    }
  }
  // The sum over the items is what shows that no other item ran: a count of 1 for the expected
  // caption and a total of 1 leave no room for a second handler.
  int Total() const {
    int n = 0;
    for (const auto& [name, count] : clicks) n += count;
    return n;
  }
};

// Gives up after 2000 ms without failing the test, so a caller that depends on the closed menu has
// to check that itself.
void WaitForMenusClosed() {
  WaitUntil([] { return QApplication::activePopupWidget() == nullptr; }, 2000);
}

}  // namespace

// Accepts either outcome for the outer rectangle, depending on the screen. On 800 x 600 the stored
// one would end at 243 + 696 = 939 across and 141 + 480 = 621 down, so the branch for a moved
// window applies; on a larger screen the position must match exactly.
TEST(MainWindow, StoredLayoutOfTheWindow) {
  auto form = ShowNewForm();
  EXPECT_EQ(Form1, form.get());
  EXPECT_EQ(form->windowTitle(), "Strandel Program");
  // Without a window manager (offscreen) the outer rectangle is the window's:
  // the stored one where it fits the screen, else moved onto it. The
  // offscreen screen is 800 x 600, where the stored rectangle reaches too
  // far right and down.
  const QRect stored(243, 141, 696, 480);
  // The available area leaves out panels and docks, so the window is measured against the space it
  // can really use.
  const QRect area = form->screen()->availableGeometry();
  if (area.contains(stored)) {
    EXPECT_EQ(form->frameGeometry(), stored);
  } else {
    EXPECT_TRUE(area.contains(form->frameGeometry())) << area.width() << "x" << area.height();
    // boundedTo takes the smaller width and the smaller height separately. 696 x 480 stays whole
    // on 800 x 600 and would shrink to 696 x 400 if just 400 pixels of height were available.
    EXPECT_EQ(form->frameGeometry().size(), stored.size().boundedTo(area.size()));
    // One touching edge is enough, since a screen may be too small in one direction alone. With an
    // 800 x 600 area at the origin, a window pushed back just far enough starts at 104, 120.
    EXPECT_TRUE(form->frameGeometry().right() == area.right() ||
                form->frameGeometry().bottom() == area.bottom())
        << "moved no further than it must";
  }
  EXPECT_FALSE(form->windowIcon().isNull());
  EXPECT_EQ(form->windowState(), Qt::WindowNoState);
  EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST(MainWindow, FieldsAreCreatedAndOwnedByTheWindow) {
  auto form = ShowNewForm();
  // The element type is spelled out because the fields are pointers to different classes, from
  // which no common list type can be deduced.
  for (QObject* field : std::initializer_list<QObject*>{
           form->Grid, form->MainMenu1, form->ReadFile1, form->CopySelection1, form->holdclip,
           form->OpenFileDialog, form->CopySelection2, form->FontDialog, form->Font1,
           form->PasteSelection1}) {
    ASSERT_NE(field, nullptr);
    // The parent is what decides the lifetime: Qt deletes children with their parent, so these
    // fields need no delete of their own.
    EXPECT_EQ(field->parent(), form.get()) << field->metaObject()->className();
  }
  // The buffer is never shown: it is no widget at all.
  EXPECT_EQ(qobject_cast<QWidget*>(form->holdclip), nullptr);
}

TEST(MainWindow, GridSettingsAndFont) {
  auto form = ShowNewForm();
  TStringGrid* grid = form->Grid;
  EXPECT_EQ(grid->ColCount(), 20);
  EXPECT_EQ(grid->RowCount(), 20);
  EXPECT_EQ(grid->Font().Name(), "Courier New");
  EXPECT_EQ(grid->Font().Height(), -11);
  EXPECT_EQ(grid->Font().Charset(), ANSI_CHARSET);
  EXPECT_EQ(grid->Font().Color(), clWindowText);
  EXPECT_EQ(grid->Font().Style(), 0u);
  EXPECT_EQ(grid->Col(), 0);
  EXPECT_EQ(grid->Row(), 0);
}

TEST(MainWindow, GridFillsTheClientAreaBetweenTheMenuBarAndTheStatusLineAndFollowsResizes) {
  auto form = ShowNewForm();
  TStringGrid* grid = form->Grid;
  EXPECT_EQ(form->centralWidget(), grid);
  // Works out the expected rectangle anew at each call from where the two bars are now, so the
  // same check serves before and after a resize. QRect::bottom() is the last row inside the
  // rectangle, hence the + 1 for the first row below the menu bar.
  auto expectFilled = [&] {
    QRect client = form->rect();
    int top = form->menuBar()->geometry().bottom() + 1;
    int bottom = form->statusBar()->geometry().top();
    EXPECT_GT(top, 0) << "the menu bar has no height";
    EXPECT_LT(bottom, client.height()) << "the status line has no height";
    EXPECT_EQ(form->statusBar()->geometry().bottom(), client.bottom());
    EXPECT_EQ(grid->geometry(), QRect(0, top, client.width(), bottom - top));
  };
  expectFilled();
  form->resize(500, 300);
  // Layout work may still be queued after the resize; without this the old geometry could be read.
  QCoreApplication::processEvents();
  expectFilled();
  form->showMaximized();
  // The result is left unchecked: what matters is that the grid fills the window at whatever size
  // it ends up with.
  WaitUntil([&] { return form->isMaximized(); }, 2000);
  QCoreApplication::processEvents();
  expectFilled();
}

TEST(MainWindow, GridHasTheFocusWhenTheWindowIsActivated) {
  // Built by hand instead of through ShowNewForm, so that showing and activating are steps of this
  // test and nothing else has had a chance to move the focus. Form1 then has to be set here too.
  auto form = std::make_unique<TForm1>(nullptr);
  Form1 = form.get();
  form->show();
  form->activateWindow();
  // Qt reports no focus widget while none of its windows is active, so the check below needs this
  // wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  EXPECT_EQ(QApplication::focusWidget(), form->Grid);
}

TEST(MainMenu, BarHoldsReadFileEditFontInOrder) {
  auto form = ShowNewForm();
  QList<QAction*> bar = form->menuBar()->actions();
  ASSERT_EQ(bar.size(), 3);
  EXPECT_EQ(bar[0], form->ReadFile1->Action());
  EXPECT_EQ(bar[1], form->CopySelection1->Action());
  EXPECT_EQ(bar[2], form->Font1->Action());
  EXPECT_EQ(form->ReadFile1->Caption(), "&Read File");
  EXPECT_EQ(form->CopySelection1->Caption(), "&Edit");
  EXPECT_EQ(form->Font1->Caption(), "&Font");
  // Read File and Font are commands on the bar itself.
  EXPECT_EQ(form->ReadFile1->Menu(), nullptr);
  EXPECT_EQ(form->Font1->Menu(), nullptr);
  ASSERT_NE(form->CopySelection1->Menu(), nullptr);
  // An empty OnClick converts to false: Edit has a menu to open and no command of its own.
  EXPECT_FALSE(form->CopySelection1->OnClick);
}

TEST(MainMenu, EditMenuItemsWithTheirShortcutTexts) {
  auto form = ShowNewForm();
  QMenu* edit = form->CopySelection1->Menu();
  ASSERT_NE(edit, nullptr);
  QList<QAction*> items = edit->actions();
  // The two items first; the additions follow them, without a separator.
  ASSERT_EQ(items.size(), 6);
  EXPECT_EQ(items[0], form->CopySelection2->Action());
  EXPECT_EQ(items[1], form->PasteSelection1->Action());
  EXPECT_EQ(form->CopySelection2->Caption(), "&Copy Selection");
  EXPECT_EQ(form->PasteSelection1->Caption(), "&Paste Selection");
  // The two numbers differ from the letters' character codes by the same amount: 16451 is 16384 +
  // 67 for C, and 16470 is 16384 + 86 for V.
  EXPECT_EQ(form->CopySelection2->ShortCut(), 16451);
  EXPECT_EQ(form->PasteSelection1->ShortCut(), 16470);
  // The text shown in the menu's shortcut column.
  EXPECT_EQ(items[0]->shortcut().toString(QKeySequence::NativeText), "Ctrl+C");
  EXPECT_EQ(items[1]->shortcut().toString(QKeySequence::NativeText), "Ctrl+V");
  // Listed in menu order, because the loop below pairs entry i with the menu item at position 2 +
  // i.
  struct Added {
    TMenuItem* item;
    const char* caption;
    const char* keys;
  } added[] = {
      {form->GoToLine1, "&Go to Line\u2026", "Ctrl+G"},
      {form->Find1, "&Find\u2026", "Ctrl+F"},
      {form->FindNext1, "Find &Next", "F3"},
      {form->FindPrevious1, "Find Pre&vious", "Shift+F3"},
  };
  // The offset skips Copy and Paste: i = 0 checks position 2 and i = 3 checks position 5, the last
  // of the six.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(items[2 + i], added[i].item->Action()) << added[i].caption;
    EXPECT_EQ(added[i].item->Caption(), added[i].caption);
    EXPECT_EQ(items[2 + i]->shortcut().toString(QKeySequence::NativeText), added[i].keys);
  }
}

TEST(MainMenu, NoItemIsDisabledCheckableOrDecorated) {
  auto form = ShowNewForm();
  for (TMenuItem* item :
       {form->ReadFile1, form->CopySelection1, form->CopySelection2, form->PasteSelection1,
        form->Font1, form->GoToLine1, form->Find1, form->FindNext1, form->FindPrevious1}) {
    QAction* a = item->Action();
    EXPECT_TRUE(a->isEnabled()) << item->Caption();
    EXPECT_TRUE(a->isVisible()) << item->Caption();
    EXPECT_FALSE(a->isCheckable()) << item->Caption();
    EXPECT_FALSE(a->isSeparator()) << item->Caption();
    EXPECT_TRUE(a->icon().isNull()) << item->Caption();
  }
}

TEST(MainMenu, EachItemRunsItsOwnHandler) {
  auto form = ShowNewForm();
  // Every command item has a handler, and each a different one: with all
  // four counted, choosing one runs that one only.
  ClickCounter counter(*form);
  for (TMenuItem* item :
       {form->ReadFile1, form->CopySelection2, form->PasteSelection1, form->Font1}) {
    // trigger() activates the action directly, so this test covers the link from item to handler
    // without keys, focus or an open menu.
    item->Action()->trigger();
    EXPECT_EQ(counter.clicks[item->Caption()], 1) << item->Caption();
  }
  // Four triggers and a total of four: together with the checks in the loop, no trigger also ran a
  // neighbour's handler.
  EXPECT_EQ(counter.Total(), 4);
}

struct KeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  const char* item;  // the caption of the item that must run
};

// GoogleTest finds this through the argument's namespace, so it has to stay in the same one as
// KeyCase. Failures then print the case's name instead of its raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

// Holds no state: the test body makes a fresh window for each case, so one key's effects cannot
// reach the next.
class MenuKeyTest : public ::testing::TestWithParam<KeyCase> {};

// Keys go to the focused grid as the user types them; the window's shortcuts
// and the menu bar's accelerators must take them before the grid does.
TEST_P(MenuKeyTest, KeyOnTheFocusedGridRunsItsItemAtOnce) {
  const KeyCase& c = GetParam();
  auto form = ShowNewForm();
  ClickCounter counter(*form);
  // Stops here if the focus is elsewhere, since the test is about keys that the grid would
  // otherwise receive.
  ASSERT_EQ(QApplication::focusWidget(), form->Grid);
  QTest::keyClick(form->Grid, c.key, c.modifiers);
  // Leaves room for a handler that runs from the event loop after the key; a timeout shows up in
  // the counts below.
  WaitUntil([&] { return counter.Total() > 0; }, 1000);
  EXPECT_EQ(counter.clicks[c.item], 1) << c.name;
  EXPECT_EQ(counter.Total(), 1) << c.name;
  // Bar commands open no menu.
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << c.name;
  // A menu left open could take the keys of the next test.
  WaitForMenusClosed();
}

// Covers both routes: the Ctrl keys are shortcuts of items inside the Edit menu, the Alt keys are
// the letters marked by & in captions on the bar. The lambda's results become part of the test
// names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKeyTest,
    ::testing::Values(KeyCase{"CtrlC", Qt::Key_C, Qt::ControlModifier, "&Copy Selection"},
                      KeyCase{"CtrlV", Qt::Key_V, Qt::ControlModifier, "&Paste Selection"},
                      KeyCase{"AltR", Qt::Key_R, Qt::AltModifier, "&Read File"},
                      KeyCase{"AltF", Qt::Key_F, Qt::AltModifier, "&Font"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

struct EditKeyCase {
  const char* name;
  Qt::Key letter;
  const char* item;
};

void PrintTo(const EditKeyCase& c, std::ostream* os) {
  *os << c.name;
}

class EditMenuKeyTest : public ::testing::TestWithParam<EditKeyCase> {};

// Takes two keys, and the counter is read between them: Alt+E must open the menu and run nothing,
// then the plain letter must run one item and close it again.
TEST_P(EditMenuKeyTest, AltEOpensTheEditMenuAndTheLetterChoosesTheItem) {
  const EditKeyCase& c = GetParam();
  auto form = ShowNewForm();
  ClickCounter counter(*form);
  QMenu* edit = form->CopySelection1->Menu();
  QTest::keyClick(form->Grid, Qt::Key_E, Qt::AltModifier);
  // Compared with the Edit menu itself, so some other popup does not pass. The letter below makes
  // sense only once this one is open.
  ASSERT_TRUE(WaitUntil([&] { return QApplication::activePopupWidget() == edit; }, 2000))
      << "Alt+E did not open the Edit menu";
  EXPECT_EQ(counter.Total(), 0) << "opening the menu ran a command";
  // Sent to the menu and not to the grid, because keyClick delivers to the widget it is given, and
  // an open popup is what gets the user's keys.
  QTest::keyClick(edit, c.letter);
  WaitUntil([&] { return counter.Total() > 0; }, 1000);
  EXPECT_EQ(counter.clicks[c.item], 1) << c.name;
  EXPECT_EQ(counter.Total(), 1) << c.name;
  WaitForMenusClosed();
  EXPECT_FALSE(edit->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Letters, EditMenuKeyTest,
                         ::testing::Values(EditKeyCase{"C", Qt::Key_C, "&Copy Selection"},
                                           EditKeyCase{"P", Qt::Key_P, "&Paste Selection"}),
                         [](const ::testing::TestParamInfo<EditKeyCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(MainMenu, ShortcutsWorkAgainAfterACommand) {
  auto form = ShowNewForm();
  ClickCounter counter(*form);
  // No wait between the keys or before the count, so the command must have run by the time
  // keyClick returns.
  for (int i = 0; i < 3; ++i) QTest::keyClick(form->Grid, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(counter.clicks["&Copy Selection"], 3);
}

// What a handler throws, and what the error box then says.
struct ErrorCase {
  const char* name;
  std::function<void()> raise;
  std::string shown;
};

void PrintTo(const ErrorCase& c, std::ostream* os) {
  *os << c.name;
}

class ErrorDisplayTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorDisplayTest, EscapingErrorIsShownUnderTheTitleAndTheProgramGoesOn) {
  const ErrorCase& c = GetParam();
  auto form = ShowNewForm();
  // c may be captured by reference because GoogleTest keeps the parameter for the whole test.
  form->CopySelection2->OnClick = [&c](TObject*) { c.raise(); };
  int pastes = 0;
  form->PasteSelection1->OnClick = [&pastes](TObject*) { ++pastes; };

  BoxSeen seen;
  // Must be armed before the key is sent: a modal box runs its own event loop, so keyClick may not
  // return until something has answered it.
  WhenModalOpens(RecordBoxAndAccept(seen));
  QTest::keyClick(form->Grid, Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return seen.shown; })) << c.name;
  EXPECT_EQ(seen.caption, "ui_shell_test");
  EXPECT_EQ(seen.caption, Application->Title());
  EXPECT_EQ(seen.text, c.shown);
  EXPECT_EQ(seen.icon, int(QMessageBox::Critical));
  EXPECT_EQ(seen.buttons.size(), 1u);
  EXPECT_EQ(seen.owner, form.get());

  // The program goes on: the window is there and the next command runs.
  // (A window manager gives the window back the activation when the box
  // closes; the offscreen platform leaves that to the test.)
  EXPECT_TRUE(form->isVisible());
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  QTest::keyClick(form->Grid, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(pastes, 1);
}

// The message gets a full stop unless it already ends in one; other punctuation does not count, so
// "Why?" becomes "Why?.". Running out of memory has a fixed text in place of what(), and a thrown
// value that is no exception, such as 42, has one too.
INSTANTIATE_TEST_SUITE_P(
    Errors, ErrorDisplayTest,
    ::testing::Values(ErrorCase{"DotAdded",
                                [] { throw Exception("RichEdit line insertion error"); },
                                "RichEdit line insertion error."},
                      ErrorCase{"EndsInDot", [] { throw EInOutError("Disk full."); }, "Disk full."},
                      ErrorCase{"EndsInQuestionMark", [] { throw Exception("Why?"); }, "Why?."},
                      ErrorCase{"StandardError",
                                [] { throw std::runtime_error("vector too long"); },
                                "vector too long."},
                      ErrorCase{"OutOfMemory", [] { throw std::bad_alloc(); }, "Out of memory."},
                      ErrorCase{"NotAnException", [] { throw 42; }, "Unknown error."}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST(ErrorDisplay, EndsADragInProgress) {
  auto form = ShowNewForm();
  TStringGrid* grid = form->Grid;
  form->CopySelection2->OnClick = [](TObject*) { throw Exception("Stop"); };
  QWidget* view = grid->viewport();
  QPoint start = grid->CellRect(1, 1).center();
  QPoint further = grid->CellRect(3, 3).center();
  // Without this cell in view its rectangle would be empty, and the later move would go nowhere
  // useful and prove nothing.
  ASSERT_FALSE(grid->CellRect(3, 3).isEmpty());

  // Starts a selection at cell 1,1 and keeps the button down, so the error arrives in the middle
  // of the drag.
  QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, start);
  BoxSeen seen;
  WhenModalOpens(RecordBoxAndAccept(seen));
  QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(WaitUntil([&] { return seen.shown; }));
  // The button is still down, but the drag has ended: moving selects nothing.
  QMouseEvent move(QEvent::MouseMove, further, view->mapToGlobal(further), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  // The event is built by hand so that it reports the left button as held, which is what a grid
  // still dragging would react to.
  QApplication::sendEvent(view, &move);
  QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, further);
  // Still the one cell where the press began; a drag that had survived the box would have
  // stretched the selection towards 3,3.
  EXPECT_EQ(grid->Selection(), (TGridRect{1, 1, 1, 1}));
}

TEST(MainWindow, ClosingAsksNothing) {
  auto form = ShowNewForm();
  // Gives the grid content that a program could ask about saving.
  form->Grid->SetCells(1, 1, "x");
  bool modal = false;
  // Runs at the first turn of the event loop, including that of a box opened by close(), and notes
  // whether a modal widget is up at that moment.
  QTimer::singleShot(0, [&] { modal = QApplication::activeModalWidget() != nullptr; });
  EXPECT_TRUE(form->close());
  // Lets the timer fire while the local it writes to still exists, and gives a late box time to
  // appear.
  QTest::qWait(50);
  EXPECT_FALSE(modal);
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(Application, LeaseBreaksCannotEndTheProgram) {
  // Set once when the application object was made: a lease break's SIGIO
  // would otherwise end the process.
  struct sigaction current {};
  // With a null new action this call just reads the current setting and changes nothing.
  ASSERT_EQ(sigaction(SIGIO, nullptr, &current), 0);
  // Neither default nor ignored means that a handler function is installed.
  EXPECT_NE(current.sa_handler, SIG_DFL);
  EXPECT_NE(current.sa_handler, SIG_IGN);
}

TEST(Application, TitleFromTheProgramFile) {
  // The test program's file is .../ui_shell_test: no dot, already lower case.
  EXPECT_EQ(Application->Title(), "ui_shell_test");
}

TEST(Application, IconIs32By32RedOnWhiteInARedFrame) {
  QIcon icon = QGuiApplication::windowIcon();
  ASSERT_FALSE(icon.isNull());
  // Read from the resource itself and not from the QIcon, which may hand out a scaled pixmap, so
  // the pixels below are the stored ones.
  QImage image(QString::fromLatin1(TApplication::IconResource));
  ASSERT_FALSE(image.isNull()) << "the icon resource is missing from the program";
  EXPECT_EQ(image.size(), QSize(32, 32));
  const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255);
  QSet<QRgb> colours;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      QRgb p = image.pixel(x, y);
      EXPECT_EQ(qAlpha(p), 255) << x << "," << y;
      // Forces the alpha bits on, so that a pixel with wrong alpha is reported once, by the check
      // above, and does not also count as a new colour.
      colours.insert(p | 0xFF000000u);
      // The frame is one pixel wide: the outermost rows and columns, 4 * 32 - 4 = 124 pixels.
      if (x == 0 || y == 0 || x == 31 || y == 31) {
        EXPECT_EQ(p | 0xFF000000u, red) << x << "," << y;
      }
    }
  // Equality of the sets demands that both colours occur and rules out blended shades along the
  // edges of the drawing.
  EXPECT_EQ(colours, (QSet<QRgb>{red, white}));
}
