#!/usr/bin/env bash
# Compares tsr_benchmark between a git revision and the working tree as it is
# now (uncommitted changes included), on one catalog:
#
#   tools/compare_builds.sh [--rounds N] REV [tsr_benchmark options] CATALOG.lrcat
#
# REV's files are exported with `git archive` into build/compare/<commit>/src and
# built there in Release; the working tree is built in build/compare/tree. Neither
# touches the working tree, its index or its other builds. Both builds run today's
# tools/tsr_benchmark.cpp, so they measure the same things with the same options;
# when it does not build against REV's catalog library, REV's own benchmark is
# built instead and its rows are shown as far as it has them.
# The two benchmarks run in turns, N rounds (default 5), the first one to run
# changing each round so that neither profits from a warmer cache; each round's
# figures are printed, then the medians side by side. Every figure is the
# median of the benchmark's own runs (--runs, default 7) and the program's
# time; the last column is the working tree's figure over REV's.
# A malformed command line ends it with exit status 2, a failed build or run
# with exit status 1.
set -euo pipefail

usage() {
  echo "usage: tools/compare_builds.sh [--rounds N] REV [tsr_benchmark options] CATALOG.lrcat" >&2
  exit 2
}
problem() {
  echo "compare_builds: $1" >&2
  usage
}

