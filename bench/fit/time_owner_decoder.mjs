// Times the FIT format owner's JavaScript decoder on one file: Decoder.read() with its default
// options, warm. Prints one JSON line: the file size, every timed run's wall time and the median.
//
//   node time_owner_decoder.mjs <folder holding node_modules> <file.fit> [runs]

import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { performance } from 'node:perf_hooks';
import { pathToFileURL } from 'node:url';

const [, , moduleFolder, fitPath, runsText] = process.argv;
if (!moduleFolder || !fitPath) {
    console.error('usage: node time_owner_decoder.mjs <module folder> <file.fit> [runs]');
    process.exit(2);
}
const runs = Math.max(1, Number(runsText ?? 15));
const require = createRequire(join(resolve(moduleFolder), 'package.json'));
const { Decoder, Stream } = await import(pathToFileURL(require.resolve('@garmin/fitsdk')).href);

const buffer = readFileSync(fitPath);

function decodeOnce() {
    const decoder = new Decoder(Stream.fromBuffer(buffer));
    const { messages, errors } = decoder.read();
    if (errors.length > 0)
        throw new Error(`the decoder reported: ${errors[0]}`);
    return messages.recordMesgs?.length ?? 0;
}

// Warm-up runs let the JIT settle before anything is timed.
let records = 0;
for (let i = 0; i < 3; ++i)
    records = decodeOnce();

const times = [];
for (let i = 0; i < runs; ++i) {
    const start = performance.now();
    decodeOnce();
    times.push(performance.now() - start);
}
const sorted = [...times].sort((a, b) => a - b);
const median = sorted.length % 2
    ? sorted[(sorted.length - 1) / 2]
    : (sorted[sorted.length / 2 - 1] + sorted[sorted.length / 2]) / 2;
console.log(JSON.stringify({
    bytes: buffer.length,
    records,
    median_ms: median,
    best_ms: sorted[0],
    runs_ms: times,
}));
