// Message boxes in widget tests: what a box showed, read from the box
// itself, and the answers that record a box and then close it as a user
// would. BoxRecorder records every message box that opens while it lives.
#pragma once

#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

// What a message box showed when it opened.
struct BoxSeen {
  bool shown = false;
  std::string caption;
  std::string text;
  int icon = 0;                             // QMessageBox::Icon
  std::vector<std::string> buttons;         // their texts, in order
  std::string defaultButton, escapeButton;  // texts; empty for none
  bool centred = false;                     // on the screen's available area
  bool modal = false;
  const QWidget* owner = nullptr;  // the box's parent widget
};

// How a user answers a question box: Enter, a click on Yes or No, Escape,
// or the window's close box.
enum class BoxAnswer { Enter, Yes, No, Escape, CloseBox };
// Gives `box` that answer with real input events.
void AnswerBox(QMessageBox* box, BoxAnswer answer);

// Answers for WhenModalOpens (tests/ui/support/uitest.h). Each records the
// message box into `seen`, then presses its default (or only) button, or
// gives it `answer`. Any other modal widget fails the test and is closed.
std::function<void(QWidget*)> RecordBoxAndAccept(BoxSeen& seen);
std::function<void(QWidget*)> RecordBoxAndAnswer(BoxSeen& seen, BoxAnswer answer);

// While it lives, records each message box that opens, in order, and
// closes it with its default (or only) button. Other modal widgets it
// leaves alone.
class BoxRecorder {
 public:
  BoxRecorder();
  // A test failure for each box recorded.
  void ExpectNone() const;
  std::vector<BoxSeen> boxes;

 private:
  QTimer timer_;
  bool answering_ = false;
};
