// The app's JavaScript worker: one JSON request per line on stdin, one JSON answer per line
// on stdout, each answer carrying its request's "id". It opens no file and no socket, and the
// texts it is sent only ever reach the operations below as strings, never code evaluation.
import { qelRun } from './regex.mjs';

// Each operation returns the JSON text of one object, the answer without its id.
const operations = {
    regex: (request) => qelRun(String(request.p ?? ''), String(request.f ?? ''), String(request.s ?? ''), String(request.r ?? '')),
};

function answer(line) {
    let request;
    try {
        request = JSON.parse(line);
    } catch {
        return null;
    }
    const id = Number.isSafeInteger(request?.id) ? request.id : 0;
    let body;
    try {
        const operation = operations[request.op];
        body = operation ? operation(request) : JSON.stringify({ error: 'Unknown operation' });
    } catch (error) {
        body = JSON.stringify({ error: String(error?.message ?? error) });
    }
    // Splices the id into the answer's text: the answer may be megabytes, read it again no more.
    return body === '{}' ? `{"id":${id}}` : `{"id":${id},${body.slice(1)}`;
}

let pending = '';
process.stdin.setEncoding('utf8');
process.stdin.on('data', (chunk) => {
    pending += chunk;
    let end;
    while ((end = pending.indexOf('\n')) >= 0) {
        const line = pending.slice(0, end);
        pending = pending.slice(end + 1);
        const reply = answer(line);
        if (reply !== null)
            process.stdout.write(reply + '\n');
    }
});
// The app closed its end, or went away: nothing will ask again.
process.stdin.on('end', () => process.exit(0));
