#!/usr/bin/env bash
# Runs the libFuzzer targets of fuzz/ for a given time.
#   scripts/fuzz.sh SECONDS [TARGET...]    targets: qwk omen settings unzip replies qwkreply
#                                          toreader doorid headers voting ansi qwke options
#                                          handover utf8 (default: all)
# Installs what is missing (scripts/install-deps.sh --fuzz), builds
# build-fuzz/ with clang, ASan and UBSan, writes the seed corpora (test
# builders, and ../shared/real-packets when present), runs the targets side
# by side on the cores there are (PALVEX_FUZZ_CORES overrides) and prints
# executions, coverage and findings per target. Everything stays in
# build-fuzz/fuzz-runs/, which git ignores:
#   corpus/<target>/    the corpus, kept and grown from run to run
#   findings/<target>/  crash-*, leak-*, timeout-*, oom-* inputs, each with a
#                       .txt of its replay (what broke and the stack)
#   logs/<target>.log   libFuzzer's own output
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  echo "käyttö: scripts/fuzz.sh SEKUNNIT [qwk omen settings unzip replies qwkreply" \
    "toreader doorid headers voting ansi qwke options handover utf8]" >&2
  exit 2
}
[ $# -ge 1 ] && [[ "$1" =~ ^[0-9]+$ ]] && [ "$1" -gt 0 ] || usage
seconds=$1
shift
all=(qwk omen settings unzip replies qwkreply)
all+=(toreader doorid)
all+=(headers)
all+=(voting)
all+=(ansi qwke options handover)
all+=(utf8)
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
for t in "${targets[@]}"; do
  [[ " ${all[*]} " == *" $t "* ]] || usage
done

"$top/scripts/install-deps.sh" --fuzz
if ! command -v clang++ >/dev/null ||
  ! echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' |
  clang++ -x c++ -fsanitize=fuzzer - -o /dev/null 2>/dev/null; then
  echo "clang tai libFuzzer puuttuu: aja ensin scripts/install-deps.sh --fuzz" >&2
  exit 1
fi

build="$top/build-fuzz"
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPALVEX_FUZZ=ON >&2
fi
cmake --build "$build" --target fuzz -j "$(nproc)" >&2

runs="$build/fuzz-runs"
mkdir -p "$runs/logs"
rm -rf "$runs/seeds"
"$build/bin/palvex-fuzz-seeds" "$runs/seeds" "$top/../shared/real-packets" >&2

# The targets write many small files through QSaveFile, which syncs each to
# disk: in memory they run ten times faster.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  scratch=$(mktemp -d /dev/shm/palvex-fuzz.XXXXXX)
else
  mkdir -p "$runs/tmp"
  scratch=$(mktemp -d "$runs/tmp/palvex-fuzz.XXXXXX")
fi
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT

cores=${PALVEX_FUZZ_CORES:-$(nproc)}
if [ "$cores" -ge ${#targets[@]} ]; then
  batch=${#targets[@]}
  jobs=$((cores / ${#targets[@]}))
else
  batch=$cores
  jobs=1
fi

# AddressSanitizer keeps the stack of every allocation for its reports. Qt's
# libraries keep no frame pointers, so a stack walked through them picks up
# whatever their registers hold and is mostly a new one: with 8 frames the
# store of stacks grows all the run long and takes a fifth of the time of
# the conversion targets, with 2 a twentieth. Every check stays as it is; a finding's replay below keeps
# the whole stack.
run_asan="${ASAN_OPTIONS:-malloc_context_size=2}"

# Fork mode with crashes ignored: each target runs its whole time and keeps
# every finding, instead of stopping at the first.
fuzz() {
  local t=$1
  mkdir -p "$runs/corpus/$t" "$runs/seeds/$t" "$runs/findings/$t" "$scratch/$t"
  (cd "$scratch/$t" && TMPDIR="$scratch/$t" ASAN_OPTIONS="$run_asan" "$build/bin/fuzz_$t" \
    -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -timeout=20 -rss_limit_mb=2048 -max_total_time="$seconds" -dict="$top/fuzz/palvex.dict" \
    -artifact_prefix="$runs/findings/$t/" "$runs/corpus/$t" "$runs/seeds/$t" \
    >"$runs/logs/$t.log" 2>&1) || true
}

stamp="$scratch/started"
touch "$stamp"
echo "Ajetaan ${targets[*]}: $seconds s kukin, $batch rinnakkain, $jobs työtä kullakin" >&2
for ((i = 0; i < ${#targets[@]}; i += batch)); do
  pids=()
  for t in "${targets[@]:i:batch}"; do
    fuzz "$t" &
    pids+=($!)
  done
  wait "${pids[@]}"
done
pids=()

# The findings of this run.
new_findings() {
  find "$runs/findings/$1" -type f ! -name '*.txt' -newer "$stamp" | sort
}

# Each finding is run once more on its own, so that its .txt says what broke.
replay() {
  local t=$1 input
  mkdir -p "$scratch/replay"
  for input in $(new_findings "$t"); do
    (cd "$scratch/replay" && TMPDIR="$scratch/replay" timeout 120 "$build/bin/fuzz_$t" \
      -timeout=20 -runs=1 "$input" >"$input.txt" 2>&1) || true
  done
}

# What broke: our own check's line, or the sanitizer's summary.
what() {
  grep -m1 -h '^FUZZ FINDING:' "$1" || grep -m1 -h '^SUMMARY:' "$1" || echo "(ei toistu)"
}

printf '\n%-9s %12s %8s %8s %8s  %s\n' kohde suorituksia cov ft korpus löydöksiä
for t in "${targets[@]}"; do
  replay "$t"
  last=$(grep -E '^#[0-9]+: cov:' "$runs/logs/$t.log" | tail -n 1 || true)
  execs=$(sed -nE 's/^#([0-9]+):.*/\1/p' <<<"$last")
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
  ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
  corp=$(find "$runs/corpus/$t" -type f | wc -l)
  found=$(new_findings "$t" | wc -l)
  printf '%-9s %12s %8s %8s %8s  %s\n' "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$corp" "$found"
  for input in $(new_findings "$t"); do
    what "$input.txt" | cut -c1-150
  done | sort | uniq -c | sort -rn | sed 's/^/          /'
done
echo "Löydökset: $runs/findings/, lokit: $runs/logs/"
