// A worker whose runtime finds too little free memory for the model.
process.stdout.write('{"event":"heartbeat"}\n');
process.stdout.write('{"event":"loadFailed","reason":"memory","message":"not enough free memory"}\n');
process.stdin.resume();
