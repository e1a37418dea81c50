#include "app/stringform.h"

void TForm1::PasteSelection1Click(TObject* /*Sender*/) {}
