// An item's files: its Photo and every file in the same folder whose name is the Photo's
// stem followed by "-" or "_" and more, with any extension ("camera.jpg", "camera-2.jpg",
// "camera_serial.jpg", "camera-receipt.pdf"). The database holds only the Photo; the rest
// is found by name. A folder is read once for any number of records (PhotoFolderIndex).
#pragma once

#include "settings/Settings.h"

#include <string>
#include <unordered_map>
#include <vector>

enum class ItemFileKind {
    Image, // a picture Qt's image readers take (by extension)
    Pdf,   // a PDF document
    Other, // anything else: listed, opened in its viewer
};

struct ItemFile {
    std::string path;    // where it is, as the system's file-name bytes
    std::string name;    // the file name alone
    bool photo = false;  // the record's Photo itself (always first)
    bool exists = false; // the folder holds it (the Photo may be missing; the rest exist)
    ItemFileKind kind = ItemFileKind::Other;
    // A receipt: a PDF, or a file whose name after the stem says "receipt" (any case).
    bool receipt = false;
};

// The stem of a file name: the name up to its last "." (a hidden file's leading dots do not
// count); the whole name when it has no such ".".
std::string ItemFileStem(const std::string& fileName);
// True when `name` belongs to the stem: the stem, then "-" or "_", then at least one more
// character. Exact bytes: "Camera-2.jpg" is not a file of "camera".
bool ItemFileOfStem(const std::string& name, const std::string& stem);
ItemFileKind ItemFileKindOf(const std::string& name);
// The order of an item's other files: digit runs compare as numbers ("camera-2" before
// "camera-10"), ties by bytes.
bool ItemFileNameLess(const std::string& a, const std::string& b);

// The names of the files in folders, each folder read once and kept sorted by bytes. Folders
// are looked up by the path string given; a folder that cannot be read holds no names.
class PhotoFolderIndex {
  public:
    const std::vector<std::string>& Names(const std::string& folder);
    bool Holds(const std::string& folder, const std::string& name);
    // Forgets what was read, so that the next look reads the folders again.
    void Clear() { folders_.clear(); }
    // How many folders were read (for tests of the one-read rule).
    int reads = 0;
    // Where a Photo's folder part (as MediaPathFor gives it) is looked in: beside the
    // database (empty when it is absolute or the database untitled), then as it is. Kept
    // here so that many records with the same folder work it out once.
    struct Candidates {
        std::string beside, plain;
    };
    std::unordered_map<std::string, Candidates> candidates;
    // Those of a bare name, for the media folder `bareFolder` (checked by its text).
    std::string bareFolder;
    const Candidates* bare = nullptr;

  private:
    std::unordered_map<std::string, std::vector<std::string>> folders_;
};

// Where a record's Photo lies, by PhotoPathResolve's rule (a name without a folder in the
// media folder; a relative path beside the database first, then from the working folder),
// with the folder's listing in place of a look at the file.
struct ItemPhotoPlace {
    std::string folder; // as the path starts ("." for a bare relative name)
    std::string name;   // the Photo's file name
    std::string path;   // folder and name
    bool exists = false;
};
ItemPhotoPlace ItemPhotoLocate(const std::string& photo, const Settings& s,
                               const std::string& databasePath, const std::string& workingFolder,
                               PhotoFolderIndex& index);

// Whether a record's files that are there hold a photo (a picture that is no receipt) and a
// receipt: ItemFilesList's answer without making the list, for lists over many records.
struct ItemFilesKinds {
    bool photo = false;
    bool receipt = false;
};
ItemFilesKinds ItemFilesKindsOf(const char* photo, const Settings& s,
                                const std::string& databasePath, const std::string& workingFolder,
                                PhotoFolderIndex& index);

// A record's files for its Photo field `photo`: the Photo first (listed even when missing),
// then the others in ItemFileNameLess order. Empty for an empty Photo.
std::vector<ItemFile> ItemFilesList(const std::string& photo, const Settings& s,
                                    const std::string& databasePath,
                                    const std::string& workingFolder, PhotoFolderIndex& index);

// What a file chosen for an item is to be called in its Photo's folder: nothing to do (an
// empty name) when it lies in `folder` already and belongs to `stem`; else the stem, "-",
// the chosen file's own stem and its extension ("camera-receipt.pdf" for "receipt.pdf"; a
// name of the stem from another folder keeps its name), with "-2", "-3" … before the
// extension while a name is taken in `taken`.
std::string ItemFileCopyName(const std::string& source, const std::string& folder,
                             const std::string& stem, const std::vector<std::string>& taken);

struct ItemFileCopyResult {
    bool ok = false;
    bool copied = false; // false: the source was in the folder under the convention already
    std::string name;    // the copy's file name in the folder
    std::string error;   // what went wrong, for the user
};
// Copies `source` into `folder` under ItemFileCopyName (the folder read afresh), never
// overwriting: a name taken meanwhile moves on to the next. The source stays where it is.
// A source already in the folder under the convention is not copied (ok, its own name).
ItemFileCopyResult ItemFileCopyIn(const std::string& source, const std::string& folder,
                                  const std::string& stem);
