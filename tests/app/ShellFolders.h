/*
 * Points the process at a folder by setting HOME, OSTREL_HOME and the current directory, which the
 * destructor puts back from values saved at construction. These are process-wide, so overlapping
 * instances must end in reverse order of creation. The two free functions move whole files as raw
 * bytes.
 */
#pragma once
// A test's own data folder, current for its duration, that is also the home
// folder (the default output folder lies below it); the environment and the
// current folder come back afterwards.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

// The data folder of another process's test.
struct TExistingShellFolder {
    // A type of its own, so that a path selects the constructor that keeps the folder's contents.
    std::filesystem::path path;
};

class TShellFolders {
public:
    // Needs OSTREL_HOME set and a test running. A second instance nests in the first:
    // root/app/Test/first/app/Test/second.
    explicit TShellFolders(const std::string& name = "data")
        : previousHome_(std::getenv("HOME") ? std::getenv("HOME") : ""),
          previousDataHome_(std::getenv("OSTREL_HOME")),
          previousCurrent_(std::filesystem::current_path()),
          folder_(std::filesystem::path(previousDataHome_) / "app" /
                  testing::UnitTest::GetInstance()->current_test_info()->name() / name) {
        // Clears what an earlier run left, since the destructor deletes nothing.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        setenv("HOME", folder_.c_str(), 1);
        setenv("OSTREL_HOME", folder_.c_str(), 1);
        std::filesystem::current_path(folder_);
    }
    ~TShellFolders() {
        std::filesystem::current_path(previousCurrent_);
        setenv("HOME", previousHome_.c_str(), 1);
        setenv("OSTREL_HOME", previousDataHome_.c_str(), 1);
    }
    // That folder, as it is.
    explicit TShellFolders(const TExistingShellFolder& existing)
        : previousHome_(std::getenv("HOME") ? std::getenv("HOME") : ""),
          previousDataHome_(std::getenv("OSTREL_HOME")),
          previousCurrent_(std::filesystem::current_path()),
          folder_(existing.path) {
        setenv("HOME", folder_.c_str(), 1);
        setenv("OSTREL_HOME", folder_.c_str(), 1);
        std::filesystem::current_path(folder_);
    }
    TShellFolders(const TShellFolders&) = delete;
    TShellFolders& operator=(const TShellFolders&) = delete;

    const std::filesystem::path& Folder() const { return folder_; }
    std::filesystem::path ConfigFile() const { return folder_ / "Config" / "Config.Xml"; }

private:
    std::string previousHome_;
    std::string previousDataHome_;
    std::filesystem::path previousCurrent_;
    // Declared after previousDataHome_, from which its initializer builds the path.
    std::filesystem::path folder_;
};

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    // Binary keeps CRLF intact; a file that does not open reads as empty.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteWholeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // Replaces old content; the temporary stream closes with this statement, so a read straight
    // afterwards sees the bytes.
    std::ofstream(path, std::ios::binary) << bytes;
}