rounds=5
while (($# > 0)); do
  case "$1" in
    -h | --help)
      usage
      ;;
    --rounds)
      [[ $# -ge 2 && "$2" =~ ^[1-9][0-9]{0,2}$ ]] || problem "--rounds needs a whole number from 1 to 999"
      rounds=$2
      shift 2
      ;;
    *)
      break
      ;;
  esac
done
(($# >= 2)) || problem "a revision and a catalog are needed"
rev=$1
shift
for arg in "$@"; do
  [[ "$arg" != --dump ]] || problem "--dump prints lists, not times; compare those with tsr_benchmark --dump itself"
done
catalog=${*: -1}
[[ -f "$catalog" ]] || problem "no catalog $catalog"

root=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$root" rev-parse --verify --quiet "$rev^{commit}") || problem "$rev is no revision of this repository"
short=$(git -C "$root" rev-parse --short "$commit")
work="$root/build/compare"
revsrc="$work/$commit/src"
revbuild="$work/$commit/build"
treebuild="$work/tree"

configure() {
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSARO_BUILD_TESTS=OFF >"$2.log" 2>&1 ||
    { cat "$2.log" >&2; return 1; }
}
build() {
  cmake --build "$1" --target tsr_benchmark >>"$1.log" 2>&1
}

# REV's files, exported once; a half-finished export is made anew.
if [[ ! -f "$revsrc/.exported" ]]; then
  rm -rf "$revsrc"
  mkdir -p "$revsrc"
  git -C "$root" archive "$commit" | tar -x -C "$revsrc"
  touch "$revsrc/.exported"
fi
mkdir -p "$revbuild" "$treebuild"

echo "building $short's tsr_benchmark in ${revbuild#"$root"/}"
# Copied only when it differs, so that a build made before is reused as it is.
cmp -s "$root/tools/tsr_benchmark.cpp" "$revsrc/tools/tsr_benchmark.cpp" ||
  cp "$root/tools/tsr_benchmark.cpp" "$revsrc/tools/tsr_benchmark.cpp"
configure "$revsrc" "$revbuild" || exit 1
if ! build "$revbuild"; then
  echo "today's tools/tsr_benchmark.cpp does not build against $short's library; $short's own benchmark is used" >&2
  git -C "$root" show "$commit:tools/tsr_benchmark.cpp" >"$revsrc/tools/tsr_benchmark.cpp"
  build "$revbuild" || { tail -n 40 "$revbuild.log" >&2; exit 1; }
fi
echo "building the working tree's tsr_benchmark in ${treebuild#"$root"/}"
configure "$root" "$treebuild" || exit 1
build "$treebuild" || { tail -n 40 "$treebuild.log" >&2; exit 1; }

names=("$short" tree)
binaries=("$revbuild/tools/tsr_benchmark" "$treebuild/tools/tsr_benchmark")
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The figures of one run as lines "name<TAB>value": the program's time of each
# row ("open + refresh", "refresh, year 2020", ...) without its statement count,
# and the ratio of the narrowed refresh to the one without a filter.
figures() {
  awk '
    / ms   raw one after another / {
      match($0, / +[0-9.]+ ms   raw one after another/)
      name = substr($0, 1, RSTART - 1)
      sub(/ \([0-9]+ st\.\)$/, "", name)
      split(substr($0, RSTART), f, " ")
      print name "\t" f[1] " ms"
    }
    / \/ no filter: the program / {
      name = $0
      sub(/: the program .*/, "", name)
      value = $0
      sub(/.*: the program /, "", value)
      sub(/,.*/, "", value)
      print name "\t" value
    }' "$1"
}

# A table of figures: name, then each build's value, then tree over REV.
# Its input: lines "name<TAB>build index<TAB>value[ ms]".
table() {
  awk -F '\t' -v a="${names[0]}" -v b="${names[1]}" -v median="$1" '
    function med(list,   n, v, i, j, t) {
      n = split(list, v, " ")
      for (i = 2; i <= n; ++i)
        for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
      return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
    }
    {
      if (!($1 in seen)) { seen[$1] = 1; order[++count] = $1 }
      unit[$1] = $3 ~ / ms$/ ? " ms" : ""
      value = $3
      sub(/ ms$/, "", value)
      values[$1, $2] = values[$1, $2] " " value
    }
    END {
      width = 32
      for (i = 1; i <= count; ++i) if (length(order[i]) > width) width = length(order[i])
      printf "%-" width "s %12s %12s %14s\n", "", a, b, b "/" a
      for (i = 1; i <= count; ++i) {
        name = order[i]
        x = values[name, 0] == "" ? "" : med(values[name, 0])
        y = values[name, 1] == "" ? "" : med(values[name, 1])
        # The ratio: of the medians for one round, else the median of the rounds ratios.
        ratios = ""
        if (median && values[name, 0] != "" && values[name, 1] != "") {
          n = split(values[name, 0], xs, " ")
          split(values[name, 1], ys, " ")
          for (k = 1; k <= n; ++k) if (xs[k] > 0) ratios = ratios " " ys[k] / xs[k]
        }
        r = ratios != "" ? sprintf("%.3f", med(ratios)) : (x != "" && y != "" && x > 0 ? sprintf("%.3f", y / x) : "-")
        fx = x == "" ? "-" : (unit[name] != "" ? sprintf("%.1f ms", x) : sprintf("%.3f", x))
        fy = y == "" ? "-" : (unit[name] != "" ? sprintf("%.1f ms", y) : sprintf("%.3f", y))
        printf "%-" width "s %12s %12s %14s\n", name, fx, fy, r
      }
    }'
}

all="$out/all.tsv"
: >"$all"
for ((round = 1; round <= rounds; ++round)); do
  first=$(((round - 1) % 2))
  for index in "$first" $((1 - first)); do
    result="$out/$round.$index"
    if ! "${binaries[$index]}" "$@" >"$result" 2>"$result.err"; then
      echo "compare_builds: ${names[$index]}'s tsr_benchmark failed:" >&2
      cat "$result.err" >&2
      exit 1
    fi
    if ((round == 1 && index == first)); then
      sed -n '/^catalog: /p; /^runs: /p' "$result"
    fi
  done
  echo
  echo "round $round of $rounds (${names[$first]} first)"
  for index in 0 1; do
    figures "$out/$round.$index" | awk -F '\t' -v i="$index" '{ print $1 "\t" i "\t" $2 }'
  done | tee -a "$all" | table 0
done
echo
echo "medians of $rounds rounds (the last column: the median of the rounds' ratios)"
table 1 <"$all"
