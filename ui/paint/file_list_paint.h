// The file panel (PaintBox1): FileList as numbered rows "name / size / age",
// coloured by file type, the selected entry bold and underlined, row lines
// and the scroll mark at the right.
#pragma once

#include "ui/paint/canvas.h"

namespace zk {

struct App;

// Paints the rows on show. Only the visible entries are read, so the cost
// does not grow with the size of the listing. The one change it makes to the
// state: TopRow is brought into range and stored. Text is clipped at its
// column's edge: the number at the name column, the name at the scroll band.
void PaintBox1Paint(App& app, Canvas& canvas);

// Where the names start: further right once the numbers reach four digits.
int NameColumnX(const App& app);

}  // namespace zk
