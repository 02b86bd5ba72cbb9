#!/bin/sh
# Measures every command of the program on generated inventories and writes the table of
# docs/PERFORMANCE.md. Each figure comes from whole processes with fresh memory: one command
# of the real main window per process (bench/one_command, offscreen), timed from the command
# until every event it caused has been handled, and the whole process timed by hyperfine;
# peak memory from /usr/bin/time. The literal insertion walk of the tests' reference and
# `LC_ALL=C sort` of the same files stand beside them.
#
#   sh bench/performance-table.sh            # 1k, 10k and 100k records (a few minutes)
#   sh bench/performance-table.sh --full     # and 1M records (about half an hour)
#
# Options: --full; --sizes "1000 10000"; --kinds "ordinary tie-heavy shared-prefix";
# --devices "100000 1000000" (also measure each speed device with bench/devices.sh at these
# sizes and add the table of what each gains);
# --runs N (processes per figure, default 5; 3 at 1M); --reference-max N (the quadratic
# reference walk runs up to N records, default 10000); --build DIR (default build/, built
# first); --out FILE (default docs/PERFORMANCE.md, "-" for standard output); --data DIR (keep
# the generated files there instead of a temporary folder).
# Needs hyperfine and GNU time (/usr/bin/time).
set -eu

top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build
out=$top/docs/PERFORMANCE.md
sizes="1000 10000 100000"
kinds="ordinary tie-heavy shared-prefix"
runs=5
reference_max=10000
data=
devices=
invocation=$(echo "sh bench/performance-table.sh $*" | sed 's/ *$//')

usage() {
    sed -n '2,23p' "$0" | sed 's/^# \{0,1\}//'
    exit "$1"
}
while [ $# -gt 0 ]; do
    case $1 in
    --full) sizes="1000 10000 100000 1000000" ;;
    --sizes) sizes=$2 && shift ;;
    --kinds) kinds=$2 && shift ;;
    --runs) runs=$2 && shift ;;
    --reference-max) reference_max=$2 && shift ;;
    --build) build=$(realpath "$2") && shift ;;
    --out) out=$2 && shift ;;
    --data) data=$2 && shift ;;
    --devices) devices=$2 && shift ;;
    -h | --help) usage 0 ;;
    *) usage 2 >&2 ;;
    esac
    shift
done
for tool in hyperfine /usr/bin/time cmake; do
    command -v "$tool" >/dev/null || { echo "performance-table: $tool is missing" >&2; exit 1; }
done

cmake --build "$build" -j4 --target one_command make_bench_data reference_walk >/dev/null
bench=$build/bench
if [ -n "$data" ]; then
    mkdir -p "$data"
    data=$(realpath "$data")
else
    data=$(mktemp -d /tmp/tavimo-perf-XXXXXX)
    trap 'rm -rf "$data"' EXIT
fi
results=$data/results.tsv
: >"$results"
load_start=$(cut -d ' ' -f 1 /proc/loadavg)

