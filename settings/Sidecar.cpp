/*
 * Keeps the report setup that sits beside a database as one JSON object and moves it between disk,
 * memory and typed fields. SidecarLoad reads the file under a size limit and hands its text to
 * Parse, which replaces the held object only when the text is a JSON object. Fields copies the
 * known keys out, with defaults, and FieldsSet merges them back into the same object. Keys unknown
 * to this code stay in that object, so they go out again through Text when SidecarSave writes the
 * file.
 */
#include "settings/Sidecar.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using nlohmann::json;

namespace {

std::string StringOr(const json& j, const char* key, const std::string& fallback) {
    // find gives end() on a value that is no object. The type is tested before get, which throws
    // on a mismatch.
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

bool BoolOr(const json& j, const char* key, bool fallback) {
    const auto it = j.find(key);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

// The object at `key` of `j`, made an object when it is missing or something else.
json& ObjectAt(json& j, const char* key) {
    // The non-const [] adds a null for a missing key, so the one test below covers both a missing
    // key and a wrong type.
    json& v = j[key];
    if (!v.is_object()) v = json::object();
    return v;
}

// Fields and FieldsSet share these names. Renaming one makes the value in existing files an
// unknown key: it stays in the file, but the default is read.
constexpr const char* kPolicyNumber = "number";
constexpr const char* kPolicyInsurer = "insurer";
constexpr const char* kPolicyLimit = "contentsLimit";
constexpr const char* kReportProof = "proofSummary";
constexpr const char* kReportPhotos = "photos";
constexpr const char* kReportReceipts = "receipts";
constexpr const char* kReportSignature = "signaturePage";

} // namespace

std::string SidecarPathFor(const std::string& databasePath) {
    if (databasePath.empty()) return {};
    const size_t slash = databasePath.rfind('/');
    const size_t start = slash == std::string::npos ? 0 : slash + 1;
    // A hidden file's leading dots are no extension's.
    size_t nameStart = start;
    while (nameStart < databasePath.size() && databasePath[nameStart] == '.') ++nameStart;
    // This searches the whole path, so the dot may lie in a folder's name: in "/my.docs/house" it
    // comes before nameStart, and the extension is added rather than replaced.
    const size_t dot = databasePath.rfind('.');
    if (dot == std::string::npos || dot < nameStart) return databasePath + kSidecarExtension;
    if (databasePath.compare(dot, std::string::npos, kSidecarExtension) == 0)
        return databasePath + kSidecarExtension;
    // For "/d/house.tav" the dot is at 8, which leaves "/d/house" and gives "/d/house.tavx". With
    // several dots only the last part goes: "house.v2.tav" gives "house.v2.tavx".
    return databasePath.substr(0, dot) + kSidecarExtension;
}

// Starts as {} because a default json is null, which Text would write as "null" and Parse would
// then refuse.
Sidecar::Sidecar() : json_(std::make_unique<json>(json::object())) {}
// Defined here because the header only forward-declares json, and unique_ptr needs the complete
// type to delete it.
Sidecar::~Sidecar() = default;
// Copies the object itself, so two Sidecars share nothing. Declaring the copy operations also
// suppresses the implicit moves, so json_ is not left null by an assignment from a temporary.
Sidecar::Sidecar(const Sidecar& other) : json_(std::make_unique<json>(*other.json_)) {}
Sidecar& Sidecar::operator=(const Sidecar& other) {
    if (this != &other) *json_ = *other.json_;
    return *this;
}

SidecarFields Sidecar::Fields() const {
    namespace k = sidecar_key;
    const json& j = *json_;
    SidecarFields f;
    f.owner = StringOr(j, k::kOwner, "");
    f.address = StringOr(j, k::kAddress, "");
    f.currency = StringOr(j, k::kCurrency, "");
    f.warrantyReminder = BoolOr(j, k::kWarrantyReminder, true);
    if (const auto it = j.find(k::kPolicies); it != j.end() && it->is_array()) {
        for (const json& p : *it) {
            // A skipped entry takes no position in f.policies; FieldsSet filters the same way so
            // that the positions match.
            if (!p.is_object()) continue;
            InsurancePolicy policy;
            policy.number = StringOr(p, kPolicyNumber, "");
            policy.insurer = StringOr(p, kPolicyInsurer, "");
            // Whole numbers count too: 50000 is read as 50000.0. A limit of another type stays
            // unset, while the policy itself is kept.
            if (const auto l = p.find(kPolicyLimit); l != p.end() && l->is_number())
                policy.contentsLimit = l->get<double>();
            f.policies.push_back(policy);
        }
    }
    // Without a report object the choices keep their member defaults, all true.
    if (const auto it = j.find(k::kReport); it != j.end() && it->is_object()) {
        f.report.proofSummary = BoolOr(*it, kReportProof, true);
        f.report.photos = BoolOr(*it, kReportPhotos, true);
        f.report.receipts = BoolOr(*it, kReportReceipts, true);
        f.report.signaturePage = BoolOr(*it, kReportSignature, true);
    }
    return f;
}

void Sidecar::FieldsSet(const SidecarFields& f) {
    namespace k = sidecar_key;
    json& j = *json_;
    j[k::kOwner] = f.owner;
    j[k::kAddress] = f.address;
    j[k::kCurrency] = f.currency;
    j[k::kWarrantyReminder] = f.warrantyReminder;
    // Each policy keeps the keys of others that its entry held, by position; the entries
    // that are not policies (which Fields skips) go.
    std::vector<json> old;
    // The old entries are copied before the array is replaced below. From [A, 5, B] this keeps A
    // and B, so the second policy merges into B, just as Fields numbered it.
    if (const auto it = j.find(k::kPolicies); it != j.end() && it->is_array())
        for (const json& p : *it)
            if (p.is_object()) old.push_back(p);
    json policies = json::array();
    for (size_t i = 0; i < f.policies.size(); ++i) {
        json p = i < old.size() ? old[i] : json::object();
        p[kPolicyNumber] = f.policies[i].number;
        p[kPolicyInsurer] = f.policies[i].insurer;
        // p may be a copy of an old entry, so an unset limit has to be erased or the former one
        // would come back.
        if (f.policies[i].contentsLimit)
            p[kPolicyLimit] = *f.policies[i].contentsLimit;
        else
            p.erase(kPolicyLimit);
        policies.push_back(std::move(p));
    }
    j[k::kPolicies] = std::move(policies);
    // Edited in place rather than built anew, which keeps the other keys inside the report.
    json& report = ObjectAt(j, k::kReport);
    report[kReportProof] = f.report.proofSummary;
    report[kReportPhotos] = f.report.photos;
    report[kReportReceipts] = f.report.receipts;
    report[kReportSignature] = f.report.signaturePage;
}

std::optional<json> Sidecar::Value(const std::string& key) const {
    const auto it = json_->find(key);
    if (it == json_->end()) return std::nullopt;
    return *it;
}

void Sidecar::ValueSet(const std::string& key, const json& value) {
    (*json_)[key] = value;
}

void Sidecar::ValueErase(const std::string& key) {
    // Erasing a key that is not there does nothing.
    json_->erase(key);
}

std::optional<std::string> Sidecar::String(const std::string& key) const {
    const auto it = json_->find(key);
    if (it == json_->end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

void Sidecar::StringSet(const std::string& key, const std::string& value) {
    (*json_)[key] = value;
}

std::optional<bool> Sidecar::Bool(const std::string& key) const {
    const auto it = json_->find(key);
    if (it == json_->end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

void Sidecar::BoolSet(const std::string& key, bool value) {
    (*json_)[key] = value;
}

bool Sidecar::Empty() const {
    return json_->empty();
}

std::string Sidecar::Text() const {
    // Text that is not UTF-8 (which no dialog gives) is written with U+FFFD in its place
    // rather than failing the write.
    return json_->dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

const json& Sidecar::Json() const {
    return *json_;
}

bool Sidecar::Parse(const std::string& text, std::string* error) {
    // Parsed into a local first, so a failure leaves the held object as it was. The false turns
    // exceptions off: bad text gives a discarded value instead.
    json parsed = json::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        // Parse again with exceptions for the parser's own words about where it failed.
        if (error) {
            try {
                const json again = json::parse(text);
                (void)again;
                *error = "it is not valid JSON";
            } catch (const json::exception& e) {
                // Without the library's "[json.exception.parse_error.101] " tag.
                std::string what = e.what();
                // Cuts up to and including the first "] ", so the message starts with the words
                // "parse error".
                if (const size_t tag = what.find("] "); what[0] == '[' && tag != std::string::npos)
                    what.erase(0, tag + 2);
                *error = what;
            }
        }
        return false;
    }
    // Valid JSON such as [] or 42 is refused too, because the other methods look values up by key
    // in an object.
    if (!parsed.is_object()) {
        if (error) *error = "it does not hold a JSON object";
        return false;
    }
    *json_ = std::move(parsed);
    return true;
}

SidecarLoadResult SidecarLoad(const std::string& path, Sidecar& out) {
    // Emptied before anything can fail. Parse changes nothing on failure, so a missing or damaged
    // file leaves `out` empty.
    out = Sidecar();
    SidecarLoadResult result;
    if (path.empty()) return result;
    // O_NONBLOCK lets the open of a FIFO return without a writer, and O_NOCTTY keeps a terminal
    // from becoming the controlling one. The type is checked afterwards on the open descriptor, so
    // the file checked is the file read.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // No file is the normal case and keeps the default state, Missing. Another error, such as
        // a denied permission, counts as Damaged.
        if (errno == ENOENT) return result;
        result.state = SidecarLoadState::Damaged;
        result.reason = std::string("it cannot be opened (") + strerror(errno) + ")";
        return result;
    }
    struct stat st {};
    std::string text;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        result.reason = "it is not a regular file";
    } else if (static_cast<size_t>(st.st_size) > kSidecarMaxBytes) {
        result.reason = "it is larger than " + std::to_string(kSidecarMaxBytes >> 20) + " MB";
    } else {
        char buffer[65536];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            // A signal interrupted the read before any data came; it is simply tried again.
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result.reason = std::string("it cannot be read (") + strerror(errno) + ")";
                break;
            }
            if (n == 0) break;
            text.append(buffer, static_cast<size_t>(n));
            // The file can grow after fstat, so the limit is checked again on what was really
            // read.
            if (text.size() > kSidecarMaxBytes) {
                result.reason =
                    "it is larger than " + std::to_string(kSidecarMaxBytes >> 20) + " MB";
                break;
            }
        }
    }
    close(fd);
    // Parsed only when the reading gave no reason, so a partial text is not taken for the file. A
    // file of zero bytes fails here and is Damaged, not Missing.
    if (result.reason.empty() && !out.Parse(text, &result.reason)) {
        if (result.reason.empty()) result.reason = "it is not valid JSON";
    }
    result.state = result.reason.empty() ? SidecarLoadState::Ok : SidecarLoadState::Damaged;
    return result;
}

SaveResult SidecarSave(const std::string& path, const Sidecar& sidecar) {
    // An untitled database has no sidecar path; this reports a failure without touching the disk.
    if (path.empty()) return SaveResult::OpenFailed;
    return FileReplace(path, sidecar.Text());
}

std::string SidecarDamagedText(const std::string& path, const std::string& reason) {
    // The reason follows a colon in mid-sentence, so it should be a clause without a full stop.
    return "The report setup file " + path + " cannot be read: " + reason +
           ". It is left as it is; the owner, policies and report choices start empty.";
}

std::string SidecarReplaceDamagedQuestion(const std::string& path) {
    return "The report setup file " + path +
           " could not be read when the database was opened. Replace it with the report "
           "setup shown here?\n\nYes replaces it; No leaves it as it is.";
}

std::string SidecarWriteFailedText(const std::string& path) {
    return "The report setup file " + path + " could not be written.";
}
