// The decoration painted behind the children of the framed panels: the
// bookmark details (BoxLines1), the file details (BoxLines2) and the settings
// panel (BoxLines3).
#pragma once

#include "core/geometry.h"
#include "settings/settings_file.h"
#include "ui/paint/canvas.h"

namespace zk {

// Fills the whole canvas with ColorMain and draws the frame in ColorLine,
// shaped by ButtonShape. This is all of BoxLines1.
void PaintFrame(const SettingsRecord& settings, Canvas& canvas);

// A line in ColorLine 2 pixels under a control whose bottom edge (top +
// height) is controlBottom, from left to right.
void PaintUnderline(const SettingsRecord& settings, int left, int right, int controlBottom,
                    Canvas& canvas);

// BoxLines2: the frame and the underlines of the path line, the rename box
// and the details line (which runs to the panel's width minus 2 gaps).
void PaintFileDetailsFrame(const SettingsRecord& settings, const Rect& filePath,
                           const Rect& renameBox, const Rect& details, int gap, Canvas& canvas);

// BoxLines3: the frame and a line under the settings text box.
void PaintSettingsFrame(const SettingsRecord& settings, const Rect& memo, Canvas& canvas);

}  // namespace zk
