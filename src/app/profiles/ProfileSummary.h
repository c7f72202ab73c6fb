#pragma once
// The wizards' summary of the chosen output profile: its video parameters
// beside its audio parameters, each under its own group.

#include <vector>

#include "platform/ui/Forms.h"

class TGroupBox;
class TLabel;

class TFrameVideoInfo : public TFrame {
public:
    explicit TFrameVideoInfo(TComponent* owner);

    // Channels of 0 or less read "mono", more "stereo".
    void ShowAudioInfo(const String& encoder, int sampleRate, double bitRate, int channels);
    // A size of 0 x 0 and a rate of 0 (the source's own) read as the profile
    // editor's "Original" entries.
    void ShowVideoInfo(const String& encoder, int width, int bitRate, double frameRate, int height);
    void ClearVideoInfo();
    void ClearAudioInfo();
    // In place of the two groups, in red: Heading and a line for each fault.
    void ShowFaults(const String& heading, const std::vector<String>& faults);
    // The groups again.
    void ClearFaults();

    TGroupBox* grpVideo;
    TLabel* lblVEncoder;
    TLabel* lblFrameSize;
    TLabel* lblFrameRate;
    TLabel* lblVideoBitrate;
    TGroupBox* grpAudio;
    TLabel* lblAudioEncoder;
    TLabel* lblChannels;
    TLabel* lblSampleRate;
    TLabel* lblAudioBitrate;
    TLabel* lblFaults;

private:
    // A caption and its value label under it on Group, in row Row.
    TLabel* AddValue(TGroupBox* group, const String& caption, int row);
};
