#pragma once
// The video renderer's scalers through FFmpeg's libswscale (bilinear), for
// the pictures the preview's source decodes.

// Loads the FFmpeg libraries (raising as LoadAVLib does) and installs these
// scalers for every video renderer of the program.
void InstallFFPictureScalers();
