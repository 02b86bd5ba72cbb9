/*
 * Walks the records and decides which files go into a backup and under which entry names; the
 * archive itself is not written here. The inventory files come first, then each record's files are
 * found, named by BackupEntryNameFor and added unless already planned. An empty entry name means
 * that no acceptable one exists, and the file is then listed as missing. The maps and the folder
 * index live for one whole build, so that records sharing photos or folders share the results.
 */
#include "exchange/BackupPlan.h"

#include "db/Cp437.h"
#include "db/FileNames.h"
#include "db/RecordList.h"
#include "settings/ItemFiles.h"
#include "settings/Media.h"

#include <filesystem>
#include <map>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

bool RegularFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Works on the text alone, so it serves for files that are not there, but does not resolve links:
// "p/../a.jpg" in /home/u becomes "/home/u/a.jpg".
std::string Absolute(const std::string& path, const std::string& workingFolder) {
    fs::path p(path);
    if (p.is_relative()) p = fs::path(workingFolder) / p;
    return p.lexically_normal().string();
}

std::string Checked(std::string name) {
    return EntryNameCheck(name) == EntryNameProblem::None ? name : std::string();
}

std::string FileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// The folder comes from the Photo field and the last part from `file`: photo "pics/a.jpg" with
// file "/inv/pics/a2.jpg" gives "files/pics/a2.jpg", while photo "../a.jpg" falls through to
// elsewhere/.
std::string BackupEntryNameFor(const std::string& photo, const std::string& file,
                               const std::string& absolute) {
    const std::string leaf = FileNameOf(file);
    if (photo.find('/') == std::string::npos) return Checked("photos/" + leaf);
    if (photo[0] != '/') {
        const fs::path folder = fs::path(photo).parent_path().lexically_normal();
        const std::string rel = (folder / leaf).lexically_normal().string();
        if (!rel.starts_with("../") && rel != "..") {
            std::string name = Checked("files/" + rel);
            if (!name.empty()) return name;
        }
    }
    // `absolute` must hold something besides slashes, as substr throws on npos.
    return Checked("elsewhere/" + absolute.substr(absolute.find_first_not_of('/')));
}

BackupPlan BackupPlanBuild(const BackupPlanInput& in) {
    BackupPlan plan;
    BackupManifest& m = plan.manifest;
    auto inventory = [&](const std::string& path) {
        const std::string name = "inventory/" + FileNameOf(path);
        plan.sources.push_back({path, name, false});
        return name;
    };
    m.database = inventory(in.databasePath);
    const std::string settingsPath = SettingsPathFor(in.databasePath);
    // If both files had one name they would share an entry name, which ManifestParse refuses.
    if (RegularFile(settingsPath) && FileNameOf(settingsPath) != FileNameOf(in.databasePath))
        m.settings = inventory(settingsPath);
    else
        m.missing.push_back({"", settingsPath});
    if (!in.sidecarPath.empty() && RegularFile(in.sidecarPath))
        m.sidecar = inventory(in.sidecarPath);

    // Each target once: records that share a photo share its files.
    std::map<std::string, std::string> taken; // entry name -> the absolute path stored there
    for (const BackupSource& s : plan.sources) taken[s.name] = s.path;
    std::map<std::string, bool> missingSeen;
    PhotoFolderIndex index;
    ListForEach(in.anchor, [&](InventoryRecord* r) {
        // Counted before the test for a photo, so records without one count too.
        ++m.records;
        const char* photo = RecordField(r, kFieldPhoto);
        if (!photo[0]) return;
        const std::string field = photo;
        const std::vector<ItemFile> items =
            ItemFilesList(field, *in.settings, in.databasePath, in.workingFolder, index);
        std::vector<std::string> files;
        for (const ItemFile& item : items) {
            // Of the items that fail this test only those marked `photo` are reported, once per
            // path; the others are left out silently.
            if (item.exists && RegularFile(item.path) && PhotoReadable(item.path)) {
                files.push_back(item.path);
            } else if (item.photo && !missingSeen[item.path]) {
                missingSeen[item.path] = true;
                m.missing.push_back({Cp437ToUtf8(RecordField(r, FieldId::Item)),
                                     Absolute(item.path, in.workingFolder)});
            }
        }
        for (const std::string& file : files) {
            const std::string absolute = Absolute(file, in.workingFolder);
            std::string name = BackupEntryNameFor(field, file, absolute);
            auto at = taken.find(name);
            if (at != taken.end() && at->second != absolute) {
                // Another file already has that place: this one keeps its full path.
                name = BackupEntryNameFor("/", file, absolute);
                at = taken.find(name);
            }
            if (name.empty()) {
                m.missing.push_back({Cp437ToUtf8(RecordField(r, FieldId::Item)), file});
                continue;
            }
            if (at != taken.end()) continue;
            taken[name] = absolute;
            plan.sources.push_back({file, name, true});
        }
    });
    return plan;
}
