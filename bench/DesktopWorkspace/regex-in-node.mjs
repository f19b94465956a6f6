// The regex runner's loop timed inside a bare Node process, beside the app's round trip:
// the same text, pattern and replacement as bench_qeljsregex, built the same way.
// Prints the mean milliseconds of one qelRun call.
import { qelRun } from '../../src/HostPlatform/JavaScript/regex.mjs';
import { sampleText, pattern, flags, replacement } from './regex-sample.mjs';

const text = sampleText();
const rounds = Number(process.argv[2] ?? 20);
qelRun(pattern, flags, text, replacement); // warm
const start = process.hrtime.bigint();
for (let i = 0; i < rounds; i++)
    qelRun(pattern, flags, text, replacement);
console.log(Number(process.hrtime.bigint() - start) / 1e6 / rounds);
