/*
 * Finds the files that belong to a record's Photo by comparing names in folder listings, and
 * copies a chosen file in under a name that will be found the same way. The lookups share a
 * PhotoFolderIndex, whose byte-sorted listings let a name or a run of names with a common prefix
 * be found by binary search. A Photo is first placed in a folder, beside the database or as its
 * path stands, and its stem then picks out the siblings there. One path builds the full ordered
 * list, another only tells which kinds exist. Copying works from a fresh listing and leaves the
 * final word on a free name to the file system.
 */
#include "settings/ItemFiles.h"

#include "settings/Media.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ASCII letters only, whatever the locale, so the bytes of a UTF-8 name pass through unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerText(std::string s) {
    for (char& c : s) c = Lower(c);
    return s;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The position of the extension's "." in a file name, or npos.
size_t ExtensionDot(const std::string& name) {
    size_t first = 0;
    while (first < name.size() && name[first] == '.') ++first;
    // The last dot counts only after the leading ones: "a.b.jpg" gives 3, while ".jpg" and "..."
    // give npos and so have no extension.
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot < first || dot == 0 ? std::string::npos : dot;
}

// The type in the directory entry saves a stat for plain files. Links, and file systems that
// report no type, need the stat; it follows links, so a link to a regular file counts and a
// dangling one does not.
bool IsRegularEntry(const std::string& folder, const dirent* e) {
    if (e->d_type == DT_REG) return true;
    if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) return false;
    struct stat st {};
    const std::string path = folder + "/" + e->d_name;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An empty folder stays empty, since adding a slash would turn a relative name into one at the
// root.
std::string WithSlash(const std::string& folder) {
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

} // namespace

std::string ItemFileStem(const std::string& fileName) {
    const size_t dot = ExtensionDot(fileName);
    return dot == std::string::npos ? fileName : fileName.substr(0, dot);
}

bool ItemFileOfStem(const std::string& name, const std::string& stem) {
    // The size test comes before the joint is read, which keeps the index in range and turns down
    // a bare "camera-" for the stem "camera".
    return !stem.empty() && name.size() > stem.size() + 1 &&
           name.compare(0, stem.size(), stem) == 0 &&
           (name[stem.size()] == '-' || name[stem.size()] == '_');
}

ItemFileKind ItemFileKindOf(const std::string& name) {
    const size_t dot = ExtensionDot(name);
    if (dot == std::string::npos) return ItemFileKind::Other;
    // Only the extension decides, in any case: "A.JPG" is an image whatever it contains, and "a."
    // has an empty extension and is Other.
    const std::string ext = LowerText(name.substr(dot + 1));
    static const char* const kImages[] = {"jpg",  "jpeg", "png", "gif", "bmp", "webp", "tif",
                                          "tiff", "pbm",  "pgm", "ppm", "xpm", "xbm",  "svg"};
    for (const char* image : kImages)
        if (ext == image) return ItemFileKind::Image;
    return ext == "pdf" ? ItemFileKind::Pdf : ItemFileKind::Other;
}

bool ItemFileNameLess(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            size_t ie = i, je = j;
            while (ie < a.size() && IsDigit(a[ie])) ++ie;
            while (je < b.size() && IsDigit(b[je])) ++je;
            // Leading zeros aside, the longer run is the larger number.
            size_t is = i, js = j;
            while (is + 1 < ie && a[is] == '0') ++is;
            while (js + 1 < je && b[js] == '0') ++js;
            // Comparing lengths and then digits never converts to an integer, so a run of any
            // length cannot overflow. For "camera-2" and "camera-10" the runs are 1 and 2 digits
            // long, so "camera-2" comes first. A run of zeros keeps its last one and counts as 0.
            if (ie - is != je - js) return ie - is < je - js;
            const int c = a.compare(is, ie - is, b, js, je - js);
            if (c != 0) return c < 0;
            i = ie;
            j = je;
            continue;
        }
        if (a[i] != b[j])
            return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]);
        ++i;
        ++j;
    }
    if (a.size() - i != b.size() - j) return a.size() - i < b.size() - j;
    // Reached when the names differ at most in leading zeros, such as "camera-02" and "camera-2".
    // Byte order then puts "camera-02" first, so only identical names compare as equal.
    return a < b;
}

