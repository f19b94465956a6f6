#!/usr/bin/env node
// An OpenAI-compatible model server on 127.0.0.1 for tests of the local model layer and of
// the AI features over it. It serves a GGUF file (make one with make-gguf.mjs) through
// node-llama-cpp, or plays a scripted answer or failure:
//
//   node tools/local-model-test-server.mjs [--model FILE] [--mode MODE] [--mode-file FILE]
//                                          [--no-tokenize] [--port PORT] [--log FILE]
//                                          [--unframed] [--word-ms MS] [--answer FILE]
//                                          [--error-message TEXT] [--vision]
//
//   ok        /v1/models, /props, /tokenize and streamed /v1/chat/completions (the default;
//             needs --model)
//   loading   every request answers 503, as a server still loading its model
//   overlong  completions answer 400 with a context error, as for a prompt that does not fit
//   redirect  every request answers 302 to another server
//   scripted  completions stream a fixed answer word by word and end it (no model needed)
//   slow      as scripted, 300 ms after each word unless --word-ms says otherwise
//   stall     completions send their headers and then nothing, until the client closes
//   hold      completions stream the first words, then hold the stream open until the
//             client closes it
//   cut       completions stream the first words, then the connection is dropped; the
//             server stays up
//   die       completions stream the first words of that answer, then the server exits
//   500       every request answers 500 with the server's own message (--error-message)
//   completion500  completions alone answer 500 with that message; the rest is served
//   garbage   completions answer 200 with bytes that are no event stream, then end
//   shapeless completions answer 200 with well-formed events of no known shape, then end
//   down      the listener is closed: connections are refused until another mode is set
//
// --mode-file names a file whose first word is the mode; it is read again on every request
// (and watched, for down), so one server can play every mode in turn under a running
// application. --port listens on that port, so that a server started again after a failure is
// found where the first one was. --log appends one line per event to FILE: "request METHOD
// PATH", then for a scripted completion "messages" and the request's messages as JSON (an
// image part as "<image BYTES bytes>"), and for any completion "closed by client" when the
// client closed its stream before the end, or "ended" when the server ended it. --unframed
// (scripted, slow, hold, cut and die) sends a completion's body without length or chunks,
// ended only by closing the connection, as an HTTP/1.0 server does. --word-ms sets the pause
// after each scripted word (15 ms), slow enough with a few hundred to watch an answer stream;
// --answer takes the scripted answer from FILE, read again for every completion. --vision
// says in /props that the model reads images, as a server with a vision projector does.
//
// It listens on 127.0.0.1 only, prints "listening PORT" on stdout, and ends when its stdin
// closes, so a test that dies takes it along.

import fs from "node:fs";
import http from "node:http";

const args = process.argv.slice(2);
const option = (name) => {
    const at = args.indexOf(name);
    return at >= 0 ? args[at + 1] : undefined;
};
const startMode = option("--mode") ?? "ok";
const modeFile = option("--mode-file");
const modelPath = option("--model");
const offersTokenize = !args.includes("--no-tokenize");
const port = Number(option("--port") ?? 0);
const logFile = option("--log");
const unframed = args.includes("--unframed");
const vision = args.includes("--vision");
const errorMessage = option("--error-message") ?? "model runner crashed: out of memory while loading tensors";
const log = (line) => { if (logFile) fs.appendFileSync(logFile, line + "\n"); };

// The mode now: the mode file's first word when there is one, else --mode.
function currentMode() {
    if (!modeFile) return startMode;
    try {
        return fs.readFileSync(modeFile, "utf8").trim().split(/\s+/)[0] || startMode;
    } catch {
        return startMode;
    }
}

// The scripted answer, read again for every completion; "die", "hold" and "cut" stop after its
// first words.
const defaultAnswer = "Here are the steps:\n\n- Check the **input**.\n- Fix the error.\n- Run it again.\n";
const scriptedWords = () => {
    const file = option("--answer");
    return (file ? fs.readFileSync(file, "utf8") : defaultAnswer).split(/(?<= )/);
};
const firstWords = 3;
const wordDelayMs = (mode) => Number(option("--word-ms") ?? (mode === "slow" ? 300 : 15));

// The request's messages for the log, an image part by its size only.
function loggedMessages(messages) {
    return JSON.stringify(messages, (key, value) =>
        key === "url" && typeof value === "string" && value.startsWith("data:") ? `<image ${value.length} bytes>` : value);
}

