#pragma once
// File and folder edits under test: a folder of their own under the tests'
// data folder, and a file chooser that answers as told and records what it
// was asked and the process's error mode it was asked under.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "controls/XcComboEditFixture.h"
#include "platform/win/shell/FileChooser.h"
#include "platform/win/system/ErrorMode.h"

class TXcFakeFileChooser final : public IFileChooser {
public:
    TFileChooserAnswer Choose(const TFileChooserRequest& request) override {
        requests.push_back(request);
        errorModes.push_back(GetErrorMode());
        return answer;
    }
    std::vector<TFileChooserRequest> requests;
    std::vector<uint32_t> errorModes;
    TFileChooserAnswer answer{TFileChooserOutcome::Cancelled, {}, -1};
};

class XcFileEditTest : public XcComboEditTest {
protected:
    XcFileEditTest() {
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
    }
    ~XcFileEditTest() override { std::filesystem::remove_all(root_); }

    // A path under the test's folder, as a String.
    String PathOf(const String& relative) const { return String::FromUtf8(root_.string()) + u"/" + relative; }
    String MakeFile(const String& relative) const {
        const String path = PathOf(relative);
        std::filesystem::create_directories(std::filesystem::path(path.ToUtf8()).parent_path());
        std::ofstream(path.ToUtf8()) << "x";
        return path;
    }
    String MakeFolder(const String& relative) const {
        const String path = PathOf(relative);
        std::filesystem::create_directories(path.ToUtf8());
        return path;
    }

    TXcFakeFileChooser chooser_;
    TFileChooserScope chooserScope_{chooser_};

private:
    std::filesystem::path root_ = std::filesystem::path(std::getenv("OSTREL_HOME") ? std::getenv("OSTREL_HOME") : "/tmp") /
                                  "xc-file-edits";
};
