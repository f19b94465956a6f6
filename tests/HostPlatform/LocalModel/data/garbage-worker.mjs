// A worker whose output is not the protocol: no heartbeat ever reads as one.
setInterval(() => process.stdout.write("Loading model... 42%\n{not json\n"), 50);
process.stdin.resume();
