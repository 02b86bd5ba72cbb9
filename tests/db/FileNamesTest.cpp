#include "db/FileNames.h"

#include <gtest/gtest.h>

// The folder a file dialog starts in is the one the open database's path names.
TEST(FileNamesTest, TheFolderIsWhatThePathNamesBeforeItsFileName) {
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"/home/ann.lee/my house.d/house.tav", "/home/ann.lee/my house.d"},
        {"/house.tav", "/"},
        {"inv/house.tav", "inv"},
        {"house.tav", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FileFolder(c.path), c.folder) << c.path;
}
