#pragma once

class TXcFilenameEdit;

// A file edit for a font file: TrueType files (and collections and OpenType files), opening in the system's fonts.
void SetUpFontFileEdit(TXcFilenameEdit& edit);
