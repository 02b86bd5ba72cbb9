/*
 * Writes a backup as a zip archive with a manifest of sizes and SHA-256 sums, and opens, checks
 * and reads such archives. Writing adds a callback source for each planned file and the manifest
 * last; zip_close then pulls their data in that order, while they share the WriteState in
 * BackupWrite. The archive is built under a temporary name, read back through BackupOpen and
 * BackupVerify, and renamed over the target once that passes. Opening from a file or from memory
 * ends in OpenChecked, which can refuse an archive before unpacking more than its manifest.
 */
#include "exchange/BackupArchive.h"

#include "db/FileReplace.h"
#include "exchange/Sha256.h"

#include <zip.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kChunk = 1 << 20;
// BackupEntryRead returns this text when its sink stops it, and BackupWrite compares against it to
// tell a cancel from a problem. No problem text may equal it.
constexpr std::string_view kCancelled = "cancelled";

// What the sources of one archive share while libzip reads them, in entry order.
struct WriteState {
    const BackupPlan* plan = nullptr;
    BackupManifest manifest;
    const BackupProgress* progress = nullptr;
    // Bytes read so far out of `total`, which counts each source byte twice: once for writing and
    // once for the check.
    uint64_t done = 0;
    uint64_t total = 0;
    bool cancelled = false;
    std::string failure;                             // why a source failed
    std::vector<std::optional<BackupEntry>> entries; // by source, once read whole
    std::string manifestText;
};

// One file of the plan, read with its SHA-256 taken on the way; its manifest entry is
// written when the whole file has been read.
struct FileSource {
    // Not owned: it points at a local of BackupWrite, so libzip must have let go of the sources
    // before that function returns.
    WriteState* state = nullptr;
    size_t index = 0; // in plan->sources
    int fd = -1;
    // This size goes to libzip and into the manifest, and reading stops at it, so bytes appended
    // to the file later are left out.
    uint64_t size = 0; // as stat found it
    time_t mtime = 0;
    uint64_t read = 0;
    Sha256 hash;
    zip_error_t error{};
};

// The manifest, made once every file before it has been read.
struct ManifestSource {
    WriteState* state = nullptr;
    size_t at = 0;
    zip_error_t error{};
};

// A callback reports failure by returning -1; libzip then fetches the stored error with
// ZIP_SOURCE_ERROR.
zip_int64_t Fail(zip_error_t& error, int code, int sys = 0) {
    zip_error_set(&error, code, sys);
    return -1;
}

// Answers with the number of bytes filled in. `valid` tells libzip which fields count, here the
// size and the time.
zip_int64_t StatReply(void* data, zip_uint64_t length, uint64_t size, time_t mtime) {
    if (length < sizeof(zip_stat_t)) return -1;
    auto* st = static_cast<zip_stat_t*>(data);
    zip_stat_init(st);
    st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
    st->size = size;
    st->mtime = mtime;
    return sizeof(zip_stat_t);
}