// The reference stays valid while other folders are added, because an unordered_map does not move
// its elements when it grows. Clear ends that.
const std::vector<std::string>& PhotoFolderIndex::Names(const std::string& folder) {
    const auto found = folders_.find(folder);
    if (found != folders_.end()) return found->second;
    // The entry is made before the folder is opened, so a folder that cannot be read is remembered
    // as empty and not tried again until Clear.
    std::vector<std::string>& names = folders_[folder];
    ++reads;
    if (DIR* d = opendir(folder.empty() ? "." : folder.c_str())) {
        while (const dirent* e = readdir(d))
            if (IsRegularEntry(folder.empty() ? "." : folder, e)) names.emplace_back(e->d_name);
        closedir(d);
    }
    // Holds and the prefix searches below rely on this byte order; ItemFileNameLess order would
    // break them.
    std::sort(names.begin(), names.end());
    return names;
}

bool PhotoFolderIndex::Holds(const std::string& folder, const std::string& name) {
    const std::vector<std::string>& names = Names(folder);
    return std::binary_search(names.begin(), names.end(), name);
}

ItemPhotoPlace ItemPhotoLocate(const std::string& photo, const Settings& s,
                               const std::string& databasePath, const std::string& workingFolder,
                               PhotoFolderIndex& index) {
    ItemPhotoPlace place;
    const std::string path = MediaPathFor(photo, s.MediaDirectory);
    const size_t slash = path.rfind('/');
    place.name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string dir = slash == std::string::npos ? std::string()
                            : slash == 0               ? std::string("/")
                                                       : path.substr(0, slash);
    // An absolute path is looked up in its own folder alone; the database's folder plays no part.
    if (!path.empty() && path[0] == '/') {
        place.folder = dir;
        place.path = path;
        place.exists = index.Holds(place.folder, place.name);
        return place;
    }
    // Beside the database first, as PhotoPathResolve looks.
    const std::string databaseFolder = DatabaseFolderOf(databasePath, workingFolder);
    if (!databaseFolder.empty()) {
        // With the database in "/data" and the path "photos/a.jpg", the listing searched is that
        // of "/data/photos" and the resulting path is "/data/photos/a.jpg".
        const std::string beside = dir.empty() ? databaseFolder : WithSlash(databaseFolder) + dir;
        if (index.Holds(beside, place.name)) {
            place.folder = beside;
            place.path = WithSlash(databaseFolder) + path;
            place.exists = true;
            return place;
        }
    }
    // The fallback fills in the place even when the name is not there, so a missing Photo still
    // has a path to show and a folder to search for siblings.
    place.folder = dir.empty() ? "." : dir;
    place.path = path;
    place.exists = index.Holds(place.folder, place.name);
    return place;
}

namespace {

// "receipt" in any case within `s`.
bool SaysReceipt(std::string_view s) {
    static constexpr std::string_view kWord = "receipt";
    // Adding to i, not subtracting from the size, keeps the unsigned arithmetic from wrapping when
    // the text is shorter than the word.
    for (size_t i = 0; i + kWord.size() <= s.size(); ++i) {
        size_t k = 0;
        while (k < kWord.size() && Lower(s[i + k]) == kWord[k]) ++k;
        if (k == kWord.size()) return true;
    }
    return false;
}

} // namespace

