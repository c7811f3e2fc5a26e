// The previews' pictures for the program's picture table: the menu pictures 405-436 (16 x 16 on magenta,
// 405 standing for "no picture"), the zoom and view buttons 165 and 166, and the pane's toolbar strip 148.
// They are the toolkit's stock art where it has a fitting picture.
#pragma once

class CVepResourceModule;
class CVepViewFrame;

void AddPreviewBitmaps(CVepResourceModule& module);
// The 3D pane's view and zoom commands (40001-40015) with their pictures, in the frame's tables.
void RegisterPreviewCommandImages(CVepViewFrame& frame);
