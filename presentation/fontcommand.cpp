#include "app/stringform.h"

void TForm1::Font1Click(TObject* /*Sender*/) {}
