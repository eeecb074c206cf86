#!/bin/sh
# Our FIT decoder and the format owner's JavaScript decoder (npm @garmin/fitsdk) on the same
# file in one run: the 6-hour 1 Hz ride that bench_fit_decode decodes, written by it to the cache
# folder. Prints MB/s of each and our typed decode's and full parse's multiples of the other.
#
#   side_by_side.sh <bench_fit_decode> [cache folder]
#
# The cache folder (default /var/tmp/velmora-fitsdk) keeps the npm package between runs. Without
# node, npm or the network the run is skipped with a message and exit status 0.
set -eu

bench=${1:?usage: side_by_side.sh <bench_fit_decode> [cache folder]}
cache=${2:-/var/tmp/velmora-fitsdk}
here=$(cd "$(dirname "$0")" && pwd)

skip() {
    echo "FIT side by side skipped: $*"
    exit 0
}

command -v node >/dev/null 2>&1 || skip "node is not installed"
[ -x "$bench" ] || { echo "no benchmark binary at $bench" >&2; exit 1; }
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
if [ ! -f "$cache/node_modules/@garmin/fitsdk/package.json" ]; then
    command -v npm >/dev/null 2>&1 || skip "npm is not installed"
    [ -f "$cache/package.json" ] || echo '{ "private": true }' >"$cache/package.json"
    echo "installing @garmin/fitsdk into $cache"
    npm install --prefix "$cache" --no-audit --no-fund --silent @garmin/fitsdk \
        >"$cache/npm.log" 2>&1 \
        || skip "npm could not install @garmin/fitsdk (no network?), see $cache/npm.log"
fi

# Written afresh by our benchmark, so both decoders read the ride it builds now.
ride=$cache/six_hour_ride.fit
rm -f "$ride"

ours() {
    VELMORA_BENCH_FIT_FILE=$ride "$bench" \
        --benchmark_filter='^BM_(DecodeSixHourRideIntoTypedMessages|ParseSixHourRideToSession)$' \
        --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
        --benchmark_format=json >"$1" 2>"$1.log"
}

echo "load before: $(uptime)"
echo "running our decoder, the format owner's, ours again"
ours "$cache/ours-1.json"
node "$here/time_owner_decoder.mjs" "$cache" "$ride" 15 >"$cache/owner.json"
ours "$cache/ours-2.json"
echo "load after:  $(uptime)"

node - "$cache" <<'EOF'
const fs = require('node:fs');
const path = require('node:path');
const cache = process.argv[2];
const owner = JSON.parse(fs.readFileSync(path.join(cache, 'owner.json'), 'utf8'));
const toMs = { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 };
const medians = (file) => {
    const out = {};
    for (const b of JSON.parse(fs.readFileSync(path.join(cache, file), 'utf8')).benchmarks) {
        if (b.aggregate_name !== 'median')
            continue;
        out[b.run_name] = {
            wallMs: b.real_time * toMs[b.time_unit],
            cpuMs: b.cpu_time * toMs[b.time_unit],
        };
    }
    return out;
};
const passes = [medians('ours-1.json'), medians('ours-2.json')];
const mbps = (ms) => owner.bytes / 1e6 / (ms / 1e3);
const fmt = (x, digits = 1) => x.toFixed(digits).padStart(8);

console.log(`file: ${owner.bytes} bytes, ${owner.records} records`);
console.log(`format owner's decoder, Decoder.read(): median ${fmt(mbps(owner.median_ms))} MB/s `
    + `(${owner.median_ms.toFixed(1)} ms), best ${mbps(owner.best_ms).toFixed(1)} MB/s, `
    + `${owner.runs_ms.length} warm runs`);
let failed = false;
for (const [name, label, aim] of [
        ['BM_DecodeSixHourRideIntoTypedMessages', 'typed decode', 60],
        ['BM_ParseSixHourRideToSession', 'parse to a session', 25]]) {
    const runs = passes.map((p) => p[name]).filter(Boolean);
    if (runs.length === 0) {
        console.log(`${label}: no figure (see ${cache}/ours-*.json.log)`);
        failed = true;
        continue;
    }
    // The faster of the two passes' medians, one taken before and one after the other decoder.
    const best = runs.reduce((a, b) => (a.wallMs <= b.wallMs ? a : b));
    const ratio = owner.median_ms / best.wallMs;
    console.log(`ours, ${label.padEnd(18)}: median ${fmt(mbps(best.wallMs))} MB/s wall `
        + `(${best.wallMs.toFixed(2)} ms; ${mbps(best.cpuMs).toFixed(1)} MB/s CPU; passes `
        + `${runs.map((r) => mbps(r.wallMs).toFixed(1)).join(' / ')}), `
        + `${ratio.toFixed(1)} times the format owner's (aim >= ${aim}: `
        + `${ratio >= aim ? 'met' : 'not met'})`);
}
process.exit(failed ? 1 : 0);
EOF
