// The program entry: the application object, the main window, the loop.
#include "app/stringform.h"
#include "toolkit/tapplication.h"

int main(int argc, char** argv) {
  TApplication application(argc, argv);
  application.Initialize();
  application.CreateForm(Form1);
  return application.Run();
}