ItemFilesKinds ItemFilesKindsOf(const char* photo, const Settings& s,
                                const std::string& databasePath, const std::string& workingFolder,
                                PhotoFolderIndex& index) {
    ItemFilesKinds kinds;
    if (*photo == '\0') return kinds;
    // The folder part and the name, as MediaPathFor would join them.
    const std::string_view field(photo);
    const size_t slash = field.rfind('/');
    std::string_view name = field;
    // Candidates are cached by the Photo's folder part alone, so an index must be used with one
    // database path and working folder. The return type is spelled out because the callers keep
    // the address; a copy would leave them with a dangling pointer.
    auto candidatesOf = [&](std::string dir) -> const PhotoFolderIndex::Candidates& {
        auto found = index.candidates.find(dir);
        if (found == index.candidates.end()) {
            PhotoFolderIndex::Candidates c;
            if (!dir.empty() && dir[0] == '/') {
                c.plain = dir;
            } else {
                const std::string databaseFolder = DatabaseFolderOf(databasePath, workingFolder);
                if (!databaseFolder.empty())
                    c.beside = dir.empty() ? databaseFolder : WithSlash(databaseFolder) + dir;
                c.plain = dir.empty() ? "." : dir;
            }
            found = index.candidates.emplace(std::move(dir), std::move(c)).first;
        }
        return found->second;
    };
    const PhotoFolderIndex::Candidates* place;
    if (slash == std::string_view::npos) {
        // Most records name a photo in the media folder: worked out once.
        if (!index.bare || index.bareFolder != s.MediaDirectory) {
            index.bareFolder = s.MediaDirectory;
            std::string dir = s.MediaDirectory;
            while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
            // Trailing slashes go first, so "photos/" and "photos" share one entry and one
            // listing. The pointer survives later insertions into the map.
            index.bare = &candidatesOf(std::move(dir));
        }
        place = index.bare;
    } else {
        // A slash at position 0 means the root; cutting there would give an empty folder, which
        // stands for the working folder.
        place = &candidatesOf(slash == 0 ? std::string("/") : std::string(field.substr(0, slash)));
        name = field.substr(slash + 1);
    }
    const PhotoFolderIndex::Candidates& c = *place;
    // Searches with a view, so that no string is built for each record.
    auto holds = [](const std::vector<std::string>& names, std::string_view n) {
        const auto it = std::lower_bound(
            names.begin(), names.end(), n,
            [](const std::string& a, std::string_view b) { return std::string_view(a) < b; });
        return it != names.end() && std::string_view(*it) == n;
    };
    // The plain folder is the default and the one beside the database replaces it only if it holds
    // the Photo. This gives the same choice as ItemPhotoLocate, including where to look for
    // siblings when the Photo is missing.
    const std::vector<std::string>* names = &index.Names(c.plain);
    bool exists = holds(*names, name);
    if (!c.beside.empty()) {
        const std::vector<std::string>& beside = index.Names(c.beside);
        if (holds(beside, name)) {
            names = &beside;
            exists = true;
        }
    }
    const std::string nameText(name);
    const std::string stem = ItemFileStem(nameText);
    // The Photo itself is judged by extension only: "receipt.jpg" as the Photo counts as a photo,
    // not a receipt.
    if (exists) {
        const ItemFileKind kind = ItemFileKindOf(nameText);
        if (kind == ItemFileKind::Pdf)
            kinds.receipt = true;
        else if (kind == ItemFileKind::Image)
            kinds.photo = true;
    }
    for (const char joint : {'-', '_'}) {
        const std::string prefix = stem + joint;
        for (auto it = std::lower_bound(names->begin(), names->end(), prefix);
             it != names->end() && it->compare(0, prefix.size(), prefix) == 0; ++it) {
            if (*it == nameText || it->size() <= prefix.size()) continue;
            const ItemFileKind kind = ItemFileKindOf(*it);
            // The word is sought after the stem only. For the Photo "receipt-box.jpg", the sibling
            // "receipt-box-2.jpg" is searched as "-2.jpg" and stays a photo.
            if (kind == ItemFileKind::Pdf || SaysReceipt(std::string_view(*it).substr(stem.size())))
                kinds.receipt = true;
            else if (kind == ItemFileKind::Image)
                kinds.photo = true;
            // Nothing further can change the answer once both are found.
            if (kinds.photo && kinds.receipt) return kinds;
        }
    }
    return kinds;
}

std::vector<ItemFile> ItemFilesList(const std::string& photo, const Settings& s,
                                    const std::string& databasePath,
                                    const std::string& workingFolder, PhotoFolderIndex& index) {
    std::vector<ItemFile> files;
    if (photo.empty()) return files;
    const ItemPhotoPlace place = ItemPhotoLocate(photo, s, databasePath, workingFolder, index);
    const std::string stem = ItemFileStem(place.name);
    auto fileOf = [&place, &stem](const std::string& name, bool isPhoto, bool exists) {
        ItemFile f;
        f.name = name;
        // Siblings take the Photo's path with the name cut off: "/data/photos/camera.jpg" keeps
        // its first 13 characters and becomes "/data/photos/camera-2.jpg".
        f.path = place.path.substr(0, place.path.size() - place.name.size()) + name;
        f.photo = isPhoto;
        f.exists = exists;
        f.kind = ItemFileKindOf(name);
        // The isPhoto test keeps the Photo from being judged by its name. Siblings begin with the
        // stem, so the substr stays in range.
        f.receipt =
            f.kind == ItemFileKind::Pdf ||
            (!isPhoto && LowerText(name.substr(stem.size())).find("receipt") != std::string::npos);
        return f;
    };
    files.push_back(fileOf(place.name, true, place.exists));
    const std::vector<std::string>& names = index.Names(place.folder);
    const size_t others = files.size();
    // In byte order every name of the stem with "-" lies in one run, and those with "_" in
    // another.
    for (const char joint : {'-', '_'}) {
        const std::string prefix = stem + joint;
        for (auto it = std::lower_bound(names.begin(), names.end(), prefix);
             it != names.end() && it->compare(0, prefix.size(), prefix) == 0; ++it)
            if (*it != place.name && ItemFileOfStem(*it, stem))
                files.push_back(fileOf(*it, false, true));
    }
    // Sorting starts after the Photo, which must remain first. The listing's byte order would put
    // "camera-10" before "camera-2".
    std::sort(
        files.begin() + static_cast<long>(others), files.end(),
        [](const ItemFile& a, const ItemFile& b) { return ItemFileNameLess(a.name, b.name); });
    return files;
}

