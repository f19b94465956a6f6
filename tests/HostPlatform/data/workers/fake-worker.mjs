// A stand-in worker for the client's tests: its behaviour is the first argument.
//   echo     answers {"id", "echo": request}
//   hang     reads requests and never answers
//   exit     exits on the first request without answering
//   garbage  answers every request with a line that is no JSON
//   picky    never answers a request whose text is "hang", echoes the others
const mode = process.argv[2];
let pending = '';
process.stdin.setEncoding('utf8');
process.stdin.on('data', (chunk) => {
    pending += chunk;
    let end;
    while ((end = pending.indexOf('\n')) >= 0) {
        const request = JSON.parse(pending.slice(0, end));
        pending = pending.slice(end + 1);
        if (mode === 'exit')
            process.exit(3);
        if (mode === 'garbage')
            process.stdout.write('this is not JSON\n');
        else if (mode === 'echo' || (mode === 'picky' && request.text !== 'hang'))
            process.stdout.write(JSON.stringify({ id: request.id, echo: request, pid: process.pid }) + '\n');
    }
});
process.stdin.on('end', () => process.exit(0));
