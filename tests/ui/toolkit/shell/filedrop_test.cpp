// Files dropped on the main window, through the same entry the platform's
// drag and drop uses (QWindowSystemInterface): one local regular file loads
// as Read File loads it, over the grid or the menu bar, whatever the bytes of
// its name, and a file that cannot be read gives the load-error box; text,
// several files, remote URLs, folders, FIFOs, missing files, a NUL in the
// name and a drag that only offers a move are refused by the drop cursor and
// change nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <qpa/qplatformdrag.h>
#include <qpa/qwindowsysteminterface.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/stringform.h"
#include "commands/readfile.h"
#include "tests/support/gatedsource.h"
#include "tests/support/tempdir.h"
#include "tests/ui/support/boxrecorder.h"
#include "tests/ui/support/uitest.h"
#include "toolkit/grid/tstringgrid.h"

namespace {

struct DropSeen {
  bool dragAccepted = false;
  Qt::DropAction dragAction = Qt::IgnoreAction;
  bool dropAccepted = false;
  Qt::DropAction dropAction = Qt::IgnoreAction;
};

// Drags `data` into the window to `at` (window coordinates), moves it a
// little and drops it there, as the platform reports a drag; then runs what
// the drop queued.
DropSeen Drop(TForm1& form, const QMimeData& data, QPoint at,
              Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction) {
  DropSeen seen;
  QWindow* window = form.windowHandle();
  QPlatformDragQtResponse enter = QWindowSystemInterface::handleDrag(
      window, &data, at, offered, Qt::LeftButton, Qt::NoModifier);
  QPlatformDragQtResponse move = QWindowSystemInterface::handleDrag(
      window, &data, at + QPoint(2, 1), offered, Qt::LeftButton, Qt::NoModifier);
  EXPECT_EQ(enter.isAccepted(), move.isAccepted()) << "the cursor changed on a move";
  seen.dragAccepted = move.isAccepted();
  seen.dragAction = move.acceptedAction();
  QPlatformDropQtResponse drop = QWindowSystemInterface::handleDrop(
      window, &data, at + QPoint(2, 1), offered, Qt::NoButton, Qt::NoModifier);
  seen.dropAccepted = drop.isAccepted();
  seen.dropAction = drop.acceptedAction();
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
  return seen;
}

QMimeData* Urls(const std::vector<std::string>& urls) {
  auto* data = new QMimeData;
  QList<QUrl> list;
  for (const std::string& url : urls) list << QUrl(QString::fromStdString(url));
  data->setUrls(list);
  return data;
}

QPoint GridCentre(TForm1& form) {
  return form.Grid->mapTo(&form, form.Grid->rect().center());
}

QPoint MenuBarPoint(TForm1& form) {
  QMenuBar* bar = form.menuBar();
  return bar->mapTo(&form, QPoint(bar->width() - 10, bar->height() / 2));
}

// Row r of the grid from column 1 to the end of its text.
std::string RowText(TStringGrid& grid, int row) {
  std::string text;
  for (int c = 1; c < grid.ColCount(); ++c) text += grid.Cells(c, row);
  return text;
}

class FileDropTest : public ::testing::Test {
 protected:
  void SetUp() override { form = ShowNewForm(); }
  void TearDown() override {
    if (unexpectedBoxes) unexpectedBoxes->ExpectNone();
    unexpectedBoxes.reset();
    form.reset();
  }

  // A message box where a test expects none fails the test and is closed,
  // instead of waiting for an answer for ever.
  void FailOnAnyBox() { unexpectedBoxes.emplace(); }

