#pragma once
// A fresh folder under the test temp directory, removed with the object; for tests that read
// and write real files.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace testing_support {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = testing::TempDir() + "quayside-test-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot create a temp folder from " << pattern;
        root = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Writes text to a path relative to the folder, creating subfolders; returns the full path.
    std::string Write(const std::string& relative, const std::string& text) const {
        std::filesystem::path file = root / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
    std::string Path(const std::string& relative) const { return (root / relative).string(); }

    std::filesystem::path root;
};

}  // namespace testing_support
