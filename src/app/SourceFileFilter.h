#pragma once
// The open dialogs' filter for conversion sources: videos, pictures, sounds
// and every file.

inline constexpr const char16_t* kSourceFileFilter =
    u"Video Files(*.flv;*.wmv;*.mp4;*.avi;*.mkv;*.mpg;*.mpeg;*.mov;*.3gp;*.3gpp;*.3g2;*.vob;*.ts;*.mts;*.mt2s;*.asf;"
    u"*.mpeg;*.m4v;*.swf;*.dv)|*.flv;*.wmv;*.mp4;*.avi;*.mkv;*.mpg;*.mpeg;*.mov;*.3gp;*.3gpp;*.3g2;*.vob;*.ts;*.mts;"
    u"*.mt2s;*.asf;*.mpeg;*.m4v;*.swf;*.dv|Picture Files(*.bmp;*.jpg;*.gif;*.tiff;*.png)|*.bmp;*.jpg;*.gif;*.tiff;"
    u"*.png|Audio Files (*.wav;*.mp3)|*.wav;*.mp3|All Files(*.*)|*.*";