  TempDir dir;
  std::unique_ptr<TForm1> form;
  std::optional<BoxRecorder> unexpectedBoxes;
};

TEST_F(FileDropTest, OneLocalFileLoadsAsACopyOverTheGridOrTheMenuBar) {
  FailOnAnyBox();
  const std::string path = dir.File("drop me.txt", "ab\r\ncde\nf\x80");
  for (bool onMenuBar : {false, true}) {
    SCOPED_TRACE(onMenuBar ? "menu bar" : "grid");
    form->Grid->SetRowCount(20);
    form->Grid->SetColCount(20);
    form->Grid->SetCells(1, 1, "x");
    std::unique_ptr<QMimeData> data(
        Urls({QUrl::fromLocalFile(QString::fromStdString(path)).toString().toStdString()}));
    const QPoint at = onMenuBar ? MenuBarPoint(*form) : GridCentre(*form);
    const DropSeen seen = Drop(*form, *data, at);
    EXPECT_TRUE(seen.dragAccepted);
    EXPECT_EQ(seen.dragAction, Qt::CopyAction) << "never a move: the source keeps its file";
    EXPECT_TRUE(seen.dropAccepted);
    EXPECT_EQ(seen.dropAction, Qt::CopyAction);
    ASSERT_TRUE(WaitUntil([&] { return form->Grid->RowCount() == 5; }));
    EXPECT_EQ(form->Grid->ColCount(), 5);
    EXPECT_EQ(RowText(*form->Grid, 1), "ab");
    EXPECT_EQ(RowText(*form->Grid, 2), "cde");
    EXPECT_EQ(RowText(*form->Grid, 3), "f\x80");
    EXPECT_EQ(form->Cursor(), crArrow);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(path));
  }
}

// A drop while a load runs, before its dialog is due: the drag is refused
// by the cursor and the drop changes nothing, nor does a drop the window
// took just before the load began (its file comes from the event loop); the
// grid holds the first file alone.
TEST_F(FileDropTest, NothingDroppedDuringALoadIsLoaded) {
  FailOnAnyBox();
  const std::string second = dir.File("second.txt", std::string(600, 's') + "\nsecond\n");
  std::unique_ptr<QMimeData> data(
      Urls({QUrl::fromLocalFile(QString::fromStdString(second)).toString().toStdString()}));
  Gate gate("first\nfile\n", 1, 2, 3);
  DropSeen during;
  bool dropped = false;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (dropped || !gate.Reached()) return;
    dropped = true;
    during = Drop(*form, *data, GridCentre(*form));
    gate.Open();
  });
  poll.start();
  // A drop taken before the load: its file is handed over once the event
  // loop runs, which is within the load.
  QWindow* window = form->windowHandle();
  const QPoint at = MenuBarPoint(*form);
  ASSERT_TRUE(QWindowSystemInterface::handleDrag(window, data.get(), at, Qt::CopyAction,
                                                 Qt::LeftButton, Qt::NoModifier)
                  .isAccepted());
  ASSERT_TRUE(QWindowSystemInterface::handleDrop(window, data.get(), at, Qt::CopyAction,
                                                 Qt::NoButton, Qt::NoModifier)
                  .isAccepted());
  EXPECT_TRUE(ReadFileFromPath(*form, *form->Grid, "/first/file.txt", gate.Opener()));
  poll.stop();
  ASSERT_TRUE(dropped);
  EXPECT_FALSE(during.dragAccepted) << "the cursor refuses the drag";
  EXPECT_FALSE(during.dropAccepted);
  QCoreApplication::processEvents();
  EXPECT_EQ(form->Grid->RowCount(), 4);
  EXPECT_EQ(form->Grid->ColCount(), 7);
  EXPECT_EQ(RowText(*form->Grid, 1), "first");
  EXPECT_EQ(RowText(*form->Grid, 2), "file");
  EXPECT_EQ(form->Grid->Cells(1, 3), "");
}

TEST_F(FileDropTest, FileOfThisMachineByHostNameLocalhostLoads) {
  FailOnAnyBox();
  const std::string path = dir.File("a.txt", "xyz\n");
  std::unique_ptr<QMimeData> data(Urls({"file://localhost" + path}));
  EXPECT_TRUE(Drop(*form, *data, GridCentre(*form)).dropAccepted);
  ASSERT_TRUE(WaitUntil([&] { return form->Grid->ColCount() == 5; }));
  EXPECT_EQ(RowText(*form->Grid, 1), "xyz");
}

