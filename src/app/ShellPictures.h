#pragma once
// The shell's pictures, our own artwork drawn in code: a tile with cut
// corners in a colour and a white sign, at any of the image lists' sizes.

class TImageList;

// Toolbar (48 x 48): 0 new conversion, 1 start, 2 pause, 3 stop, 5 home,
// 11 new batch, 12 player; the indexes between hold empty pictures.
void AddToolbarPictures(TImageList& list);
// Explorer (16 x 16): 0 the current run, 1 a category.
void AddExplorerPictures(TImageList& list);
// Task list (16 x 16): one per task status ordinal.
void AddStatusPictures(TImageList& list);
// Images (32 x 32): 0 the finish alert's picture.
void AddAlertPicture(TImageList& list);
