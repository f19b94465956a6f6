// The app's JavaScript worker: one JSON request per line on stdin, one JSON answer per line
// on stdout, each answer carrying its request's "id". It opens no file and no socket, and the
// texts it is sent only ever reach the operations below as strings, never code evaluation.
import { qelRun } from './regex.mjs';
import { qelInspectSQL } from './sql.mjs';

// The regex tool sends its test text, often megabytes, only when it changed: a request
// without "s" means the text of the one before. A fresh process has none and asks for it.
let lastText = null;

// Each operation returns the JSON text of one object, the answer without its id.
const operations = {
    regex: (request) => {
        if (request.s !== undefined)
            lastText = String(request.s);
        else if (lastText === null)
            return '{"needText":true}';
        return qelRun(String(request.p ?? ''), String(request.f ?? ''), lastText, String(request.r ?? ''));
    },
    // Whether a pattern and its flags compile, for the AI's check of a pattern: both reach
    // the RegExp constructor as strings and nothing else.
    compiles: (request) => {
        try {
            new RegExp(String(request.p ?? ''), String(request.f ?? ''));
            return '{"compiled":true}';
        } catch {
            return '{"compiled":false}';
        }
    },
    // The SQL inspection's scripts are the worker's command-line arguments.
    sql: (request) => qelInspectSQL(request, process.argv.slice(2)),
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

// A request of megabytes arrives in many chunks: each chunk is searched once for the end of
// its line, and the pieces are joined only when the line is complete.
let pieces = [];
process.stdin.setEncoding('utf8');
process.stdin.on('data', (chunk) => {
    let start = 0;
    let end;
    while ((end = chunk.indexOf('\n', start)) >= 0) {
        pieces.push(chunk.slice(start, end));
        const reply = answer(pieces.join(''));
        pieces = [];
        if (reply !== null)
            process.stdout.write(reply + '\n');
        start = end + 1;
    }
    if (start < chunk.length)
        pieces.push(chunk.slice(start));
});
// The app closed its end, or went away: nothing will ask again.
process.stdin.on('end', () => process.exit(0));
