#!/bin/sh
# Our FIT decoder and the format owner's JavaScript decoder (npm @garmin/fitsdk) on the same
# file in one run: the 6-hour 1 Hz ride that bench_fit_decode decodes, written by it to the cache
# folder. Prints MB/s of each (wall time, median and best of warm runs) and our typed decode's and
# full parse's multiples of the other against their aims (60 and 25 times).
#
#   side_by_side.sh <bench_fit_decode> [cache folder]
#
# The cache folder (default /var/tmp/velmora-fitsdk) keeps the npm package between runs. Without
# node, npm or the network the run is skipped with a message and exit status 0.
set -eu

bench=${1:?usage: side_by_side.sh <bench_fit_decode> [cache folder]}
cache=${2:-/var/tmp/velmora-fitsdk}
skip() {
    echo "FIT side by side skipped: $*"
    exit 0
}

command -v node >/dev/null 2>&1 || skip "node is not installed"
here=$(cd "$(dirname "$0")" && pwd)
[ -x "$bench" ] || { echo "no benchmark binary at $bench" >&2; exit 1; }
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
# One version, the one the README's figures were taken with, and none of its install scripts run.
fitsdk_version=21.222.0
installed=$(node -e "try { console.log(require('$cache/node_modules/@garmin/fitsdk/package.json').version) } catch (e) {}")
if [ "$installed" != "$fitsdk_version" ]; then
    command -v npm >/dev/null 2>&1 || skip "npm is not installed"
    [ -f "$cache/package.json" ] || echo '{ "private": true }' >"$cache/package.json"
    echo "installing @garmin/fitsdk $fitsdk_version into $cache"
    npm install --prefix "$cache" --no-audit --no-fund --silent --ignore-scripts \
        "@garmin/fitsdk@$fitsdk_version" >"$cache/npm.log" 2>&1 \
        || skip "npm could not install @garmin/fitsdk (no network?), see $cache/npm.log"
fi

# Written afresh by our benchmark, so both decoders read the ride it builds now.
ride=$cache/six_hour_ride.fit
rm -f "$ride"

ours() {
    VELMORA_BENCH_FIT_FILE=$ride "$bench" \
        --benchmark_filter='^BM_(DecodeSixHourRideIntoTypedMessages|ParseSixHourRideToSession)$' \
        --benchmark_repetitions=7 --benchmark_format=json >"$1" 2>"$1.log"
}

# Two rounds, each decoder in turn, so that a change of load on a shared machine falls on both.
echo "load before: $(uptime)"
for round in 1 2; do
    echo "round $round: our decoder, then the format owner's"
    ours "$cache/ours-$round.json"
    node "$here/time_owner_decoder.mjs" "$cache" "$ride" 15 >"$cache/owner-$round.json"
done
echo "load after:  $(uptime)"

node - "$cache" <<'EOF'
const fs = require('node:fs');
const path = require('node:path');
const cache = process.argv[2];
const read = (file) => JSON.parse(fs.readFileSync(path.join(cache, file), 'utf8'));
const toMs = { ns: 1e-6, us: 1e-3, ms: 1, s: 1e3 };
const median = (xs) => {
    const s = [...xs].sort((a, b) => a - b);
    return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const owners = [read('owner-1.json'), read('owner-2.json')];
const bytes = owners[0].bytes;
const ownerRuns = owners.flatMap((o) => o.runs_ms);
// Wall time of every run of each of ours, over both rounds.
const ourRuns = {};
for (const file of ['ours-1.json', 'ours-2.json']) {
    for (const b of read(file).benchmarks) {
        if (b.run_type !== 'iteration')
            continue;
        (ourRuns[b.run_name] ??= []).push(b.real_time * toMs[b.time_unit]);
    }
}
const mbps = (ms) => bytes / 1e6 / (ms / 1e3);
const figure = (runs) => `median ${mbps(median(runs)).toFixed(1).padStart(6)} MB/s, `
    + `best ${mbps(Math.min(...runs)).toFixed(1).padStart(6)} MB/s`;

console.log(`file: ${bytes} bytes, ${owners[0].records} records; wall time of ${ownerRuns.length} `
    + `warm runs of the format owner's decoder and of 14 repetitions of each of ours`);
console.log(`format owner's decoder, Decoder.read(): ${figure(ownerRuns)}`);
let failed = false;
for (const [name, label, aim] of [
        ['BM_DecodeSixHourRideIntoTypedMessages', 'typed decode', 60],
        ['BM_ParseSixHourRideToSession', 'parse to a session', 25]]) {
    const runs = ourRuns[name];
    if (!runs) {
        console.log(`${label}: no figure (see ${cache}/ours-*.json.log)`);
        failed = true;
        continue;
    }
    // Medians against medians, and best against best: the best is the figure that a busy
    // machine disturbs least.
    const byMedian = median(ownerRuns) / median(runs);
    const byBest = Math.min(...ownerRuns) / Math.min(...runs);
    const met = byMedian >= aim && byBest >= aim ? 'met' : 'not met';
    console.log(`ours, ${label.padEnd(18)}: ${figure(runs)}; ${byMedian.toFixed(1)} times the `
        + `format owner's by median, ${byBest.toFixed(1)} by best (aim >= ${aim}: ${met})`);
}
process.exit(failed ? 1 : 0);
EOF
