// A worker that dies as soon as it is given work.
process.stdin.once("data", () => process.exit(3));
process.stdout.write('{"event":"heartbeat"}\n');
setInterval(() => process.stdout.write('{"event":"heartbeat"}\n'), 200);
