#include "app/stringform.h"

void TForm1::RefitGrid() {}