// libzip drives this: open, reads until one returns 0, close. Once the source has been created
// libzip owns `user`, and ZIP_SOURCE_FREE is where it is deleted.
zip_int64_t FileCallback(void* user, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
    auto* f = static_cast<FileSource*>(user);
    WriteState& state = *f->state;
    const BackupSource& source = state.plan->sources[f->index];
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        // O_NONBLOCK keeps the open from hanging if the path has become a FIFO since the stat, and
        // O_NOCTTY keeps a terminal from becoming the controlling one.
        f->fd = open(source.path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (f->fd < 0) {
            // This text names the file, so BackupWrite prefers it to libzip's own when zip_close
            // fails.
            state.failure = source.path + " could not be read";
            return Fail(f->error, ZIP_ER_OPEN, errno);
        }
        f->read = 0;
        f->hash.Hex();
        return 0;
    case ZIP_SOURCE_READ: {
        // Asked before each chunk. The flag is what lets BackupWrite report a cancel, since
        // zip_close itself just fails.
        if (state.progress && *state.progress && !(*state.progress)(state.done, state.total)) {
            state.cancelled = true;
            return Fail(f->error, ZIP_ER_CANCELLED);
        }
        const uint64_t left = f->size - f->read;
        const size_t want = static_cast<size_t>(std::min<uint64_t>(length, left));
        // The full size has been read, so the manifest entry can be made; 0 tells libzip the data
        // has ended. An empty file comes here on its first read. A further read at the end leaves
        // the entry as it is.
        if (want == 0) {
            if (!state.entries[f->index])
                state.entries[f->index] = BackupEntry{source.name, f->size, f->hash.Hex()};
            return 0;
        }
        const ssize_t n = ::read(f->fd, data, want);
        if (n <= 0) {
            // Shorter than it was a moment ago: the copy would not be the file.
            state.failure =
                source.path + (n < 0 ? " could not be read" : " changed while it was read");
            return Fail(f->error, ZIP_ER_READ, n < 0 ? errno : 0);
        }
        f->hash.Add(data, static_cast<size_t>(n));
        f->read += static_cast<uint64_t>(n);
        state.done += static_cast<uint64_t>(n);
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        if (f->fd >= 0) close(f->fd);
        f->fd = -1;
        return 0;
    case ZIP_SOURCE_STAT:
        return StatReply(data, length, f->size, f->mtime);
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&f->error, data, length);
    case ZIP_SOURCE_FREE:
        // Covers a source that is freed while its file is still open.
        if (f->fd >= 0) close(f->fd);
        delete f;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Seeking is not offered, so libzip has to take the file front to back, the order in which
        // the hash needs the bytes. The -1 ends the list.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              -1);
    default:
        return Fail(f->error, ZIP_ER_OPNOTSUPP);
    }
}

// libzip asks for the manifest's size before it reads it, and after it has read every
// entry before it: the text is made at that moment.
bool ManifestMake(WriteState& state) {
    // Made once and kept, so the size told in the stat reply and the bytes read later come from
    // the same text.
    if (!state.manifestText.empty()) return true;
    state.manifest.entries.clear();
    for (const std::optional<BackupEntry>& e : state.entries) {
        // A source not yet read whole has no entry; a manifest without it would be incomplete, so
        // the caller fails instead.
        if (!e) return false;
        state.manifest.entries.push_back(*e);
    }
    state.manifestText = ManifestFormat(state.manifest);
    return true;
}

zip_int64_t ManifestCallback(void* user, void* data, zip_uint64_t length, zip_source_cmd_t cmd) {
    auto* m = static_cast<ManifestSource*>(user);
    WriteState& state = *m->state;
    switch (cmd) {
    case ZIP_SOURCE_OPEN:
        m->at = 0;
        return ManifestMake(state) ? 0 : Fail(m->error, ZIP_ER_INTERNAL);
    case ZIP_SOURCE_READ: {
        // At the end of the text `n` becomes 0, which libzip takes as the end of the data.
        const size_t n = std::min<size_t>(length, state.manifestText.size() - m->at);
        memcpy(data, state.manifestText.data() + m->at, n);
        m->at += n;
        return static_cast<zip_int64_t>(n);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT:
        if (!ManifestMake(state)) return Fail(m->error, ZIP_ER_INTERNAL);
        return StatReply(data, length, state.manifestText.size(), time(nullptr));
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&m->error, data, length);
    case ZIP_SOURCE_FREE:
        delete m;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              -1);
    default:
        return Fail(m->error, ZIP_ER_OPNOTSUPP);
    }
}

std::string ZipErrorText(zip_error_t* error) {
    const char* text = zip_error_strerror(error);
    return text ? text : "unknown error";
}

// Where the archive really goes: through a symbolic link, to the file it names.
bool FinalPath(const std::string& path, std::string& out) {
    struct stat st {};
    // Renaming onto a link would replace the link and leave the file it names as it was. A link
    // that leads nowhere makes realpath fail, and the backup is refused.
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char* real = realpath(path.c_str(), nullptr);
        if (!real) return false;
        out = real;
        free(real);
        return true;
    }
    out = path;
    return true;
}

