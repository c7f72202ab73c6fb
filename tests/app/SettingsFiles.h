#pragma once
// "Config.Xml" as the shell's settings write it.

#include <string>

// The file as the settings write it: indented, CRLF line ends, no final line end.
inline std::string SettingsText(const std::string& home, int threadCount = 0, int threadPrority = 2,
                         const std::string& shutdownWhenDone = "0") {
    const std::string lines[] = {
        "<data PropFormat=\"node\">",
        "  <TAVConfiguration>",
        "    <PerformanceOptions>",
        "      <ThreadCount>" + std::to_string(threadCount) + "</ThreadCount>",
        "      <ThreadPrority>" + std::to_string(threadPrority) + "</ThreadPrority>",
        "    </PerformanceOptions>",
        "    <ShutdownWhenDone>" + shutdownWhenDone + "</ShutdownWhenDone>",
        "    <OutputFolder>" + home + "/Conversion</OutputFolder>",
        "    <ShowAlert>1</ShowAlert>",
        "    <FirstRun>1</FirstRun>",
        "  </TAVConfiguration>",
        "</data>",
    };
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\r\n") + line;
    return text;
}

