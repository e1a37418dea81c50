#include "app/programwiring.h"

#include <QApplication>
#include <QObject>
#include <QWidget>

#include "toolkit/core/files/textfilereader.h"
#include "toolkit/grid/tstringgrid.h"
#include "toolkit/shell/tapplication.h"

void WireProgram(TApplication& application) {
  // Read File holds read leases, whose breaking is signalled.
  KeepLeaseBreakSignalHarmless();
  // The error display ends a drag in progress in every grid, made before
  // the wiring or after it.
  QObject::connect(&application, &TApplication::cancelMode, &application, [] {
    for (QWidget* widget : QApplication::allWidgets())
      if (auto* grid = qobject_cast<TStringGrid*>(widget)) grid->CancelMode();
  });
}
