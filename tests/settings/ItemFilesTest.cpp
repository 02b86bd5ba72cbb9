/*
 * Tests how the files that go with one photo are found, sorted, classified and copied in. The
 * fixture fills a scratch folder with near-miss names, and the list tests pass it to ItemFilesList
 * through a Settings object and a PhotoFolderIndex, which keeps folder readings between calls. The
 * name rules (stem, joint, order, kind) are also tested alone, without a disk. The copy test then
 * runs ItemFileCopyIn against the same folder, so its expected names depend on the files SetUp
 * made.
 */
#include "settings/ItemFiles.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps the order of the list, so comparing the result checks the sorting as well as the choice of
// files.
std::vector<std::string> Names(const std::vector<ItemFile>& files) {
    std::vector<std::string> out;
    for (const ItemFile& f : files) out.push_back(f.name);
    return out;
}

// Each test gets a new scratch folder, settings and index. The order of the members matters: pics
// is built from tmp, so tmp has to be declared first.
class ItemFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SettingsSetDefaults(s);
        mkdir(pics.c_str(), 0755);
        // Each file holds the single byte "x". The copy test relies on that: a target that still
        // reads "x" has not been overwritten.
        for (const char* name : {"camera.jpg", "camera-2.jpg", "camera-10.jpg", "camera_serial.jpg",
                                 "camera-receipt.pdf", "camera-", "cameras.jpg", "Camera-3.jpg",
                                 "camera.png", "my tv.v2.jpg", "my tv.v2-back.jpg",
                                 "my tv-front.jpg", "lamp.jpg", "camera_manual.txt"})
            WriteFile(pics + "/" + name, "x");
        // Its name has the right stem and joint, so only its being a folder can keep it out of a
        // list.
        mkdir((pics + "/camera-dir").c_str(), 0755);
    }
    void Media(const std::string& folder) { snprintf(s.MediaDirectory, 256, "%s", folder.c_str()); }

    TempDir tmp{"tavimo-itemfiles"};
    const std::string pics = tmp.path() + "/pics";
    Settings s{};
    PhotoFolderIndex index;
};

} // namespace

TEST_F(ItemFilesTest, AnItemsFilesAreItsPhotoAndTheFilesOfItsStem) {
    Media(pics);
    const struct {
        const char* photo;
        std::vector<std::string> names;
    } cases[] = {
        // "camera-" has nothing after the joint, "cameras.jpg" another stem, "Camera-3.jpg"
        // another case, "camera.png" no joint, "camera-dir" is a folder.
        {"camera.jpg",
         {"camera.jpg", "camera-2.jpg", "camera-10.jpg", "camera-receipt.pdf", "camera_manual.txt",
          "camera_serial.jpg"}},
        // The stem keeps every dot but the last, and its spaces.
        {"my tv.v2.jpg", {"my tv.v2.jpg", "my tv.v2-back.jpg"}},
        {"lamp.jpg", {"lamp.jpg"}},
        // A missing photo is still listed, and its stem's files with it.
        {"camera.gif",
         {"camera.gif", "camera-2.jpg", "camera-10.jpg", "camera-receipt.pdf", "camera_manual.txt",
          "camera_serial.jpg"}},
        {"", {}},
    };
    // The whole vector is compared, so the order counts too: the photo first, then camera-2 before
    // camera-10, because numbers compare by value.
    for (const auto& c : cases)
        EXPECT_EQ(Names(ItemFilesList(c.photo, s, "", "", index)), c.names) << c.photo;
    EXPECT_EQ(index.reads, 1); // one folder, read once for every record

    const std::vector<ItemFile> files = ItemFilesList("camera.jpg", s, "", "", index);
    EXPECT_TRUE(files[0].photo);
    EXPECT_TRUE(files[0].exists);
    EXPECT_EQ(files[0].path, pics + "/camera.jpg");
    // The indexes follow the sorted list above: 0 is the photo, 1 camera-2.jpg, 3
    // camera-receipt.pdf and 4 camera_manual.txt.
    EXPECT_EQ(files[3].path, pics + "/camera-receipt.pdf");
    EXPECT_TRUE(files[3].receipt);
    EXPECT_EQ(files[3].kind, ItemFileKind::Pdf);
    EXPECT_FALSE(files[1].receipt);
    EXPECT_EQ(files[1].kind, ItemFileKind::Image);
    EXPECT_EQ(files[4].kind, ItemFileKind::Other);
    EXPECT_FALSE(ItemFilesList("camera.gif", s, "", "", index)[0].exists);
}

