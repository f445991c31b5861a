#!/usr/bin/env bash
# Runs one bench from two builds in turn, the order alternating round by round, and prints for
# each of the bench's figures the median program time of both builds and the median, minimum
# and maximum of their ratio taken round by round (new / old). It answers "is this change
# slower than the build before it?", where each build's own floor answers "is it slower than
# the bare work?".
#
#   bench/compare_builds.sh OLD_BIN_DIR NEW_BIN_DIR ROUNDS BENCH [BENCH ARGUMENTS...]
#   e.g. bench/compare_builds.sh ../before/build/bin build-test/bin 5 bench_enter 100000 5
set -euo pipefail
[ $# -ge 4 ] || { sed -n 8,9p "$0"; exit 2; }
old=$1 new=$2 rounds=$3 bench=$4
shift 4
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# A figure's line is its label (which may hold whole numbers), then the run's median in ms,
# the first number with a decimal point; keep "label<TAB>ms".
figures() {
    awk '/\[.*\.\..*\].*pairs\)/ {
        for (i = 1; i <= NF; ++i) if ($i ~ /^[0-9]+\.[0-9]+$/) { label = $1; for (j = 2; j < i; ++j) label = label " " $j; print label "\t" $i; break }
    }' "$1"
}

for ((round = 1; round <= rounds; ++round)); do
    for side in $( ((round % 2)) && echo "old new" || echo "new old"); do
        dir=$old; [ "$side" = new ] && dir=$new
        "$dir/$bench" "$@" > "$out/$side.$round.txt" 2>/dev/null
        figures "$out/$side.$round.txt" > "$out/$side.$round.tsv"
    done
    paste "$out/old.$round.tsv" "$out/new.$round.tsv" >> "$out/pairs.tsv"
done

printf '%-40s %10s %10s  %s\n' figure "old ms" "new ms" "new/old median [min..max]"
awk -F'\t' '
    # Sorts list[1..n] into sorted[1..n].
    function sort(list, n, sorted,    i, j, t) {
        for (i = 1; i <= n; ++i) sorted[i] = list[i]
        for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j)
            if (sorted[j] < sorted[i]) { t = sorted[i]; sorted[i] = sorted[j]; sorted[j] = t }
    }
    function median(list, n,    sorted) {
        sort(list, n, sorted)
        return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
    }
    # A ratio as "median [min..max]".
    function spread(list, n,    sorted) {
        sort(list, n, sorted)
        return sprintf("%5.2fx [%5.2f..%5.2f]", median(list, n), sorted[1], sorted[n])
    }
    $1 == $3 {
        k = $1; if (!(k in count)) order[++figures] = k
        c = ++count[k]; olds[k, c] = $2; news[k, c] = $4; ratios[k, c] = $2 > 0 ? $4 / $2 : 0
    }
    END {
        for (f = 1; f <= figures; ++f) {
            k = order[f]; n = count[k]
            for (i = 1; i <= n; ++i) { a[i] = olds[k, i]; b[i] = news[k, i]; r[i] = ratios[k, i] }
            printf "%-40s %10.2f %10.2f  %s  (%d rounds)\n", k, median(a, n), median(b, n), spread(r, n), n
        }
    }' "$out/pairs.tsv"