# Runs command $4 (a shell command line) $5 times under hyperfine; adds "kind row size
# command-ms process-ms process-sd peak-KiB" to the results. The command's own time is the
# median of what one_command or reference_walk printed ("... N ms"), "-" for other programs;
# the peak is that of one more run of the command line $6 (without a shell).
measure() {
    kind=$1 row=$2 size=$3 line=$4 times=$5
    shift 5
    log=$data/log
    : >"$log"
    hyperfine --runs "$times" --style none --export-csv "$data/hyperfine.csv" \
        "$line >>$log 2>/dev/null" >/dev/null
    own=$(awk '$NF == "ms" { print $(NF - 1) }' "$log" | sort -n |
        awk '{ v[NR] = $1 } END { if (NR == 0) print "-";
            else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
    process=$(awk -F, 'NR == 2 { printf "%.1f %.1f", $2 * 1000, $3 * 1000 }' "$data/hyperfine.csv")
    /usr/bin/time -f %M -o "$data/peak" "$@" >"$data/out" 2>/dev/null || true
    peak=$(tail -n 1 "$data/peak")
    steady=$(awk '$1 == "resident" { print $2 }' "$data/out")
    printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$kind" "$row" "$size" "$own" "$process" "$peak" \
        "${steady:--}" | tr ' ' '\t' >>"$results"
    printf '%-14s %-16s %8s  %10s ms  (process %s ms)\n' "$kind" "$row" "$size" "$own" \
        "${process% *}" >&2
}

commands="open fill save import-comma import-columns export-comma export-columns resort find
add delete print clipboard"
for kind in $kinds; do
    for n in $sizes; do
        times=$runs
        [ "$n" -lt 1000000 ] || times=$((runs < 3 ? runs : 3))
        db=$data/$kind-$n.tav
        "$bench/make_bench_data" "$n" "$kind" "$db"
        # The import files are the program's own exports of the same records, in sort order.
        "$bench/one_command" export-comma "$db" "$data/$kind-$n.csv" >/dev/null 2>&1
        "$bench/one_command" export-columns "$db" "$data/$kind-$n.txt" >/dev/null 2>&1
        for f in tav csv; do
            printf '%s\tbytes-%s\t%s\t-\t-\t-\t%s\t-\n' "$kind" "$f" "$n" \
                "$(stat -c %s "$data/$kind-$n.$f")" >>"$results"
        done
        for c in $commands; do
            file=
            case $c in
            import-comma) file=$data/$kind-$n.csv ;;
            import-columns) file=$data/$kind-$n.txt ;;
            esac
            # shellcheck disable=SC2086 # no FILE argument when $file is empty
            measure "$kind" "$c" "$n" "$bench/one_command $c $db $file" "$times" \
                "$bench/one_command" "$c" "$db" $file
        done
        if [ "$n" -le "$reference_max" ]; then
            measure "$kind" reference "$n" "$bench/reference_walk $db" "$times" \
                "$bench/reference_walk" "$db"
        fi
        for f in tav csv; do
            measure "$kind" "sort-$f" "$n" "LC_ALL=C sort $data/$kind-$n.$f >/dev/null" \
                "$times" env LC_ALL=C sort -o /dev/null "$data/$kind-$n.$f"
            measure "$kind" "sort1-$f" "$n" \
                "LC_ALL=C sort --parallel=1 $data/$kind-$n.$f >/dev/null" "$times" \
                env LC_ALL=C sort --parallel=1 -o /dev/null "$data/$kind-$n.$f"
        done
        rm -f "$db" "$data/$kind-$n.csv" "$data/$kind-$n.txt"
    done
done

# What each speed device gains, measured after the rest.
devices_table=
if [ -n "$devices" ]; then
    devices_table=$(sh "$top/bench/devices.sh" --sizes "$devices" --runs 3 --build "$build")
fi

