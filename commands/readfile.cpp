#include "app/stringform.h"

void TForm1::ReadFile1Click(TObject* /*Sender*/) {}
