#!/usr/bin/env node
// An OpenAI-compatible model server on 127.0.0.1 for tests of the local model layer and of
// the AI features over it. It serves a GGUF file (make one with make-gguf.mjs) through
// node-llama-cpp, or plays a scripted failure:
//
//   node tools/local-model-test-server.mjs [--model FILE] [--mode MODE] [--no-tokenize]
//
//   ok        /v1/models, /props, /tokenize and streamed /v1/chat/completions (the default;
//             needs --model)
//   loading   every request answers 503, as a server still loading its model
//   overlong  completions answer 400 with a context error, as for a prompt that does not fit
//   redirect  every request answers 302 to another server
//
// It listens on an ephemeral port of 127.0.0.1 only, prints "listening PORT" on stdout, and
// ends when its stdin closes, so a test that dies takes it along.

import http from "node:http";

const args = process.argv.slice(2);
const option = (name) => {
    const at = args.indexOf(name);
    return at >= 0 ? args[at + 1] : undefined;
};
const mode = option("--mode") ?? "ok";
const modelPath = option("--model");
const offersTokenize = !args.includes("--no-tokenize");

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

async function complete(request, response) {
    if (mode === "overlong")
        return json(response, 400, { error: { message: "the request exceeds the available context size", type: "exceed_context_size_error" } });
    const body = JSON.parse(await readBody(request));
    const system = body.messages.find((m) => m.role === "system")?.content ?? "";
    const user = body.messages.filter((m) => m.role === "user").map((m) => m.content).join("\n");
    response.writeHead(200, { "content-type": "text/event-stream", "cache-control": "no-cache" });
    const send = (value) => response.write(`data: ${JSON.stringify(value)}\n\n`);
    let aborted = false;
    const controller = new AbortController();
    response.on("close", () => { aborted = true; controller.abort(); });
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
            response.end("data: [DONE]\n\n");
        } catch (error) {
            if (!aborted) {
                send({ error: { message: String(error?.message ?? error) } });
                response.end();
            }
        } finally {
            session.dispose({ disposeSequence: false });
        }
    });
}

const server = http.createServer(async (request, response) => {
    if (mode === "loading") return json(response, 503, { error: { message: "Loading model", code: 503 } });
    if (mode === "redirect") {
        response.writeHead(302, { location: "http://198.51.100.7/v1/models" });
        return response.end();
    }
    const path = new URL(request.url, "http://127.0.0.1").pathname;
    if (request.method === "GET" && path === "/v1/models")
        return json(response, 200, { object: "list", data: [{ id: "test-model", object: "model" }] });
    if (!model) return json(response, 500, { error: { message: "no model given" } });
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
server.listen(0, "127.0.0.1", () => process.stdout.write(`listening ${server.address().port}\n`));
process.stdin.on("end", () => process.exit(0));
process.stdin.resume();
