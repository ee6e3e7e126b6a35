#!/usr/bin/env bash
# Runs the fuzz target: first the inputs that are too large or too odd for the fuzzer to
# reach by itself, then the fuzzer for a bounded time from the seed corpus.
#   fuzz/run.sh BUILD_DIR SECONDS
set -euo pipefail
build=$1
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
target=$build/fuzz/fuzz_startup
# A 10 MB line needs a few copies of itself; more than this would be a leak or a runaway.
limits=(-rss_limit_mb=1024 -malloc_limit_mb=256 -timeout=20)

edge=$build/edge
rm -rf "$edge"
mkdir -p "$edge"
ten_mb=$((10 * 1024 * 1024))
head -c "$ten_mb" /dev/zero | tr '\0' 'x' >"$edge/one_10mb_line"
{ printf 'I 01-02-1995,'; head -c "$ten_mb" /dev/zero | tr '\0' '7'; } >"$edge/interval_10mb_number"
{ printf 'D '; head -c "$ten_mb" /dev/zero | tr '\0' '3'; printf '\r\nm\r\n\r\n\r\np\r\n'; } \
  >"$edge/day_10mb_no_comma"
head -c "$ten_mb" /dev/zero | tr '\0' '\n' >"$edge/lines_of_nothing"
head -c $((1024 * 1024)) /dev/zero >"$edge/nul_bytes"
{ for _ in $(seq 200); do printf 'D 1,1\rmessage\r\r\rC:\\P.BAT\r'; done; } >"$edge/cr_without_lf"
{ for _ in $(seq 200); do printf 'D 1,1\r\r\n\r\r\n\r\n\r\nC:\\P.BAT\r\r\n'; done; } >"$edge/cr_before_crlf"
head -c $((1024 * 1024)) /dev/urandom >"$edge/binary_garbage"
for _ in $(seq 64); do printf "$(printf '\\%03o' $(seq 0 255))"; done >"$edge/every_byte"
echo "fuzz: the edge inputs, one run each"
"$target" "${limits[@]}" "$edge"/*

# The fuzzer adds what it finds to the first directory; the seed corpus stays as it is.
mkdir -p "$build/corpus"
echo "fuzz: ${seconds} s from the seed corpus"
"$target" "${limits[@]}" -max_len=8192 -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$build/" "$build/corpus" "$here/corpus"
