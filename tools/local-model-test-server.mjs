#!/usr/bin/env node
// An OpenAI-compatible model server on 127.0.0.1 for tests of the local model layer and of
// the AI features over it. It serves a GGUF file (make one with make-gguf.mjs) through
// node-llama-cpp, or plays a scripted failure:
//
//   node tools/local-model-test-server.mjs [--model FILE] [--mode MODE] [--no-tokenize]
//                                          [--port PORT] [--log FILE] [--unframed] [--word-ms MS]
//                                          [--answer FILE]
//
//   ok        /v1/models, /props, /tokenize and streamed /v1/chat/completions (the default;
//             needs --model)
//   loading   every request answers 503, as a server still loading its model
//   overlong  completions answer 400 with a context error, as for a prompt that does not fit
//   redirect  every request answers 302 to another server
//   scripted  completions stream a fixed answer word by word and end it (no model needed)
//   die       completions stream the first words of that answer, then the server exits
//   hold      completions stream the first words, then hold the stream open until the
//             client closes it
//   garbage   completions answer 200 with bytes that are no event stream, then end
//
// --port listens on that port, so that a server started again after a failure is found where
// the first one was. --log appends one line per event to FILE: "request METHOD PATH", then for
// a scripted completion "messages" and the request's messages as JSON, and for any completion
// "closed by client" when the client closed its stream before the end, or "ended" when the
// server ended it. --unframed (scripted, die and hold) sends a completion's body without length or chunks,
// ended only by closing the connection, as an HTTP/1.0 server does. --word-ms sets the pause
// after each scripted word (15 ms), slow enough with a few hundred to watch an answer stream;
// --answer takes the scripted answer from FILE.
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
const mode = option("--mode") ?? "ok";
const modelPath = option("--model");
const offersTokenize = !args.includes("--no-tokenize");
const port = Number(option("--port") ?? 0);
const logFile = option("--log");
const unframed = args.includes("--unframed");
const log = (line) => { if (logFile) fs.appendFileSync(logFile, line + "\n"); };

// The scripted answer; "die" and "hold" stop after its first words.
const scriptedAnswer = option("--answer") ? fs.readFileSync(option("--answer"), "utf8")
    : "Here are the steps:\n\n- Check the **input**.\n- Fix the error.\n- Run it again.\n";
const scriptedWords = scriptedAnswer.split(/(?<= )/);
const firstWords = 3;
const wordDelayMs = Number(option("--word-ms") ?? 15);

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
        return { write: (text) => response.write(text), end: (text) => response.end(text) };
    }
    const socket = request.socket;
    socket.write("HTTP/1.1 200 OK\r\ncontent-type: text/event-stream\r\nconnection: close\r\n\r\n");
    return { write: (text) => socket.write(text), end: (text) => socket.end(text) };
}

async function scripted(request, response) {
    const body = await readBody(request);
    try {
        log(`messages ${JSON.stringify(JSON.parse(body).messages)}`);
    } catch {}
    const stream = openStream(request, response);
    let closed = false;
    request.socket.on("close", () => {
        if (!closed) log("closed by client");
        closed = true;
    });
    const send = (value) => stream.write(`data: ${JSON.stringify(value)}\n\n`);
    const words = mode === "scripted" ? scriptedWords : scriptedWords.slice(0, firstWords);
    for (const word of words) {
        if (closed) return;
        send({ choices: [{ index: 0, delta: { content: word }, finish_reason: null }] });
        await new Promise((done) => setTimeout(done, wordDelayMs));
    }
    if (closed) return;
    if (mode === "die") {
        log("died");
        process.exit(3);
    }
    if (mode === "hold") return; // until the client closes
    closed = true;
    send({ choices: [{ index: 0, delta: {}, finish_reason: "stop" }] });
    send({ choices: [], usage: { prompt_tokens: 10, completion_tokens: words.length } });
    log("ended");
    stream.end("data: [DONE]\n\n");
}

async function complete(request, response) {
    if (mode === "scripted" || mode === "die" || mode === "hold")
        return scripted(request, response);
    if (mode === "garbage") {
        await readBody(request);
        response.writeHead(200, { "content-type": "text/event-stream" });
        response.write("\u0001\u00ff~~ not a stream ~~\n");
        response.end("data: {\"choices\": [tru\n\n");
        return;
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
    log(`request ${request.method} ${new URL(request.url, "http://127.0.0.1").pathname}`);
    if (mode === "loading") return json(response, 503, { error: { message: "Loading model", code: 503 } });
    if (mode === "redirect") {
        response.writeHead(302, { location: "http://198.51.100.7/v1/models" });
        return response.end();
    }
    const path = new URL(request.url, "http://127.0.0.1").pathname;
    if (request.method === "GET" && path === "/v1/models")
        return json(response, 200, { object: "list", data: [{ id: "test-model", object: "model" }] });
    if (request.method === "POST" && path === "/v1/chat/completions" && !model) return complete(request, response);
    if (!model) return json(response, 404, { error: { message: "no model given" } });
    if (request.method === "GET" && path === "/props")
        return json(response, 200, { default_generation_settings: { n_ctx: model.context.contextSize } });
    if (request.method === "POST" && path === "/tokenize" && offersTokenize) {
        const body = JSON.parse(await readBody(request));
        return json(response, 200, { tokens: Array.from(model.model.tokenize(String(body.content ?? ""))) });
    }
    if (request.method === "POST" && path === "/v1/chat/completions") return complete(request, response);
    json(response, 404, { error: { message: "not found" } });
});

if (modelPath) await loadModel();
server.listen(port, "127.0.0.1", () => process.stdout.write(`listening ${server.address().port}\n`));
process.stdin.on("end", () => process.exit(0));
process.stdin.resume();