// "a.zip" gives ".", "/a.zip" gives "/" and "/b/a.zip" gives "/b", so the result can always be
// opened as a folder name.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string LeafOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// fsync works on the file and not on the descriptor that wrote it, so a fresh one flushes what
// libzip has written.
bool FileSync(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = fsync(fd) == 0;
    close(fd);
    return ok;
}

// Makes the rename itself last through a crash. A failure is not reported, because the new archive
// is already in place.
void FolderSync(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

mode_t CreationMode() {
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives
    // 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

// The target stays untouched until the rename near the end. From the creation of the temporary
// file on, every failing return goes through `drop`, which removes it.
BackupWriteResult BackupWrite(const BackupPlan& plan, const std::string& path,
                              const std::string& created, const BackupProgress& progress) {
    BackupWriteResult result;
    const SaveResult replaceable = FileReplaceable(path);
    if (replaceable != SaveResult::Ok) {
        result.status = replaceable == SaveResult::NotRegular ? BackupWriteStatus::NotRegular
                                                              : BackupWriteStatus::OpenFailed;
        return result;
    }
    std::string final;
    if (!FinalPath(path, final)) {
        result.status = BackupWriteStatus::OpenFailed;
        return result;
    }
    // The archive must not take the place of a file it holds: the database, say.
    if (char* real = realpath(final.c_str(), nullptr)) {
        // Both sides are resolved, so a link or another spelling of the same path is still caught.
        // A target that does not exist yet cannot be a source, and the check is skipped.
        const std::string target = real;
        free(real);
        for (const BackupSource& source : plan.sources) {
            char* s = realpath(source.path.c_str(), nullptr);
            const bool same = s && target == s;
            free(s);
            if (same) {
                result.detail = "that is " + source.path + ", one of the files the backup holds";
                return result;
            }
        }
    }
    WriteState state;
    state.plan = &plan;
    state.manifest = plan.manifest;
    state.manifest.created = created;
    state.progress = &progress;
    // One empty slot per source, filled by index from FileCallback; a slot still empty stops the
    // manifest.
    state.entries.resize(plan.sources.size());

    // Each file's size as it is now; one that went since the plan was made fails the backup.
    std::vector<struct stat> stats(plan.sources.size());
    for (size_t i = 0; i < plan.sources.size(); ++i) {
        if (stat(plan.sources[i].path.c_str(), &stats[i]) != 0 || !S_ISREG(stats[i].st_mode)) {
            result.detail = plan.sources[i].path + " could not be read";
            return result;
        }
        state.total += static_cast<uint64_t>(stats[i].st_size);
    }
    // Writing and the check afterwards read every byte once each.
    const uint64_t written = state.total;
    state.total *= 2;

    // In the target's own folder, so that the rename stays within one file system and replaces the
    // target in one step. mkostemp writes the real name over the X's in this string.
    std::string temp =
        FolderOf(final) + "/." + LeafOf(final) + ".tavimo-" + std::to_string(getpid()) + "-XXXXXX";
    const int tfd = mkostemp(temp.data(), O_CLOEXEC);
    if (tfd < 0) {
        result.status = BackupWriteStatus::OpenFailed;
        return result;
    }
    // The empty file just reserves the name; libzip opens it again by path.
    close(tfd);
    auto drop = [&temp](BackupWriteResult r) {
        unlink(temp.c_str());
        return r;
    };

    int error = 0;
    zip_t* za = zip_open(temp.c_str(), ZIP_TRUNCATE, &error);
    if (!za) {
        result.status = BackupWriteStatus::OpenFailed;
        return drop(result);
    }
    bool added = true;
    for (size_t i = 0; i < plan.sources.size() && added; ++i) {
        // Ownership moves in steps: `f` is ours until zip_source_function succeeds, then the
        // source owns it, and after zip_file_add the archive owns the source. Each failure below
        // frees just the outermost holder, as more would free twice.
        auto* f = new FileSource;
        f->state = &state;
        f->index = i;
        f->size = static_cast<uint64_t>(stats[i].st_size);
        f->mtime = stats[i].st_mtime;
        zip_error_init(&f->error);
        zip_source_t* src = zip_source_function(za, FileCallback, f);
        if (!src) {
            delete f;
            added = false;
            break;
        }
        const zip_int64_t at =
            zip_file_add(za, plan.sources[i].name.c_str(), src, ZIP_FL_ENC_UTF_8);
        if (at < 0) {
            zip_source_free(src);
            added = false;
            break;
        }
        const auto idx = static_cast<zip_uint64_t>(at);
        // Photos and receipts are compressed already; the texts compress well and fast.
        if (plan.sources[i].store)
            zip_set_file_compression(za, idx, ZIP_CM_STORE, 0);
        else
            zip_set_file_compression(za, idx, ZIP_CM_DEFLATE, 1);
        // The Unix mode sits in the upper 16 bits. OpenChecked reads the file type back from
        // there. Each entry gets 0644, whatever mode its source has.
        zip_file_set_external_attributes(za, idx, 0, ZIP_OPSYS_UNIX, (S_IFREG | 0644u) << 16);
        zip_file_set_mtime(za, idx, stats[i].st_mtime, 0);
    }
    // The manifest has to be the last entry: its text needs the sizes and hashes found while the
    // files before it are read.
    if (added) {
        auto* m = new ManifestSource;
        m->state = &state;
        zip_error_init(&m->error);
        zip_source_t* src = zip_source_function(za, ManifestCallback, m);
        const zip_int64_t at = src ? zip_file_add(za, kManifestName, src, ZIP_FL_ENC_UTF_8) : -1;
        if (at < 0) {
            if (src)
                zip_source_free(src);
            else
                delete m;
            added = false;
        } else {
            zip_set_file_compression(za, static_cast<zip_uint64_t>(at), ZIP_CM_DEFLATE, 1);
            zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(at), 0, ZIP_OPSYS_UNIX,
                                             (S_IFREG | 0644u) << 16);
        }
    }
    if (!added) {
        // The text is taken before zip_discard, which frees the error along with the archive.
        result.detail = ZipErrorText(zip_get_error(za));
        zip_discard(za);
        return drop(result);
    }
    // The sources are read in here. On failure `za` remains ours and must be discarded, which also
    // frees the sources while `state` still exists.
    if (zip_close(za) != 0) {
        if (state.cancelled) {
            result.status = BackupWriteStatus::Cancelled;
        } else {
            result.detail = state.failure.empty() ? ZipErrorText(zip_get_error(za)) : state.failure;
        }
        zip_discard(za);
        return drop(result);
    }

    // Read back: the archive must hold what the manifest says before it is called a backup.
    BackupOpenResult check = BackupOpen(temp);
    // The check continues the same progress count from `written`, so a caller sees one run from
    // start to end and can cancel here too.
    std::string problem =
        check.archive ? BackupVerify(*check.archive, check.manifest, progress, written, state.total)
                      : check.reason;
    // Closes the temporary file before it is renamed or removed.
    check.archive.reset();
    if (problem == kCancelled) {
        result.status = BackupWriteStatus::Cancelled;
        return drop(result);
    }
    if (!problem.empty()) {
        result.status = BackupWriteStatus::CheckFailed;
        result.detail = problem;
        return drop(result);
    }
    struct stat old {};
    // A replaced archive passes its permissions on. A new one gets what the umask allows, since
    // mkostemp creates files open to their owner alone (0600).
    const mode_t mode = stat(final.c_str(), &old) == 0 ? (old.st_mode & 07777) : CreationMode();
    // The contents are flushed before the rename, so that after a crash the name does not stand
    // for a half-written archive.
    if (chmod(temp.c_str(), mode) != 0 || !FileSync(temp) ||
        rename(temp.c_str(), final.c_str()) != 0) {
        result.detail = strerror(errno);
        return drop(result);
    }
    FolderSync(FolderOf(final));
    result.status = BackupWriteStatus::Ok;
    // ManifestMake has filled in the entries by now. `bytes` is the size of the sources,
    // `archiveSize` that of the zip file.
    result.manifest = std::move(state.manifest);
    result.bytes = written;
    result.archiveSize = check.archiveSize;
    return result;
}

// ---- Reading ----

struct BackupArchive {
    zip_t* za = nullptr;
    // Runs parallel to the manifest's entries: index[i] belongs to entries[i]. BackupEntryRead
    // relies on being given the manifest that came with this archive.
    std::vector<zip_uint64_t> index; // the zip index of each manifest entry
};

void BackupArchiveClose::operator()(BackupArchive* a) const {
    // Discarding closes the archive without writing anything.
    if (a->za) zip_discard(a->za);
    delete a;
}

namespace {

// Why a zip file could not be opened: a file that begins as a zip file but has no end is cut
// short; anything else is no zip file or a damaged one.
std::string OpenFailureReason(const unsigned char* head, size_t size) {
    // These four bytes begin a zip file's first local header, while the table of contents stands
    // at the end. Having the one without being able to open the other points to a cut.
    if (size >= 4 && memcmp(head, "PK\3\4", 4) == 0)
        return "it is truncated: the archive ends before its table of contents";
    return "it is not a zip archive, or it is damaged";
}

std::string Quoted(const std::string& name) {
    return "\"" + name + "\"";
}

// Reads entry `idx` whole into `out`, at most `limit` bytes; false when it could not.
bool EntryReadAll(zip_t* za, zip_uint64_t idx, uint64_t limit, std::string& out) {
    zip_file_t* f = zip_fopen_index(za, idx, 0);
    if (!f) return false;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const zip_int64_t n = zip_fread(f, buffer, sizeof buffer);
        if (n < 0) {
            ok = false;
            break;
        }
        if (n == 0) break;
        // Counts bytes really unpacked, whatever size the archive states, and checks before
        // appending, so `out` stays within `limit`.
        if (out.size() + static_cast<uint64_t>(n) > limit) {
            ok = false;
            break;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
    zip_fclose(f);
    return ok;
}

BackupOpenResult OpenChecked(zip_t* za, uint64_t archiveSize) {
    BackupOpenResult r;
    // Takes over `za` at once, so every return below closes it. r.archive is set at the very end;
    // until then it is null and `reason` says why.
    BackupArchivePtr archive(new BackupArchive);
    archive->za = za;
    r.archiveSize = archiveSize;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    if (count < 0 || static_cast<uint64_t>(count) > kEntryCountBound) {
        r.reason = "it holds too many files";
        return r;
    }
    std::map<std::string, zip_uint64_t> byName;
    zip_int64_t manifestAt = -1;
    uint64_t total = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        // The raw name is the bytes as stored, without conversion, and is compared as such with
        // the names in the manifest.
        const char* raw = zip_get_name(za, i, ZIP_FL_ENC_RAW);
        if (!raw) {
            r.reason = "it is damaged";
            return r;
        }
        const std::string name = raw;
        zip_stat_t st;
        // An entry without a stated size is refused, because the bound on the total below could
        // not count it.
        if (zip_stat_index(za, i, ZIP_FL_ENC_RAW, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
            r.reason = "it is damaged";
            return r;
        }
        if (name == kManifestName) {
            if (manifestAt >= 0) {
                r.reason = "it holds two manifests";
                return r;
            }
            manifestAt = static_cast<zip_int64_t>(i);
        } else {
            switch (EntryNameCheck(name)) {
            case EntryNameProblem::Absolute:
                r.reason = "the name of " + Quoted(name) + " in it is an absolute path";
                return r;
            case EntryNameProblem::DotDot:
                r.reason =
                    "the name of " + Quoted(name) + " in it leads out of its folder (\"..\")";
                return r;
            case EntryNameProblem::Unusual:
                r.reason = "the name of " + Quoted(name) + " in it is not one that Tavimo/2 writes";
                return r;
            case EntryNameProblem::None:
                break;
            }
        }
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        // The upper half holds a Unix mode only when the entry says it was made on Unix. The mode
        // 0100644 masks to S_IFREG and passes; type 0 means none was given and passes too.
        if (zip_file_get_external_attributes(za, i, 0, &opsys, &attributes) == 0 &&
            opsys == ZIP_OPSYS_UNIX) {
            const mode_t type = (attributes >> 16) & S_IFMT;
            if (type == S_IFLNK) {
                r.reason = Quoted(name) + " in it is a symbolic link";
                return r;
            }
            if (type != 0 && type != S_IFREG) {
                r.reason = Quoted(name) + " in it is not a plain file";
                return r;
            }
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            r.reason = Quoted(name) + " in it is encrypted";
            return r;
        }
        if ((st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method != ZIP_CM_STORE &&
            st.comp_method != ZIP_CM_DEFLATE) {
            r.reason = Quoted(name) + " in it is compressed in a way Tavimo/2 does not read";
            return r;
        }
        // An unsigned sum that wraps comes out smaller than before: 10 plus UINT64_MAX gives 9.
        // The total then sticks at the maximum, and a later addition cannot bring it down.
        if (total + st.size < total)
            total = UINT64_MAX;
        else
            total += st.size;
        if (name != kManifestName) byName[name] = i;
    }
    // The division comes first so that the product cannot overflow. With a ratio of 100 and an
    // extra of 1000, say, an archive of 50 bytes could unpack to 6000.
    const uint64_t bound = archiveSize > (UINT64_MAX - kUnpackExtraBound) / kUnpackRatioBound
                               ? UINT64_MAX
                               : archiveSize * kUnpackRatioBound + kUnpackExtraBound;
    if (total > bound) {
        r.reason = "it would unpack to " + std::to_string(total) +
                   " bytes, far more than its own " + std::to_string(archiveSize) +
                   " bytes can hold (a zip bomb)";
        return r;
    }
    if (manifestAt < 0) {
        r.reason = "it holds no manifest: it is not a Tavimo/2 backup";
        return r;
    }
    std::string text;
    // The first data to be unpacked, after the entry count, names and total size have passed, and
    // with a limit of its own.
    if (!EntryReadAll(za, static_cast<zip_uint64_t>(manifestAt), kManifestMaxBytes, text)) {
        r.reason = "its manifest is damaged";
        return r;
    }
    ManifestParseResult parsed = ManifestParse(text);
    if (!parsed.ok) {
        r.reason = parsed.error;
        return r;
    }
    // Finds a file the manifest leaves out: with a and b in the archive and a in the manifest, b
    // is reported. If the manifest is the longer one, nothing is found here and the loop below
    // names the missing file.
    if (parsed.manifest.entries.size() != byName.size()) {
        for (const auto& [name, idx] : byName) {
            bool listed = false;
            for (const BackupEntry& e : parsed.manifest.entries) listed = listed || e.name == name;
            if (!listed) {
                r.reason = Quoted(name) + " in it is not in its manifest";
                return r;
            }
        }
    }
    uint64_t unpacked = 0;
    for (const BackupEntry& e : parsed.manifest.entries) {
        const auto at = byName.find(e.name);
        if (at == byName.end()) {
            r.reason = Quoted(e.name) + ", which its manifest lists, is not in it";
            return r;
        }
        zip_stat_t st;
        zip_stat_index(za, at->second, ZIP_FL_ENC_RAW, &st);
        // Compares the stated sizes without unpacking; BackupEntryRead later counts the real bytes
        // against the same figure.
        if (st.size != e.size) {
            r.reason = Quoted(e.name) + " in it is not the size its manifest gives";
            return r;
        }
        unpacked += e.size;
        // Added in manifest order, which is what keeps the two lists parallel.
        archive->index.push_back(at->second);
    }
    r.manifest = std::move(parsed.manifest);
    r.unpackedBytes = unpacked;
    r.archive = std::move(archive);
    return r;
}

} // namespace

BackupOpenResult BackupOpen(const std::string& path) {
    BackupOpenResult r;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st {};
    // Checked on the open descriptor, so the file tested is the one that libzip then reads, even
    // if the path changes meanwhile.
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fd >= 0) close(fd);
        r.reason = "it cannot be read as a file";
        return r;
    }
    unsigned char head[4] = {};
    // pread leaves the file offset at the start. It has to come before zip_fdopen, because the
    // bytes are needed to explain a failure there.
    const ssize_t got = pread(fd, head, sizeof head, 0);
    // libzip reads from its own descriptor from here.
    int error = 0;
    zip_t* za = zip_fdopen(fd, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!za) {
        // On failure libzip has not taken the descriptor, so it is still ours to close.
        close(fd);
        r.reason = OpenFailureReason(head, got > 0 ? static_cast<size_t>(got) : 0);
        return r;
    }
    // The archive, or on a refusal its destruction, closes `za`.
    return OpenChecked(za, static_cast<uint64_t>(st.st_size));
}

BackupOpenResult BackupOpenMemory(const void* data, size_t size) {
    BackupOpenResult r;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the data. It is not copied either, so the caller must keep it
    // alive as long as the archive is in use.
    zip_source_t* src = zip_source_buffer_create(data, size, 0, &error);
    zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    zip_error_fini(&error);
    if (!za) {
        // A failed open leaves the source with us; a successful one hands it to the archive.
        if (src) zip_source_free(src);
        r.reason = OpenFailureReason(static_cast<const unsigned char*>(data), size);
        return r;
    }
    return OpenChecked(za, size);
}

// Returns an empty string when the entry is whole and matches, kCancelled when the sink returned
// false, and otherwise the reason. The sink gets its data before the final length and hash checks,
// so what it received counts only after an empty result.
std::string BackupEntryRead(BackupArchive& archive, const BackupManifest& manifest, size_t index,
                            const std::function<bool(const char* data, size_t size)>& sink) {
    const BackupEntry& e = manifest.entries[index];
    zip_file_t* f = zip_fopen_index(archive.za, archive.index[index], 0);
    if (!f) return Quoted(e.name) + " in it cannot be read";
    std::vector<char> buffer(kChunk);
    Sha256 hash;
    uint64_t read = 0;
    std::string problem;
    for (;;) {
        const zip_int64_t n = zip_fread(f, buffer.data(), buffer.size());
        if (n < 0) {
            // libzip compares the zip format's own CRC as it reads; the manifest's SHA-256 is
            // compared separately at the end.
            const int code = zip_error_code_zip(zip_file_get_error(f));
            problem = code == ZIP_ER_CRC ? Quoted(e.name) + " in it does not match its checksum"
                                         : Quoted(e.name) + " in it is damaged";
            break;
        }
        if (n == 0) break;
        read += static_cast<uint64_t>(n);
        // Tested before the sink is called, so the sink is never handed more bytes than the
        // manifest gives.
        if (read > e.size) {
            problem = Quoted(e.name) + " in it is larger than its manifest says";
            break;
        }
        hash.Add(buffer.data(), static_cast<size_t>(n));
        if (!sink(buffer.data(), static_cast<size_t>(n))) {
            problem = std::string(kCancelled);
            break;
        }
    }
    zip_fclose(f);
    if (!problem.empty()) return problem;
    // A stream that ends early raises no error in the loop: with 480 bytes read of 500 it stops
    // normally and is caught here.
    if (read != e.size) return Quoted(e.name) + " in it is shorter than its manifest says";
    if (hash.Hex() != e.sha256) return Quoted(e.name) + " in it does not match its checksum";
    return "";
}

std::string BackupVerify(BackupArchive& archive, const BackupManifest& manifest,
                         const BackupProgress& progress, uint64_t doneBefore, uint64_t total) {
    // Starts at what the caller has already counted, such as the bytes written before the check.
    uint64_t done = doneBefore;
    for (size_t i = 0; i < manifest.entries.size(); ++i) {
        const std::string problem =
            BackupEntryRead(archive, manifest, i, [&](const char*, size_t n) {
                done += n;
                // False from `progress` stops the sink, and BackupEntryRead turns that into
                // kCancelled, which is passed on like a problem. An empty `progress` never
                // cancels.
                return !progress || progress(done, total);
            });
        if (!problem.empty()) return problem;
    }
    return "";
}
