#!/usr/bin/env bash
# Times graph3d-render against gnuplot's pm3d surface (splot ... with pm3d, in gnuplot's own
# order and with depthorder) drawing the same grid into a PNG of the same size, whole
# process each time, pinned to one core.
#   bench/compare-peers.sh [-r RUNS] [-c CORE] [-s "88 250 ..."] [-m]
# -r runs per program and size (default 7), -c the core to pin to (default 2), -s the grid
# sizes (default 88 250 500 1000 2000), -m also the peak memory at the largest size.
# Builds build/release's graph3d-render, installs gnuplot-nox when it is missing, and
# writes the grids (the demonstration's dome and bump, scaled to n x n) and pictures to
# build/compare-peers. Run by hand; no test runs it.
set -euo pipefail
export LC_ALL=C  # a decimal point in $EPOCHREALTIME and awk's numbers

cd "$(dirname "${BASH_SOURCE[0]}")/.."
ROOT=$PWD
RUNS=7
CORE=2
SIZES="88 250 500 1000 2000"
MEMORY=0
while getopts "r:c:s:m" flag; do
  case $flag in
    r) RUNS=$OPTARG ;;
    c) CORE=$OPTARG ;;
    s) SIZES=$OPTARG ;;
    m) MEMORY=1 ;;
    *) sed -n '2,9p' "$0" >&2; exit 2 ;;
  esac
done
WIDTH=500
HEIGHT=480
WORK=$ROOT/build/compare-peers
mkdir -p "$WORK"

if ! command -v gnuplot >/dev/null; then
  echo "compare-peers: installing gnuplot-nox" >&2
  as_root=()
  ((EUID == 0)) || as_root=(sudo -n)
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    gnuplot-nox || {
    "${as_root[@]}" apt-get update && "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y --no-install-recommends gnuplot-nox
  }
fi
command -v taskset >/dev/null || { echo "compare-peers: taskset (util-linux) is needed" >&2; exit 1; }

if [[ ! -f build/release/CMakeCache.txt ]]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
ninja -C build/release graph3d-render >/dev/null
RENDER=$ROOT/build/release/render/graph3d-render

# grid <n>: the demonstration surface's formula on an n x n grid, one row per line.
grid() {
  local n=$1 file=$WORK/grid$1.txt
  [[ -f $file ]] && return 0
  awk -v n="$n" 'BEGIN {
    s = 88 / n
    for (i = 0; i < n; i++) {
      line = ""
      for (j = 0; j < n; j++) {
        x = j * s; y = i * s
        h = 4259.2 - (x - 44) ^ 2 - (y - 44) ^ 2
        d = (x - 22) ^ 2 + (y - 66) ^ 2
        if (d <= 968) h += (968 - d) * 5
        line = line (j ? " " : "") sprintf("%.6g", h)
      }
      print line
    }
  }' >"$file.part"
  mv "$file.part" "$file"
}

# gnuplot_script <n> [depthorder]: pm3d in gnuplot's own order, or sorted by depth, drawing
# far cells first as graph3d-render does.
gnuplot_script() {
  echo "set terminal png size $WIDTH,$HEIGHT; set output '$WORK/gnuplot$1${2:-}.png';" \
    "set pm3d ${2:-}; unset colorbox; splot '$WORK/grid$1.txt' matrix with pm3d notitle"
}

run_gnuplot() { taskset -c "$CORE" gnuplot -e "$(gnuplot_script "$@")" 2>/dev/null; }

render_args() {
  RENDER_ARGS=("$RENDER" "$WORK/grid$1.txt" -o "$WORK/render$1.png" --quiet
    --size "${WIDTH}x$HEIGHT" --plain --colors)
}

run_render() {
  render_args "$1"
  taskset -c "$CORE" "${RENDER_ARGS[@]}"
}

# milliseconds <command...>: the wall time of one run.
milliseconds() {
  local start=$EPOCHREALTIME
  "$@"
  local end=$EPOCHREALTIME
  echo "$(((${end/./} - ${start/./}) / 1000))"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }

echo "graph3d-render against gnuplot pm3d (plain and depthorder), ${WIDTH}x$HEIGHT PNG, whole" \
  "process, pinned to core $CORE of $(nproc), median of $RUNS runs each, in ms"
printf '%-10s %9s %11s %9s %13s %13s\n' grid pm3d depthorder render "pm3d/render" "depth/render"
for n in $SIZES; do
  grid "$n"
  # One run each first, so that the files are in the page cache.
  run_gnuplot "$n"
  run_gnuplot "$n" depthorder
  run_render "$n"
  plain=()
  depth=()
  render=()
  for ((r = 0; r < RUNS; r++)); do
    # Taking turns spreads any drift of the machine's load over all three.
    plain+=("$(milliseconds run_gnuplot "$n")")
    depth+=("$(milliseconds run_gnuplot "$n" depthorder)")
    render+=("$(milliseconds run_render "$n")")
  done
  p=$(printf '%s\n' "${plain[@]}" | median)
  d=$(printf '%s\n' "${depth[@]}" | median)
  m=$(printf '%s\n' "${render[@]}" | median)
  printf '%-10s %9s %11s %9s %13s %13s\n' "${n}x$n" "$p" "$d" "$m" "$(ratio "$p" "$m")" \
    "$(ratio "$d" "$m")"
done

if ((MEMORY)); then
  n=${SIZES##* }
  peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
  echo
  echo "peak memory at ${n}x$n, input file $(($(stat -c %s "$WORK/grid$n.txt") / 1024)) KiB:"
  render_args "$n"
  echo "  graph3d-render $(peak taskset -c "$CORE" "${RENDER_ARGS[@]}") KiB"
  echo "  gnuplot pm3d   $(peak taskset -c "$CORE" gnuplot -e "$(gnuplot_script "$n")") KiB"
  echo "  depthorder     $(peak taskset -c "$CORE" gnuplot -e "$(gnuplot_script "$n" depthorder)") KiB"
fi
