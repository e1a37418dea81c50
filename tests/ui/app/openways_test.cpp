// One file opened the three ways the program offers: named on the command
// line (loaded once the window is shown, before the grid has painted), dropped
// on the window, and chosen with Read File. All three give the same counts,
// cells, column widths and row heights, in the window's own font and in a
// proportional one.
#include <gtest/gtest.h>
#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWindow>
#include <memory>
#include <string>
#include <vector>

#include "app/stringform.h"
#include "tests/support/tempdir.h"
#include "tests/ui/support/gridstate.h"
#include "tests/ui/support/uitest.h"
#include "toolkit/grid/tstringgrid.h"

namespace {

// Narrow and wide characters, so that a column sized in another font than
// the grid's shows.
constexpr const char* Text = "ii\nW\nil.W\n\x80\xe9m\n";

enum class Way { CommandLine, Drop, ReadFile };

// The font of the window as it starts, or a proportional one given as the
// Font command gives it (to the grid and to its canvas).
void UseFont(TForm1& form, bool proportional) {
  if (!proportional) return;
  TFont& font = form.Grid->Font();
  font.SetName("DejaVu Sans");
  font.SetHeight(-17);
  form.Grid->Canvas().Font().CopyFrom(font);
}

// A new main window, set as Form1 for its lifetime, not yet shown.
std::unique_ptr<TForm1> NewForm() {
  auto form = std::make_unique<TForm1>(nullptr);
  Form1 = form.get();
  return form;
}

void DropFile(TForm1& form, const std::string& path) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  QWindow* window = form.windowHandle();
  const QPoint at = form.Grid->mapTo(&form, form.Grid->rect().center());
  QWindowSystemInterface::handleDrag(window, &data, at, Qt::CopyAction, Qt::LeftButton,
                                     Qt::NoModifier);
  QWindowSystemInterface::handleDrop(window, &data, at, Qt::CopyAction, Qt::NoButton,
                                     Qt::NoModifier);
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

void ReadFileWithTheDialog(TForm1& form, const std::string& path) {
  RunWithModal([&] { form.ReadFile1Click(nullptr); },
               [&](QWidget* w) {
                 auto* dialog = qobject_cast<QFileDialog*>(w);
                 ASSERT_NE(dialog, nullptr) << w->metaObject()->className();
                 QLineEdit* name = TypeFileName(dialog, path);
                 ASSERT_NE(name, nullptr);
                 QTest::keyClick(name, Qt::Key_Return);
               });
}

// The grid after `path` was opened `way` in a new window.
GridState Opened(Way way, const std::string& path, bool proportional) {
  std::unique_ptr<TForm1> form;
  if (way == Way::CommandLine) {
    // As the program's entry does it: the window is shown, and the file loads
    // as soon as the event loop runs, before the grid has painted.
    form = NewForm();
    UseFont(*form, proportional);
    form->show();
    form->OpenFile(path);
  } else {
    form = ShowNewForm();
    UseFont(*form, proportional);
    if (way == Way::Drop) {
      DropFile(*form, path);
      EXPECT_TRUE(WaitUntil([&] { return form->Grid->RowCount() == 6; })) << "no drop";
    } else {
      ReadFileWithTheDialog(*form, path);
    }
  }
  return StateOf(*form->Grid);
}

TEST(OpenWays, CommandLineDropAndReadFileGiveTheSameGrid) {
  TempDir dir;
  const std::string path = dir.File("nw.txt", Text);
  std::vector<std::vector<int>> widths;
  for (bool proportional : {false, true}) {
    SCOPED_TRACE(proportional ? "a proportional font" : "the window's font");
    const GridState read = Opened(Way::ReadFile, path, proportional);
    ASSERT_EQ(read.rows, 6);
    ASSERT_EQ(read.cols, 6);
    const GridState dropped = Opened(Way::Drop, path, proportional);
    const GridState named = Opened(Way::CommandLine, path, proportional);
    EXPECT_EQ(dropped, read);
    EXPECT_EQ(named.cells, read.cells);
    EXPECT_EQ(named.widths, read.widths) << "column widths from the command line";
    EXPECT_EQ(named.heights, read.heights) << "row heights from the command line";
    widths.push_back(read.widths);
  }
  EXPECT_NE(widths[0], widths[1]) << "both fonts measure alike";
}

}  // namespace
