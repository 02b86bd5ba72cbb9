// The sidecar: a small UTF-8 JSON file beside a database ("house.tav" has "house.tavx") for
// what the database and its settings file have no place for: the owner and address, the
// currency, the insurance policies, the insurance report's choices, reminders, and any key
// other parts of the program keep there. Keys this program does not know are kept as they
// were when the file is written again. A database without a sidecar works as before: nothing
// is written until something is set.
#pragma once

#include "db/FileReplace.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The extension of a sidecar file.
constexpr const char* kSidecarExtension = ".tavx";
// The largest sidecar read; a bigger file counts as damaged.
constexpr size_t kSidecarMaxBytes = 4 << 20;

// The sidecar of the database at `databasePath`: the file name's extension (after its last
// ".", a hidden file's leading dot not counting) replaced by ".tavx"; a file name without
// one gets ".tavx" added ("house" has "house.tavx"), and so does a database whose own
// extension is ".tavx" ("a.tavx" has "a.tavx.tavx"), so a sidecar is never its database.
// Empty for an untitled database (empty path).
std::string SidecarPathFor(const std::string& databasePath);

struct InsurancePolicy {
    std::string number;  // as the records' Ins Policy # holds it, in UTF-8
    std::string insurer; // the insurance company
    // The cover limit for contents, in the sidecar's currency; none when not set.
    std::optional<double> contentsLimit;
    bool operator==(const InsurancePolicy&) const = default;
};

// What the insurance report shows beyond its items.
struct ReportChoices {
    bool proofSummary = true;  // the page of items lacking proof
    bool photos = true;        // each item's photos
    bool receipts = true;      // each item's receipts, their first pages drawn small
    bool signaturePage = true; // the last page, for the owner's signature
    bool operator==(const ReportChoices&) const = default;
};

// The keys this program reads and writes itself, typed.
struct SidecarFields {
    std::string owner;
    std::string address; // lines separated by "\n"
    std::string currency;
    std::vector<InsurancePolicy> policies;
    ReportChoices report;
    bool warrantyReminder = true; // the note at open about warranties ending soon
    bool operator==(const SidecarFields&) const = default;
};

// The JSON keys of SidecarFields.
namespace sidecar_key {
constexpr const char* kOwner = "owner";
constexpr const char* kAddress = "address";
constexpr const char* kCurrency = "currency";
constexpr const char* kPolicies = "policies";
constexpr const char* kReport = "report";
constexpr const char* kWarrantyReminder = "warrantyReminder";
} // namespace sidecar_key

// The contents of one sidecar: a JSON object, kept whole so that keys of others survive.
class Sidecar {
  public:
    Sidecar();
    ~Sidecar();
    Sidecar(const Sidecar& other);
    Sidecar& operator=(const Sidecar& other);

    // The known keys, with defaults for those missing or of the wrong type.
    SidecarFields Fields() const;
    // Sets the known keys; every other key (and every other key inside a policy or the
    // report's choices) stays as it was. A field at its default is still written.
    void FieldsSet(const SidecarFields& fields);

    // Any top-level key, for the parts of the program that keep something here ("lastBackup").
    std::optional<nlohmann::json> Value(const std::string& key) const;
    void ValueSet(const std::string& key, const nlohmann::json& value);
    void ValueErase(const std::string& key);
    // The common kinds: nothing when the key is missing or of another type.
    std::optional<std::string> String(const std::string& key) const;
    void StringSet(const std::string& key, const std::string& value);
    std::optional<bool> Bool(const std::string& key) const;
    void BoolSet(const std::string& key, bool value);

    // True when it holds no key at all.
    bool Empty() const;
    // The file's text: indented JSON, UTF-8, ending in a line feed.
    std::string Text() const;
    // The whole object (for tests and the rare caller that needs all of it).
    const nlohmann::json& Json() const;

    // Reads `text`; false (and nothing changed) when it is not a JSON object, with the
    // parser's reason in `error`.
    bool Parse(const std::string& text, std::string* error = nullptr);

  private:
    std::unique_ptr<nlohmann::json> json_;
};

enum class SidecarLoadState {
    Missing, // no file: an empty sidecar
    Ok,      // read
    Damaged, // there but not a JSON object, too big, or not readable: left untouched
};

struct SidecarLoadResult {
    SidecarLoadState state = SidecarLoadState::Missing;
    std::string reason; // why a damaged one could not be read
};

// Reads the sidecar at `path` into `out` (emptied first). Never waits on a FIFO or device.
SidecarLoadResult SidecarLoad(const std::string& path, Sidecar& out);
// Writes `sidecar` to `path`, replaced atomically as a database is.
SaveResult SidecarSave(const std::string& path, const Sidecar& sidecar);

// The warning for a damaged sidecar, naming it.
std::string SidecarDamagedText(const std::string& path, const std::string& reason);
// The question before a damaged sidecar is replaced.
std::string SidecarReplaceDamagedQuestion(const std::string& path);
// The warning for a sidecar that could not be written.
std::string SidecarWriteFailedText(const std::string& path);
