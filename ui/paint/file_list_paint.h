// The file panel (PaintBox1): FileList as numbered rows "name / size / age",
// coloured by file type, the selected entry bold and underlined, row lines
// and the scroll mark at the right.
#pragma once

#include "ui/paint/canvas.h"

namespace zk {

struct App;
struct LocalTime;

// Paints the rows on show, each entry's age counted to now. Only the visible
// entries are read, so the cost does not grow with the size of the listing.
// Text is clipped at its column's edge: the number at the name column, the
// name at the scroll band.
void PaintBox1Paint(const App& app, const LocalTime& now, Canvas& canvas);

// Where the names start: further right once the numbers reach four digits.
int NameColumnX(const App& app);

}  // namespace zk