# The document.
load_end=$(cut -d ' ' -f 1 /proc/loadavg)
cpu=$(sed -n 's/^model name[^:]*: //p' /proc/cpuinfo | head -n 1)
memory=$(awk '/^MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo)
commit=$(git -C "$top" rev-parse --short HEAD 2>/dev/null || echo unknown)
table() {
    awk -F'\t' -v kind="$1" -v sizes="$sizes" '
    function label(n) { return n >= 1000000 ? n / 1000000 "M" : n / 1000 "k" }
    function ms(v) {
        return v == "-" ? "-" : v < 0.1 ? "<0.1" : v >= 100 ? sprintf("%.0f", v) : sprintf("%.1f", v)
    }
    $1 == kind { own[$2, $3] = $4; proc[$2, $3] = $5; peak[$2, $3] = $7; steady[$2, $3] = $8 }
    END {
        ns = split(sizes, size, " ")
        split("open fill save import-comma import-columns export-comma export-columns " \
              "resort find add delete print clipboard", rows, " ")
        names["open"] = "File > Open, until the rows show"
        names["fill"] = "table refill (after open and import)"
        names["save"] = "File > Save As"
        names["import-comma"] = "File > Import > Comma Delimitted"
        names["import-columns"] = "File > Import > Columns of data"
        names["export-comma"] = "File > Export > Comma Delimitted"
        names["export-columns"] = "File > Export > Columns of data"
        names["resort"] = "Setup > Sort Order, Accept"
        names["find"] = "Search > Find, no match (runs to the end)"
        names["add"] = "Update > Add a record, one Add"
        names["delete"] = "Update > Delete a record, middle row"
        names["print"] = "Print > All Records (port: /dev/null)"
        names["clipboard"] = "Print > All Records > To Clipboard"
        head = "| " kind " | "; rule = "|---|"
        for (i = 1; i <= ns; i++) { head = head label(size[i]) " | "; rule = rule "---:|" }
        print head; print rule
        for (r = 1; r <= 13; r++) {
            line = "| " names[rows[r]] " | "
            for (i = 1; i <= ns; i++) {
                k = rows[r] SUBSEP size[i]
                line = line ((k in own) ? ms(own[k]) " (" ms(proc[k]) ")" : "") " | "
            }
            print line
        }
        line = "| peak memory of File > Open, MiB | "
        for (i = 1; i <= ns; i++) {
            k = "open" SUBSEP size[i]
            line = line ((k in peak) ? sprintf("%.0f", peak[k] / 1024) : "") " | "
        }
        print line
        # Memory as a multiple of the file: the peak of the process and what it holds once the
        # command is done (the program itself, some 40 MiB, included).
        split("open peak tav|open steady tav|import-comma peak csv|import-comma steady csv", mem, "|")
        mnames["open peak tav"] = "peak memory of File > Open ÷ the database file"
        mnames["open steady tav"] = "memory held after File > Open ÷ the database file"
        mnames["import-comma peak csv"] = "peak memory of the import over the open file ÷ the comma file"
        mnames["import-comma steady csv"] = "memory held after that import (both lists, for Undo) ÷ the comma file"
        for (m = 1; m <= 4; m++) {
            split(mem[m], w, " ")
            line = "| " mnames[mem[m]] " | "
            for (i = 1; i <= ns; i++) {
                k = w[1] SUBSEP size[i]; f = "bytes-" w[3] SUBSEP size[i]
                v = w[2] == "peak" ? peak[k] : steady[k]
                line = line ((k in own) && (f in peak) && v != "-" && peak[f] > 0 ? \
                    sprintf("%.2f", v * 1024 / peak[f]) : "") " | "
            }
            print line
        }
        split("reference sort-tav sort1-tav sort-csv sort1-csv", refs, " ")
        names["reference"] = "reference: literal insertion walk, file order"
        names["sort-tav"] = "`LC_ALL=C sort` of the database file"
        names["sort1-tav"] = "`LC_ALL=C sort --parallel=1`, database file"
        names["sort-csv"] = "`LC_ALL=C sort` of the comma file"
        names["sort1-csv"] = "`LC_ALL=C sort --parallel=1`, comma file"
        for (r = 1; r <= 5; r++) {
            line = "| " names[refs[r]] " | "
            for (i = 1; i <= ns; i++) {
                k = refs[r] SUBSEP size[i]
                cell = ""
                if (k in own) cell = own[k] == "-" ? ms(proc[k]) : ms(own[k]) " (" ms(proc[k]) ")"
                line = line cell " | "
            }
            print line
        }
        line = "| File > Open ÷ sort of the database file | "
        for (i = 1; i <= ns; i++) {
            a = "open" SUBSEP size[i]; b = "sort-tav" SUBSEP size[i]
            line = line ((a in own && b in proc && proc[b] >= 1) ? sprintf("%.2f", own[a] / proc[b]) : "") " | "
        }
        print line
        line = "| Import (comma) ÷ sort of the comma file | "
        for (i = 1; i <= ns; i++) {
            a = "import-comma" SUBSEP size[i]; b = "sort-csv" SUBSEP size[i]
            line = line ((a in own && b in proc && proc[b] >= 1) ? sprintf("%.2f", own[a] / proc[b]) : "") " | "
        }
        print line
    }' "$results"
}

document() {
    cat <<EOF
# Performance

Written by \`$invocation\` on $(date -u '+%Y-%m-%d %H:%M UTC'), commit $commit, on
$(nproc) × $cpu with $memory of memory. Rerun that command to check the figures on your
machine; \`--full\` adds the million-record pass.

Each cell is **the command's own time in ms (the whole process in ms)**: the median over
$runs processes (3 at 1M) of the time from the command until the main window has handled
every event it caused, rows drawn included, and in brackets hyperfine's mean for the whole
process (start, File > Open, the command, exit). Every process starts with fresh memory, as a
user's first command after start does; a loop in one process that reuses the records it freed
would not pay for new pages. The main window is the real one on Qt's offscreen platform; its
dialogs are answered by script. The reference walk's time is the walk alone; the sorts are
whole processes, less hyperfine's measured start of a shell. Programs running beside the
measurement move the figures, the small ones most: the one-minute load average was
$load_start when this run started and $load_end when it ended.

The inventories (bench/BenchData.cpp): *ordinary* records whose items repeat as in a real
household; *tie-heavy*, where every fourth record repeats the key of an earlier one;
*shared-prefix*, where every Item is the same 28 characters. The comma and columnar files
are the program's own exports of the same records (all 16 fields, in sort order), which are
the import's worst case.

EOF
    for kind in $kinds; do
        table "$kind"
        echo
    done
    if [ -n "$devices_table" ]; then
        cat <<EOF

## The speed devices and what each buys

Each device the program keeps, and why; the table below gives its gain, measured by
\`bench/devices.sh\`: every command of the main window timed with the device and, in the
same run right after, without it (\`TAVIMO_DEVICES_OFF\`), medians of 3 in one process each.
A device stays where it gains at least 10% on some command at 1M records.

- **threads**: long work is cut into chunks done on up to 8 threads: reading a database
  (lines split, keys built, sorted in parts), the table's refill, Find, Save, print and
  clipboard text, exports, the imports' parsing and the value lists.
- **largepages**: the records' storage, the list's order and the sort's keys are asked for
  in 2 MiB pages, so that walks in sort order over the whole file miss the address cache
  rarely; it pays most on the open.
- **vector**: a record's fields are split sixteen bytes at a time, and the imports look for
  a field's end the same way.
- **gather**: an open leaves its records' nodes in list order, so that walks read them one
  after another.
- **order**: the list keeps its records in order beside its links, so that the first, last
  and any row are found without a walk, and long walks can be split among threads and read
  ahead.

$devices_table

EOF
    fi
    cat <<EOF
## The command behind each figure

With \`B=build/bench\` and \`D\` the data folder (\`--data DIR\` keeps it), for KIND and N:

    \$B/make_bench_data N KIND \$D/KIND-N.tav
    \$B/one_command export-comma \$D/KIND-N.tav \$D/KIND-N.csv       # the import files
    \$B/one_command export-columns \$D/KIND-N.tav \$D/KIND-N.txt
    hyperfine --runs $runs "\$B/one_command COMMAND \$D/KIND-N.tav [FILE]"
    /usr/bin/time -f %M \$B/one_command open \$D/KIND-N.tav          # peak memory, KiB
    hyperfine --runs $runs "\$B/reference_walk \$D/KIND-N.tav"         # up to $reference_max records
    hyperfine --runs $runs "LC_ALL=C sort \$D/KIND-N.tav >/dev/null"
    hyperfine --runs $runs "LC_ALL=C sort --parallel=1 \$D/KIND-N.csv >/dev/null"

COMMAND is the row: open, fill, save, import-comma (FILE \$D/KIND-N.csv), import-columns
(FILE \$D/KIND-N.txt), export-comma, export-columns, resort, find, add, delete, print,
clipboard; \`one_command\` prints its own time, and bench/OneCommand.cpp says what each
command does. The reference walk (tests/db/ReferenceList.cpp) is quadratic and runs only up
to $reference_max records (\`--reference-max N\`).
EOF
}
if [ "$out" = - ]; then document; else document >"$out" && echo "wrote $out" >&2; fi