// The escapes of a URL stand for the bytes of the file's name, UTF-8 or not.
TEST_F(FileDropTest, NameThatIsNotUtf8LoadsFromItsEscapedBytes) {
  FailOnAnyBox();
  const std::string path = dir.File("\xff\xfename.txt", "ok\n");
  std::unique_ptr<QMimeData> data(Urls({"file://" + dir.Path("%FF%FEname.txt")}));
  EXPECT_TRUE(Drop(*form, *data, GridCentre(*form)).dropAccepted);
  ASSERT_TRUE(WaitUntil([&] { return form->Grid->ColCount() == 4; }));
  EXPECT_EQ(RowText(*form->Grid, 1), "ok");
}

TEST_F(FileDropTest, FileThatCannotBeReadGivesTheLoadErrorBox) {
  // A regular file the drop cursor takes, which Read File then refuses: far
  // larger than memory (sparse, no block written).
  const std::string path = dir.Path("huge.txt");
  const int fd = open(path.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, std::int64_t{1} << 40), 0);
  close(fd);
  form->Grid->SetCells(3, 3, "k");
  BoxSeen box;
  WhenModalOpens(RecordBoxAndAccept(box));
  std::unique_ptr<QMimeData> data(Urls({"file://" + path}));
  EXPECT_TRUE(Drop(*form, *data, GridCentre(*form)).dropAccepted);
  ASSERT_TRUE(WaitUntil([&] { return box.shown; }));
  EXPECT_EQ(box.caption, "File Loading Error");
  EXPECT_EQ(box.text, "\"" + path + "\" is not a valid Vantorel text file.\nFile not loaded.");
  EXPECT_EQ(form->Grid->RowCount(), 20);
  EXPECT_EQ(form->Grid->ColCount(), 20);
  EXPECT_EQ(form->Grid->Cells(3, 3), "k");
  EXPECT_EQ(form->Cursor(), crArrow);
}

struct RefusedCase {
  const char* name;
  std::function<QMimeData*(const TempDir&)> make;
  Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
};

TEST_F(FileDropTest, AnythingButOneLocalFileIsRefusedAndChangesNothing) {
  const std::vector<RefusedCase> cases = {
      {"text",
       [](const TempDir& d) {
         auto* data = new QMimeData;
         data->setText(QString::fromStdString(d.Path("a.txt")));
         return data;
       }},
      {"two files",
       [](const TempDir& d) {
         return Urls({"file://" + d.Path("a.txt"), "file://" + d.Path("b.txt")});
       }},
      {"a web address", [](const TempDir&) { return Urls({"https://example.org/a.txt"}); }},
      {"a file of another machine",
       [](const TempDir& d) { return Urls({"file://fileserver" + d.Path("a.txt")}); }},
      {"a remote share", [](const TempDir&) { return Urls({"sftp://host/home/u/a.txt"}); }},
      {"no URL at all", [](const TempDir&) { return new QMimeData; }},
      {"a drag that only offers a move",
       [](const TempDir& d) { return Urls({"file://" + d.Path("a.txt")}); }, Qt::MoveAction},
      {"a file that does not exist",
       [](const TempDir& d) { return Urls({"file://" + d.Path("gone.txt")}); }},
      {"a folder", [](const TempDir& d) { return Urls({"file://" + d.Path("sub")}); }},
      {"a FIFO", [](const TempDir& d) { return Urls({"file://" + d.Path("fifo")}); }},
      {"a NUL in the name, which would cut it to an existing file",
       [](const TempDir& d) { return Urls({"file://" + d.Path("a.txt%00.png")}); }},
  };
  dir.File("a.txt", "one\n");
  std::filesystem::create_directory(dir.Path("sub"));
  ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0644), 0);
  dir.File("b.txt", "two\n");
  form->Grid->SetCells(1, 1, "q");
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<QMimeData> data(c.make(dir));
    const DropSeen seen = Drop(*form, *data, GridCentre(*form), c.offered);
    EXPECT_FALSE(seen.dragAccepted);
    EXPECT_FALSE(seen.dropAccepted);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(form->Grid->RowCount(), 20);
    EXPECT_EQ(form->Grid->ColCount(), 20);
    EXPECT_EQ(form->Grid->Cells(1, 1), "q");
    EXPECT_EQ(form->Cursor(), crDefault) << "no load ran";
  }
}

}  // namespace
