// The backup reader on any bytes. Taken as a zip archive: it opens and reads as a backup or
// is refused with a reason, never both, and whatever it accepts names only files that stay
// inside the folder restored into. Taken as a manifest: one that parses writes back to text
// that parses to the same entries.
#include "exchange/BackupArchive.h"
#include "exchange/BackupManifest.h"

#include <cstdlib>
#include <string>

namespace {

void TargetInside(const std::string& name) {
    if (EntryNameCheck(name) != EntryNameProblem::None) abort();
    const std::string target = EntryTargetPath(name);
    if (target.empty() || target[0] == '/' || target == ".." || target.starts_with("../") ||
        target.find("/../") != std::string::npos || target.ends_with("/.."))
        abort();
}

void ManifestCheck(const BackupManifest& m) {
    for (const BackupEntry& e : m.entries) TargetInside(e.name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size) {
    // As an archive.
    BackupOpenResult opened = BackupOpenMemory(data, size);
    if (opened.archive) {
        if (!opened.reason.empty()) abort();
        ManifestCheck(opened.manifest);
        BackupVerify(*opened.archive, opened.manifest);
    } else if (opened.reason.empty()) {
        abort();
    }
    // As a manifest.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const ManifestParseResult parsed = ManifestParse(text);
    if (!parsed.ok) return 0;
    ManifestCheck(parsed.manifest);
    const ManifestParseResult again = ManifestParse(ManifestFormat(parsed.manifest));
    if (!again.ok || again.manifest.entries.size() != parsed.manifest.entries.size()) abort();
    for (size_t i = 0; i < again.manifest.entries.size(); ++i) {
        const BackupEntry& a = again.manifest.entries[i];
        const BackupEntry& b = parsed.manifest.entries[i];
        if (a.name != b.name || a.size != b.size || a.sha256 != b.sha256) abort();
    }
    return 0;
}
