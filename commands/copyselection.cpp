#include "app/stringform.h"

void TForm1::CopySelection2Click(TObject* /*Sender*/) {}