TEST_F(ItemFilesTest, ARelativePhotoFolderIsLookedForBesideTheDatabaseFirst) {
    Media("pics");
    const std::string db = tmp.path() + "/house.tav";
    // The working folder passed here does not hold the photos, so a full list can only come from
    // the folder of the database.
    std::vector<ItemFile> files = ItemFilesList("camera.jpg", s, db, "/nowhere", index);
    ASSERT_EQ(files.size(), 6u);
    EXPECT_EQ(files[0].path, pics + "/camera.jpg");
    EXPECT_EQ(files[1].path, pics + "/camera-2.jpg");
    // A relative database path counts from the working folder.
    char cwd[4096];
    // The working folder belongs to the whole process, so it is kept here and put back below;
    // otherwise later tests would start in a scratch folder that has been removed.
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(tmp.path().c_str()), 0);
    // A new index makes these calls read the folder themselves instead of using what the first
    // call left in the other index.
    PhotoFolderIndex fresh;
    files = ItemFilesList("camera.jpg", s, "house.tav", tmp.path(), fresh);
    EXPECT_EQ(files[0].path, pics + "/camera.jpg");
    // Not beside an untitled database: from the working folder, as a relative path.
    files = ItemFilesList("camera.jpg", s, "", tmp.path(), fresh);
    // The path stays relative, so it is only good while the working folder is the scratch folder;
    // the checks on it come before the change back.
    EXPECT_EQ(files[0].path, "pics/camera.jpg");
    EXPECT_TRUE(files[0].exists);
    EXPECT_EQ(files.size(), 6u);
    ASSERT_EQ(chdir(cwd), 0);
    // A photo named with a folder of its own ignores the media folder.
    Media("/elsewhere");
    EXPECT_EQ(ItemFilesList(pics + "/lamp.jpg", s, "", "", index)[0].path, pics + "/lamp.jpg");
}

TEST(ItemFileNamesTest, StemsOrderAndKinds) {
    EXPECT_EQ(ItemFileStem("camera.jpg"), "camera");
    EXPECT_EQ(ItemFileStem("my.old camera.JPG"), "my.old camera");
    EXPECT_EQ(ItemFileStem("camera"), "camera");
    // A leading dot does not start an extension, so the whole name is the stem. With a second dot,
    // as in the next case, the cut is made there.
    EXPECT_EQ(ItemFileStem(".hidden"), ".hidden");
    EXPECT_EQ(ItemFileStem(".hidden.jpg"), ".hidden");
    EXPECT_TRUE(ItemFileOfStem("camera-2.jpg", "camera"));
    EXPECT_TRUE(ItemFileOfStem("camera_x", "camera"));
    EXPECT_FALSE(ItemFileOfStem("camera-", "camera"));
    EXPECT_FALSE(ItemFileOfStem("cameras.jpg", "camera"));
    EXPECT_FALSE(ItemFileOfStem("camera.jpg", "camera"));
    std::vector<std::string> names = {"a-10.jpg", "a-2.jpg", "a-02b.jpg",
                                      "a-1.jpg",  "a-b.jpg", "a-2.png"};
    // Numbers compare by value, so 2 comes before 10 and 02b falls between them; numbers come
    // before letters, which puts a-b.jpg last.
    std::sort(names.begin(), names.end(), ItemFileNameLess);
    EXPECT_EQ(names, (std::vector<std::string>{"a-1.jpg", "a-2.jpg", "a-2.png", "a-02b.jpg",
                                               "a-10.jpg", "a-b.jpg"}));
    EXPECT_EQ(ItemFileKindOf("A.JPEG"), ItemFileKind::Image);
    EXPECT_EQ(ItemFileKindOf("r.Pdf"), ItemFileKind::Pdf);
    // Without a dot there is no extension, even when the whole name spells one.
    EXPECT_EQ(ItemFileKindOf("pdf"), ItemFileKind::Other);
}

TEST_F(ItemFilesTest, ChosenFilesAreCopiedInUnderTheConventionNeverOverwriting) {
    const std::string outside = tmp.path() + "/scan";
    mkdir(outside.c_str(), 0755);
    WriteFile(outside + "/receipt.pdf", "PDF");
    WriteFile(outside + "/camera-2.jpg", "other two");

    ItemFileCopyResult r = ItemFileCopyIn(outside + "/receipt.pdf", pics, "camera");
    ASSERT_TRUE(r.ok) << r.error;
    // The stem and a joint go before the source name, which gives camera-receipt.pdf. As that is
    // taken, a number starting at 2 is put before the extension.
    EXPECT_EQ(r.name, "camera-receipt-2.pdf"); // camera-receipt.pdf is there
    EXPECT_EQ(ReadFile(pics + "/camera-receipt.pdf"), "x");
    EXPECT_EQ(ReadFile(pics + "/camera-receipt-2.pdf"), "PDF");
    EXPECT_EQ(ReadFile(outside + "/receipt.pdf"), "PDF"); // copied, not moved
    r = ItemFileCopyIn(outside + "/receipt.pdf", pics, "camera");
    EXPECT_EQ(r.name, "camera-receipt-3.pdf");
    r = ItemFileCopyIn(outside + "/camera-2.jpg", pics, "camera");
    // The source name already begins with the stem and a joint, so no second "camera-" is added.
    // Only the number is, because camera-2.jpg is taken.
    EXPECT_EQ(r.name, "camera-2-2.jpg");
    EXPECT_EQ(ReadFile(pics + "/camera-2.jpg"), "x");
    // Already in the folder under the convention (by any spelling of the folder): no copy.
    r = ItemFileCopyIn(pics + "/./camera_serial.jpg", pics, "camera");
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.name, "camera_serial.jpg");
    // In the folder under another name: copied beside it.
    r = ItemFileCopyIn(pics + "/lamp.jpg", pics, "camera");
    EXPECT_EQ(r.name, "camera-lamp.jpg");
    // A folder is refused although its name fits the convention, and the error gives the full
    // source path.
    r = ItemFileCopyIn(pics + "/camera-dir", pics, "camera");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, pics + "/camera-dir is not a file that can be read.");
}
