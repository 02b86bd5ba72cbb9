/*
 * Checks the JSON sidecar kept beside a database: how its path is derived, what survives a load
 * and save, how single keys behave and what an unreadable file yields. A Sidecar holds one JSON
 * object, which SidecarLoad fills from a path and SidecarSave writes back. Fields and FieldsSet
 * translate between that object and the typed SidecarFields, while String, Bool and Value reach
 * single keys by name. Tests that touch the disk work in a TempDir, so the fixture itself is only
 * read.
 */
#include "settings/Sidecar.h"

#include "support/TestFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

namespace {

std::string Fixture(const std::string& name) {
    return ReadFile(std::string(TAVIMO_TEST_DATA) + "/sidecar/" + name);
}

} // namespace

TEST(SidecarTest, TheSidecarIsTheDatabaseNameWithItsExtensionReplaced) {
    // Only a final ".tav", in either case, gives way to ".tavx"; other names get it appended, so
    // "house.2026.tav" keeps ".2026" and "odd.tavx" becomes "odd.tavx.tavx". An empty name stays
    // empty.
    const struct {
        const char* database;
        const char* sidecar;
    } cases[] = {
        {"/home/ann/house.tav", "/home/ann/house.tavx"},
        {"house.tav", "house.tavx"},
        {"/home/ann.lee/inv/house", "/home/ann.lee/inv/house.tavx"},
        {"/home/ann/my house.2026.tav", "/home/ann/my house.2026.tavx"},
        {"/home/ann/HOUSE.TAV", "/home/ann/HOUSE.tavx"},
        {"/home/ann/.inventory", "/home/ann/.inventory.tavx"},
        {"/home/ann/.house.tav", "/home/ann/.house.tavx"},
        {"/home/ann/odd.tavx", "/home/ann/odd.tavx.tavx"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SidecarPathFor(c.database), c.sidecar) << c.database;
}

TEST(SidecarTest, ARewriteKeepsEveryKeyItDoesNotKnow) {
    TempDir tmp("tavimo-sidecar");
    const std::string path = tmp.path() + "/house.tavx";
    WriteFile(path, Fixture("house.tavx"));
    Sidecar s;
    ASSERT_EQ(SidecarLoad(path, s).state, SidecarLoadState::Ok);

    SidecarFields f = s.Fields();
    // The literal is split because a hex escape takes every hex digit after it: unsplit, the final
    // "e" would join \xa9.
    EXPECT_EQ(f.owner, "Ann L\xc3\xa9"
                       "e");
    EXPECT_EQ(f.address, "12 Elm Road\nSpringfield");
    EXPECT_EQ(f.currency, "EUR");
    EXPECT_FALSE(f.warrantyReminder);
    ASSERT_EQ(f.policies.size(), 2u);
    EXPECT_EQ(f.policies[0], (InsurancePolicy{"HP-1", "Acme Mutual", 50000.5}));
    EXPECT_EQ(f.policies[1], (InsurancePolicy{"HP-2", "Other Co", std::nullopt}));
    EXPECT_FALSE(f.report.photos);
    EXPECT_TRUE(f.report.receipts); // missing: the default
    EXPECT_EQ(s.String("lastBackup"), "2026-12-01");

    f.owner = "Bo";
    // The first policy stays in place with a new limit, so the later check of its "note" covers
    // unknown keys inside an edited entry.
    f.policies[0].contentsLimit = 60000;
    f.policies.push_back({"HP-3", "New", 10});
    // f is a copy, so its edits reach the sidecar only here, which must come before the save.
    s.FieldsSet(f);
    s.StringSet("lastBackup", "2027-01-04");
    ASSERT_EQ(SidecarSave(path, s), SaveResult::Ok);

    // A fresh object proves that the values come from the file, not from memory.
    Sidecar back;
    ASSERT_EQ(SidecarLoad(path, back).state, SidecarLoadState::Ok);
    EXPECT_EQ(back.Fields(), f);
    const nlohmann::json& j = back.Json();
    EXPECT_EQ(j.at("backupTool"), nlohmann::json::parse(R"({"keep": 3, "nested": [1, 2]})"));
    EXPECT_EQ(j.at("policies").at(0).at("note"), "renews in May");
    EXPECT_EQ(j.at("report").at("zoom"), 2);
    EXPECT_EQ(j.at("lastBackup"), "2027-01-04");
    // UTF-8 as it is, not escaped, and a line feed at the end.
    const std::string text = ReadFile(path);
    EXPECT_NE(text.find("\"Bo\""), std::string::npos);
    EXPECT_NE(text.find("Springfield"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
}

TEST(SidecarTest, GenericKeysAndAnEmptySidecar) {
    Sidecar s;
    EXPECT_TRUE(s.Empty());
    EXPECT_EQ(s.Fields(), SidecarFields{});
    // An absent key gives nullopt, which keeps it apart from a stored false.
    EXPECT_EQ(s.Bool("backupReminder"), std::nullopt);
    s.BoolSet("backupReminder", false);
    EXPECT_EQ(s.Bool("backupReminder"), false);
    EXPECT_EQ(s.String("backupReminder"), std::nullopt); // of another type
    s.ValueSet("backups", nlohmann::json::array({"a.zip"}));
    EXPECT_EQ(s.Value("backups")->at(0), "a.zip");
    s.ValueErase("backups");
    EXPECT_EQ(s.Value("backups"), std::nullopt);
    EXPECT_FALSE(s.Empty());
    // Known keys of the wrong type read as their defaults.
    ASSERT_TRUE(s.Parse(R"({"owner": 5, "policies": {"a": 1}, "warrantyReminder": "no"})"));
    // Parse accepts the object despite the wrong types; the fallback happens key by key when
    // Fields reads it.
    EXPECT_EQ(s.Fields(), SidecarFields{});
}

TEST(SidecarTest, ADamagedSidecarIsReportedAndLeftAsItIs) {
    TempDir tmp("tavimo-sidecar");
    const std::string path = tmp.path() + "/house.tavx";
    const struct {
        const char* text;
        const char* reason; // a piece of the reason
    } cases[] = {
        {"{\"owner\": \"Ann\",", "parse error"},
        {"[1, 2]", "does not hold a JSON object"},
        {"\"owner\"", "does not hold a JSON object"},
        {"{\"owner\": \"\xff\"}", "parse error"},
        {"", "parse error"},
    };
    for (const auto& c : cases) {
        WriteFile(path, c.text);
        Sidecar s;
        // An earlier value that a failed load must clear, as the Empty check below shows.
        s.StringSet("stale", "x");
        const SidecarLoadResult r = SidecarLoad(path, s);
        EXPECT_EQ(r.state, SidecarLoadState::Damaged) << c.text;
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << c.text << ": " << r.reason;
        // The JSON library starts its exception messages with this tag, which must not reach the
        // reason.
        EXPECT_EQ(r.reason.find("json.exception"), std::string::npos) << r.reason;
        EXPECT_TRUE(s.Empty()) << c.text;
        EXPECT_EQ(ReadFile(path), c.text);
    }
    // Valid JSON of kSidecarMaxBytes plus 11 bytes, so size alone refuses it.
    WriteFile(path, "{\"pad\": \"" + std::string(kSidecarMaxBytes, 'x') + "\"}");
    Sidecar s;
    EXPECT_EQ(SidecarLoad(path, s).reason, "it is larger than 4 MB");

    // Not a regular file: a folder and a FIFO, which is never waited on.
    const std::string fifo = tmp.path() + "/fifo.tavx";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(SidecarLoad(fifo, s).reason, "it is not a regular file");
    EXPECT_EQ(SidecarLoad(tmp.path(), s).reason, "it is not a regular file");
    // With no reader on the FIFO, a plain blocking open for writing would hang here.
    EXPECT_EQ(SidecarSave(fifo, s), SaveResult::NotRegular);

    // A missing file has its own state, distinct from Damaged.
    EXPECT_EQ(SidecarLoad(tmp.path() + "/none.tavx", s).state, SidecarLoadState::Missing);
    EXPECT_EQ(SidecarDamagedText(path, "it is not valid JSON"),
              "The report setup file " + path +
                  " cannot be read: it is not valid JSON. It is left as it is; the owner, "
                  "policies and report choices start empty.");
}
