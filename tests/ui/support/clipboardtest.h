// Helpers of the clipboard widget tests: a mouse drag over grid cells, the
// menu shortcuts sent to the grid, what the system clipboard holds, and a
// watch for any modal dialog a command opens.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

#include "tests/ui/support/uitest.h"
#include "toolkit/grid/tstringgrid.h"
#include "toolkit/shell/trichedit.h"

// Presses the left button on one cell, moves over the grid with it held and
// releases it on another: the real mouse path of a drag selection.
inline void DragCells(TStringGrid* grid, int fromCol, int fromRow, int toCol, int toRow) {
  QWidget* viewport = grid->viewport();
  QRect from = grid->CellRect(fromCol, fromRow);
  QRect to = grid->CellRect(toCol, toRow);
  ASSERT_FALSE(from.isEmpty()) << "start cell not visible";
  ASSERT_FALSE(to.isEmpty()) << "end cell not visible";
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from.center());
  QTest::mouseMove(viewport, (from.center() + to.center()) / 2);
  QTest::mouseMove(viewport, to.center());
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to.center());
}

inline void ClickCell(TStringGrid* grid, int col, int row) {
  QRect r = grid->CellRect(col, row);
  ASSERT_FALSE(r.isEmpty()) << "cell not visible";
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

// The key goes to the grid; the window's shortcut must take it first. The
// offscreen platform does not give the activation back to the window when a
// dialog closes, as a desktop does, so the window is activated first. (Its
// isActiveWindow() is already true while a hidden dialog of its own is the
// active window, so the wait is for the application's active window.)
inline void CtrlKey(TStringGrid* grid, Qt::Key key) {
  QWidget* window = grid->window();
  if (QApplication::activeWindow() != window) {
    window->activateWindow();
    EXPECT_TRUE(WaitUntil([window] { return QApplication::activeWindow() == window; }));
  }
  QTest::keyClick(grid, key, Qt::ControlModifier);
}

inline std::string ClipboardCells() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data || !data->hasFormat(TRichEdit::CellsMimeType)) return "<none>";
  return data->data(TRichEdit::CellsMimeType).toStdString();
}

inline std::string ClipboardText() {
  return QGuiApplication::clipboard()->text().toStdString();
}

inline void SetClipboardText(const QString& text) {
  QGuiApplication::clipboard()->setText(text);
}

inline std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += char(b);
  return s;
}

// Runs `command` and reports how many modal widgets opened meanwhile; any
// that opens is closed at once, so the command cannot hang on it.
inline int ModalsOpenedDuring(const std::function<void()>& command) {
  int opened = 0;
  QWidget* seen = nullptr;
  QTimer watch;
  watch.setInterval(5);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != seen && modal->isVisible()) {
      seen = modal;
      ++opened;
      modal->close();
    }
  });
  watch.start();
  command();
  QTest::qWait(30);
  return opened;
}