std::string ItemFileCopyName(const std::string& source, const std::string& folder,
                             const std::string& stem, const std::vector<std::string>& taken) {
    const size_t slash = source.rfind('/');
    const std::string name = slash == std::string::npos ? source : source.substr(slash + 1);
    const std::string sourceFolder = slash == std::string::npos ? std::string(".")
                                     : slash == 0               ? std::string("/")
                                                                : source.substr(0, slash);
    const bool ofStem = ItemFileOfStem(name, stem);
    // The folders are compared as text, so the caller must pass both in the same spelling;
    // ItemFileCopyIn resolves them first. A file in the folder but outside the stem still gets a
    // copy: "box.jpg" becomes "camera-box.jpg".
    if (sourceFolder == folder && ofStem) return {};
    const size_t dot = ExtensionDot(name);
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
    // A name of the stem from elsewhere keeps its name.
    const std::string base = ofStem ? ItemFileStem(name) : stem + "-" + ItemFileStem(name);
    auto isTaken = [&taken](const std::string& n) {
        return std::find(taken.begin(), taken.end(), n) != taken.end();
    };
    std::string candidate = base + ext;
    // Numbering starts at 2, as the unnumbered name is the first: with "camera-box.jpg" taken, the
    // next try is "camera-box-2.jpg".
    for (int n = 2; isTaken(candidate); ++n) candidate = base + "-" + std::to_string(n) + ext;
    return candidate;
}

namespace {

// The folder of `path` with links and "." resolved, to tell whether two paths share it.
std::string RealFolder(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    // A folder that cannot be resolved, for instance because it does not exist, is compared as it
    // was given.
    if (!real) return path;
    std::string out = real;
    free(real);
    return out;
}

} // namespace

ItemFileCopyResult ItemFileCopyIn(const std::string& source, const std::string& folder,
                                  const std::string& stem) {
    ItemFileCopyResult result;
    const size_t slash = source.rfind('/');
    const std::string name = slash == std::string::npos ? source : source.substr(slash + 1);
    const std::string sourceFolder = slash == std::string::npos ? std::string(".")
                                     : slash == 0               ? std::string("/")
                                                                : source.substr(0, slash);
    // The same folder under another spelling counts as the same.
    const std::string realFolder = RealFolder(folder);
    // Only the folder is resolved, not the file, so a link chosen as the source keeps its own
    // name.
    const std::string realSource = RealFolder(sourceFolder) + "/" + name;
    // O_NONBLOCK keeps the open from hanging on a FIFO without a writer; the type check on the
    // open descriptor then rejects it.
    const int in = open(source.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st {};
    if (in < 0 || fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (in >= 0) close(in);
        result.error = source + " is not a file that can be read.";
        return result;
    }
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // A new index for each attempt, since a kept listing would lack the name just lost and
        // offer it again.
        PhotoFolderIndex index;
        std::vector<std::string> taken = index.Names(folder);
        const std::string copyName = ItemFileCopyName(realSource, realFolder, stem, taken);
        if (copyName.empty()) {
            close(in);
            result.ok = true;
            result.name = name;
            return result;
        }
        const std::string target = WithSlash(folder) + copyName;
        // O_EXCL makes the check and the creation one step, so a file that appears after the
        // listing was read is never overwritten.
        const int out =
            open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0644);
        if (out < 0 && errno == EEXIST) continue; // taken since the folder was read
        if (out < 0) {
            result.error = "The copy " + target + " could not be made (" + strerror(errno) + ").";
            close(in);
            return result;
        }
        bool written = true;
        char buffer[1 << 16];
        lseek(in, 0, SEEK_SET);
        for (;;) {
            const ssize_t n = read(in, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // Zero is the end of the file and a success; a negative count is a read error and
                // fails the copy.
                written = n == 0;
                break;
            }
            ssize_t done = 0;
            // A write may take fewer bytes than asked: if 40000 of 65536 go out, the next round
            // sends the remaining 25536.
            while (done < n) {
                const ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) {
                    written = false;
                    break;
                }
                done += w;
            }
            if (!written) break;
        }
        // Some errors, such as a full disk, may show only when the data is flushed or the file
        // closed, so both results count before success is reported.
        if (fsync(out) != 0) written = false;
        if (close(out) != 0) written = false;
        close(in);
        if (!written) {
            // The partial file was created by this call, so removing it cannot touch someone
            // else's.
            unlink(target.c_str());
            result.error = "The copy " + target + " could not be written.";
            return result;
        }
        result.ok = true;
        result.copied = true;
        result.name = copyName;
        return result;
    }
    close(in);
    result.error = "No free name for a copy of " + source + " in " + folder + ".";
    return result;
}