let model; // { llama, model, context, wrapper }
async function loadModel() {
    const runtime = await import("node-llama-cpp");
    const llama = await runtime.getLlama({ gpu: false, build: "never", logLevel: runtime.LlamaLogLevel.error, logger: () => {} });
    const loaded = await llama.loadModel({ modelPath, gpuLayers: 0 });
    const context = await loaded.createContext({ contextSize: Math.min(loaded.trainContextSize, 8192), threads: 1 });
    model = { runtime, llama, model: loaded, context, sequence: context.getSequence() };
}

function readBody(request) {
    return new Promise((resolve) => {
        let body = "";
        request.setEncoding("utf8");
        request.on("data", (chunk) => { body += chunk; });
        request.on("end", () => resolve(body));
    });
}

function json(response, status, value) {
    const body = JSON.stringify(value);
    response.writeHead(status, { "content-type": "application/json", "content-length": Buffer.byteLength(body) });
    response.end(body);
}

// One generation at a time, as one context sequence serves them all.
let queue = Promise.resolve();

// A stream of server-sent events; unframed, the body is written on the socket as it stands.
function openStream(request, response) {
    if (!unframed) {
        response.writeHead(200, { "content-type": "text/event-stream", "cache-control": "no-cache" });
        response.flushHeaders();
        return { write: (text) => response.write(text), end: (text) => response.end(text) };
    }
    const socket = request.socket;
    socket.write("HTTP/1.1 200 OK\r\ncontent-type: text/event-stream\r\nconnection: close\r\n\r\n");
    return { write: (text) => socket.write(text), end: (text) => socket.end(text) };
}

async function scripted(request, response, mode) {
    const body = await readBody(request);
    try {
        log(`messages ${loggedMessages(JSON.parse(body).messages)}`);
    } catch {}
    const stream = openStream(request, response);
    let closed = false;
    request.socket.on("close", () => {
        if (!closed) log("closed by client");
        closed = true;
    });
    const send = (value) => stream.write(`data: ${JSON.stringify(value)}\n\n`);
    if (mode === "stall") return; // nothing more until the client closes
    const all = scriptedWords();
    const words = mode === "scripted" || mode === "slow" ? all : all.slice(0, firstWords);
    for (const word of words) {
        if (closed) return;
        send({ choices: [{ index: 0, delta: { content: word }, finish_reason: null }] });
        await new Promise((done) => setTimeout(done, wordDelayMs(mode)));
    }
    if (closed) return;
    if (mode === "die") {
        log("died");
        process.exit(3);
    }
    if (mode === "cut") {
        closed = true;
        log("cut");
        request.socket.destroy();
        return;
    }
    if (mode === "hold") return; // until the client closes
    closed = true;
    send({ choices: [{ index: 0, delta: {}, finish_reason: "stop" }] });
    send({ choices: [], usage: { prompt_tokens: 10, completion_tokens: words.length } });
    log("ended");
    stream.end("data: [DONE]\n\n");
}

const scriptedModes = new Set(["scripted", "slow", "stall", "hold", "cut", "die"]);

