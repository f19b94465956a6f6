// A worker that never answers and never beats.
setInterval(() => {}, 1000);
process.stdin.resume();
