/*
 * Turns a BackupManifest into JSON text and back, and decides which entry names an archive may
 * carry. Parsing goes from the outside in: size, JSON form, format and version, the inventory
 * files it names, then each entry, whose name passes EntryNameCheck before EntryTargetPath maps it
 * to its place on disk. The first rule broken ends the parse with a phrase for the user. The
 * functions share nothing but the constant folder list, so the one order to keep is that a name is
 * checked before it is mapped.
 */
#include "exchange/BackupManifest.h"

#include <nlohmann/json.hpp>

#include <set>

using nlohmann::json;

namespace {

// The closing slash is part of each prefix, so "photosold/a.jpg" matches none of them.
constexpr std::string_view kFolders[] = {"inventory/", "photos/", "files/", "elsewhere/"};

bool HexDigest(const std::string& s) {
    if (s.size() != 64) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// The string member `key` of `j`, or false when it is not there or no string.
bool StringMember(const json& j, const char* key, std::string& out) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

// The parser holds a whole number from 0 to 2^64-1 as unsigned; -1, 1.5 or a larger number gets
// another type and is refused here rather than converted.
bool UnsignedMember(const json& j, const char* key, uint64_t& out) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number_unsigned()) return false;
    out = it->get<uint64_t>();
    return true;
}

ManifestParseResult Refused(std::string why) {
    ManifestParseResult r;
    r.error = std::move(why);
    return r;
}

} // namespace

bool Utf8Valid(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len = 0;
        uint32_t cp = 0;
        // C0 and C1 could only begin overlong forms of ASCII, so two-byte leads start at C2. A
        // stray continuation byte (80 to BF) fits no range and ends in the last branch.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // The lead byte alone does not rule these out: E0 80 AF decodes to 0x2F, which is below
        // 0x800 and so overlong; ED A0 80 gives the surrogate 0xD800; F4 90 80 80 gives 0x110000,
        // past the last code point.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

// The order of the tests decides which problem is reported: "/../a" is Absolute, "photos/../a" is
// DotDot, and what fails a later test is Unusual.
EntryNameProblem EntryNameCheck(std::string_view name) {
    if (name.empty()) return EntryNameProblem::Unusual;
    if (name[0] == '/' || name[0] == '\\') return EntryNameProblem::Absolute;
    if (name.size() >= 2 && name[1] == ':' &&
        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
        return EntryNameProblem::Absolute;
    // ".." anywhere, also between backslashes, before anything else: it is the reason to name.
    for (size_t at = 0; at <= name.size();) {
        size_t end = name.find_first_of("/\\", at);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(at, end - at) == "..") return EntryNameProblem::DotDot;
        at = end + 1;
    }
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '\\') return EntryNameProblem::Unusual;
    if (!Utf8Valid(name)) return EntryNameProblem::Unusual;
    bool inFolder = false;
    // A bare "photos/" names no file, hence the size test.
    for (std::string_view folder : kFolders)
        if (name.starts_with(folder) && name.size() > folder.size()) inFolder = true;
    if (!inFolder) return EntryNameProblem::Unusual;
    // The database, its settings and its sidecar lie directly in inventory/.
    if (name.starts_with("inventory/") && name.find('/', 10) != std::string_view::npos)
        return EntryNameProblem::Unusual;
    // `at` may equal the size, so that a closing slash yields one last empty part: "photos/a/"
    // splits into "photos", "a" and "", and is refused, as "photos//a" is.
    for (size_t at = 0; at <= name.size();) {
        size_t end = name.find('/', at);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(at, end - at);
        if (part.empty() || part == ".") return EntryNameProblem::Unusual;
        at = end + 1;
    }
    return EntryNameProblem::None;
}

// Dropping the folder means that different entry names can share a target: "inventory/a.tav" and
// "files/a.tav" both become "a.tav". ManifestParse therefore compares targets as well as names.
std::string EntryTargetPath(std::string_view name) {
    if (name.starts_with("inventory/")) return std::string(name.substr(10));
    if (name.starts_with("files/")) return std::string(name.substr(6));
    return std::string(name);
}