async function complete(request, response, mode) {
    if (scriptedModes.has(mode))
        return scripted(request, response, mode);
    if (mode === "garbage") {
        await readBody(request);
        response.writeHead(200, { "content-type": "text/event-stream" });
        response.write("\u0001\u00ff~~ not a stream ~~\n");
        response.end("data: {\"choices\": [tru\n\n");
        log("ended");
        return;
    }
    if (mode === "shapeless") {
        await readBody(request);
        response.writeHead(200, { "content-type": "text/event-stream" });
        response.write("data: {\"status\": \"thinking\"}\n\n");
        response.end("data: {\"progress\": 0.5}\n\n");
        log("ended");
        return;
    }
    if (mode === "completion500") {
        await readBody(request);
        return json(response, 500, { error: { message: errorMessage, type: "server_error", code: 500 } });
    }
    if (mode === "overlong")
        return json(response, 400, { error: { message: "the request exceeds the available context size", type: "exceed_context_size_error" } });
    const body = JSON.parse(await readBody(request));
    const system = body.messages.find((m) => m.role === "system")?.content ?? "";
    const user = body.messages.filter((m) => m.role === "user").map((m) => m.content).join("\n");
    response.writeHead(200, { "content-type": "text/event-stream", "cache-control": "no-cache" });
    const send = (value) => response.write(`data: ${JSON.stringify(value)}\n\n`);
    let aborted = false;
    let ended = false;
    const controller = new AbortController();
    response.on("close", () => {
        if (!ended) log("closed by client");
        aborted = true;
        controller.abort();
    });
    queue = queue.then(async () => {
        if (aborted) return;
        const { runtime, llama } = model;
        const session = new runtime.LlamaChatSession({ contextSequence: model.sequence, systemPrompt: system, autoDisposeSequence: false });
        let completionTokens = 0;
        try {
            const options = {
                maxTokens: body.max_tokens ?? 256,
                signal: controller.signal,
                stopOnAbortSignal: true,
                onToken: (tokens) => { completionTokens += tokens.length; },
                onTextChunk: (text) => send({ choices: [{ index: 0, delta: { content: text }, finish_reason: null }] }),
            };
            if (typeof body.temperature === "number") options.temperature = body.temperature;
            if (typeof body.seed === "number") options.seed = body.seed;
            const schema = body.response_format?.json_schema?.schema;
            if (schema) options.grammar = await llama.createGrammarForJsonSchema(schema);
            const result = await session.promptWithMeta(user, options);
            if (aborted) return;
            const finish = result.stopReason === "maxTokens" ? "length" : "stop";
            send({ choices: [{ index: 0, delta: {}, finish_reason: finish }] });
            send({ choices: [], usage: { prompt_tokens: model.model.tokenize(system + user).length, completion_tokens: completionTokens } });
            ended = true;
            log("ended");
            response.end("data: [DONE]\n\n");
        } catch (error) {
            if (!aborted) {
                ended = true;
                send({ error: { message: String(error?.message ?? error) } });
                response.end();
            }
        } finally {
            session.dispose({ disposeSequence: false });
        }
    });
}

const server = http.createServer(async (request, response) => {
    const mode = currentMode();
    log(`request ${request.method} ${new URL(request.url, "http://127.0.0.1").pathname}`);
    if (mode === "loading") return json(response, 503, { error: { message: "Loading model", code: 503 } });
    if (mode === "500") {
        await readBody(request);
        return json(response, 500, { error: { message: errorMessage, type: "server_error", code: 500 } });
    }
    if (mode === "redirect") {
        response.writeHead(302, { location: "http://198.51.100.7/v1/models" });
        return response.end();
    }
    const path = new URL(request.url, "http://127.0.0.1").pathname;
    if (request.method === "GET" && path === "/v1/models")
        return json(response, 200, { object: "list", data: [{ id: "test-model", object: "model" }] });
    if (request.method === "GET" && path === "/props" && vision && !model)
        return json(response, 200, { default_generation_settings: { n_ctx: 8192 }, modalities: { vision: true } });
    if (request.method === "POST" && path === "/v1/chat/completions" && !model) return complete(request, response, mode);
    if (!model) return json(response, 404, { error: { message: "no model given" } });
    if (request.method === "GET" && path === "/props")
        return json(response, 200, { default_generation_settings: { n_ctx: model.context.contextSize }, modalities: { vision } });
    if (request.method === "POST" && path === "/tokenize" && offersTokenize) {
        const body = JSON.parse(await readBody(request));
        return json(response, 200, { tokens: Array.from(model.model.tokenize(String(body.content ?? ""))) });
    }
    if (request.method === "POST" && path === "/v1/chat/completions") return complete(request, response, mode);
    json(response, 404, { error: { message: "not found" } });
});

// Down closes the listener and every open connection; another mode opens it again on the
// same port.
const sockets = new Set();
server.on("connection", (socket) => {
    sockets.add(socket);
    socket.on("close", () => sockets.delete(socket));
});
let listening = false;
let boundPort = port;
function goDown() {
    if (!listening) return;
    listening = false;
    server.close();
    for (const socket of sockets) socket.destroy();
    log("down");
}
function comeUp(announce) {
    if (listening) return;
    listening = true;
    server.listen(boundPort, "127.0.0.1", () => {
        boundPort = server.address().port;
        if (announce) process.stdout.write(`listening ${boundPort}\n`);
        else log("up");
        if (currentMode() === "down") goDown();
    });
}
if (modeFile) {
    setInterval(() => {
        if (currentMode() === "down") goDown();
        else comeUp(false);
    }, 100);
}

if (modelPath) await loadModel();
comeUp(true);
process.stdin.on("end", () => process.exit(0));
process.stdin.resume();