std::string ManifestFormat(const BackupManifest& m) {
    json entries = json::array();
    for (const BackupEntry& e : m.entries)
        entries.push_back({{"name", e.name}, {"size", e.size}, {"sha256", e.sha256}});
    json missing = json::array();
    for (const BackupMissing& x : m.missing)
        missing.push_back({{"record", x.record}, {"file", x.file}});
    json j = {{"format", kManifestFormat},     {"version", kManifestVersion},
              {"created", m.created},          {"database", m.database},
              {"settings", m.settings},        {"records", m.records},
              {"entries", std::move(entries)}, {"missing", std::move(missing)}};
    // An absent sidecar leaves its key out, while an absent settings file is written as an empty
    // string, because ManifestParse requires that key.
    if (!m.sidecar.empty()) j["sidecar"] = m.sidecar;
    // A record text or path that is not UTF-8 is shown with replacement characters rather
    // than stopping the backup; entry names are checked to be UTF-8 before they get here.
    return j.dump(1, ' ', false, json::error_handler_t::replace) + "\n";
}

ManifestParseResult ManifestParse(std::string_view text) {
    if (text.size() > kManifestMaxBytes) return Refused("its manifest is too long");
    const json j = json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return Refused("its manifest is not readable JSON");
    std::string format;
    uint64_t version = 0;
    if (!StringMember(j, "format", format) || format != kManifestFormat)
        return Refused("it is not a Tavimo/2 backup");
    if (!UnsignedMember(j, "version", version) || version != kManifestVersion)
        return Refused("it was made by another version of Tavimo/2");
    ManifestParseResult r;
    BackupManifest& m = r.manifest;
    if (!StringMember(j, "created", m.created) || !StringMember(j, "database", m.database) ||
        !StringMember(j, "settings", m.settings) || !UnsignedMember(j, "records", m.records))
        return Refused("its manifest lacks the database");
    if (j.contains("sidecar") && !StringMember(j, "sidecar", m.sidecar))
        return Refused("its manifest names no sidecar");
    const auto entries = j.find("entries");
    if (entries == j.end() || !entries->is_array()) return Refused("its manifest lists no files");
    std::set<std::string> names, targets;
    for (const json& e : *entries) {
        BackupEntry entry;
        if (!e.is_object() || !StringMember(e, "name", entry.name) ||
            !UnsignedMember(e, "size", entry.size) || !StringMember(e, "sha256", entry.sha256) ||
            !HexDigest(entry.sha256))
            return Refused("its manifest has a damaged entry");
        if (EntryNameCheck(entry.name) != EntryNameProblem::None)
            return Refused("its manifest names an unsafe file");
        if (!names.insert(entry.name).second || !targets.insert(EntryTargetPath(entry.name)).second)
            return Refused("its manifest names a file twice");
        m.entries.push_back(std::move(entry));
    }
    // The database, settings and sidecar must be entries and lie in inventory/. With an empty
    // entry list nothing is found, so such a manifest is refused for its database.
    auto listed = [&names](const std::string& n) {
        return n.starts_with("inventory/") && names.count(n);
    };
    // A database saved without a settings file has none in its backup.
    if (!listed(m.database) || (!m.settings.empty() && !listed(m.settings)) ||
        m.database == m.settings)
        return Refused("its manifest lacks the database");
    if (!m.sidecar.empty() &&
        (!listed(m.sidecar) || m.sidecar == m.database || m.sidecar == m.settings))
        return Refused("its manifest names no sidecar");
    // Nothing else in the manifest depends on this list, so a malformed item, or no list at all,
    // is passed over instead of refusing the backup.
    if (const auto missing = j.find("missing"); missing != j.end() && missing->is_array()) {
        for (const json& x : *missing) {
            BackupMissing item;
            if (x.is_object() && StringMember(x, "record", item.record) &&
                StringMember(x, "file", item.file))
                m.missing.push_back(std::move(item));
        }
    }
    r.ok = true;
    return r;
}
