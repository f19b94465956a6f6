// The local model worker: loads one GGUF file with node-llama-cpp and answers the app's
// requests, one JSON object per line on stdin, replies one per line on stdout. Nothing else
// is ever written to stdout, and prompts and answers are never logged anywhere.
//
//   node llama-worker.mjs MODEL.gguf
//
// Events: {"event":"heartbeat"} every few seconds; {"event":"loaded",...} or
// {"event":"loadFailed","reason":"invalid"|"memory"|"runtime","message":...} once.
// Requests: {"id",op:"tokenize",text} -> {"id",count}
//           {"id",op:"prewarm",instructions,prefix}  -> {"id",done:true}
//           {"id",op:"generate",instructions,prompt,maxTokens,temperature,seed,greedy,schema,stream}
//               -> {"id",chunk} ... then {"id",done:true,text,outputTokens,promptTokens,stoppedAtLimit}
//           {"id",op:"cancel",target}
// Failures: {"id",error:"contextExceeded"|"generation"|"cancelled",message}.

import os from "node:os";
import fs from "node:fs";
import readline from "node:readline";
import { threadsFor } from "./worker-threads.mjs";

const modelPath = process.argv[2];
const write = (object) => process.stdout.write(JSON.stringify(object) + "\n");
// Diagnostics of the runtime go to stderr, which the app drops; stdout stays the protocol.
console.log = console.info = console.warn = console.error = () => {};

const heartbeat = setInterval(() => write({ event: "heartbeat" }), 5000);
write({ event: "heartbeat" });

let runtime;
let loaded; // { llama, model, context, sequence, wrapper, templateTokens }

async function load() {
    try {
        runtime = await import("node-llama-cpp");
    } catch (error) {
        return { reason: "runtime", message: String(error?.message ?? error) };
    }
    let stat;
    try {
        stat = fs.statSync(modelPath);
        if (!stat.isFile()) throw new Error("not a file");
    } catch (error) {
        return { reason: "invalid", message: "the model file cannot be read" };
    }
    const { getLlama, readGgufFileInfo, GgufInsights, LlamaLogLevel } = runtime;
    let llama;
    try {
        llama = await getLlama({ gpu: false, build: "never", logLevel: LlamaLogLevel.error, logger: () => {}, progressLogs: false });
    } catch (error) {
        return { reason: "runtime", message: String(error?.message ?? error) };
    }
    let contextSize;
    try {
        const info = await readGgufFileInfo(modelPath, { readTensorInfo: true });
        const insights = await GgufInsights.from(info, llama);
        contextSize = Math.min(insights.trainContextSize ?? 8192, 8192);
        const modelRam = insights.estimateModelResourceRequirements({ gpuLayers: 0 }).cpuRam;
        const contextRam = insights.estimateContextResourceRequirements({ contextSize: Math.min(contextSize, 512), modelGpuLayers: 0 }).cpuRam;
        if (modelRam + contextRam > os.freemem()) return { reason: "memory", message: "not enough free memory for the model" };
    } catch (error) {
        return { reason: "invalid", message: String(error?.message ?? error) };
    }
    try {
        const threads = threadsFor(stat.size);
        const model = await llama.loadModel({ modelPath, gpuLayers: 0 });
        const contextOptions = { contextSize: { min: Math.min(512, contextSize), max: contextSize }, threads, sequences: 1 };
        const context = await model.createContext(contextOptions);
        const sequence = context.getSequence();
        const wrapper = runtime.resolveChatWrapper({ bosString: model.tokens.bosString, filename: model.filename, fileInfo: model.fileInfo, tokenizer: model.tokenizer }) ?? new runtime.ChatMLChatWrapper();
        loaded = { llama, model, context, sequence, wrapper, threads, contextOptions, broken: false };
        loaded.templateTokens = templateTokens("", "");
        return null;
    } catch (error) {
        return { reason: "invalid", message: String(error?.message ?? error) };
    }
}

// Tokens the chat template itself adds around the instructions and the prompt.
function templateTokens(instructions, prompt) {
    const history = [{ type: "system", text: instructions }, { type: "user", text: prompt }, { type: "model", response: [] }];
    const { contextText } = loaded.wrapper.generateContextState({ chatHistory: history });
    return contextText.tokenize(loaded.model.tokenizer).length;
}

const ready = load().then((failure) => {
    if (failure) {
        write({ event: "loadFailed", ...failure });
        return false;
    }
    write({ event: "loaded", contextSize: loaded.context.contextSize, trainContextSize: loaded.model.trainContextSize, threads: loaded.threads });
    return true;
});

// The runtime can fail inside its own batch scheduling, where nothing awaits the failure: a
// schema-held answer whose grammar has already ended is one such case ("Unexpected empty
// grammar stack"). The failure then arrives here instead of ending the process, fails the call
// that was running, and leaves its context unusable, so the next call gets a fresh one.
let failRunning = null;
process.on("unhandledRejection", (error) => {
    if (loaded) loaded.broken = true;
    failRunning?.(error);
});

async function renewContext() {
    const stale = loaded.context;
    loaded.broken = false;
    // The stale context may wait forever on the batch that failed; it is not waited for long.
    await Promise.race([stale.dispose().catch(() => {}), new Promise((done) => setTimeout(done, 2000).unref())]);
    loaded.context = await loaded.model.createContext(loaded.contextOptions);
    loaded.sequence = loaded.context.getSequence();
}

// One generation at a time. Later calls wait their turn in order, except that an interactive
// call goes ahead of the waiting ones that are not; any can be cancelled while waiting.
const waiting = [];
const pending = new Map(); // id -> AbortController
let draining = false;

function enqueue(request, work) {
    const controller = new AbortController();
    pending.set(request.id, controller);
    const job = { request, work, controller };
    const at = request.interactive ? waiting.findIndex((other) => !other.request.interactive) : -1;
    waiting.splice(at < 0 ? waiting.length : at, 0, job);
    if (!draining) void drain();
}

async function drain() {
    draining = true;
    while (waiting.length) {
        const { request, work, controller } = waiting.shift();
        try {
            if (controller.signal.aborted) write({ id: request.id, error: "cancelled" });
            else if (!(await ready)) write({ id: request.id, error: "generation", message: "the model is not loaded" });
            else {
                if (loaded.broken) await renewContext();
                await work(controller.signal);
            }
        } catch (error) {
            if (controller.signal.aborted) write({ id: request.id, error: "cancelled" });
            else write({ id: request.id, error: "generation", message: String(error?.message ?? error).slice(0, 200) });
        } finally {
            pending.delete(request.id);
        }
    }
    draining = false;
}

function session(instructions) {
    return new runtime.LlamaChatSession({
        contextSequence: loaded.sequence,
        systemPrompt: instructions,
        chatWrapper: loaded.wrapper,
        autoDisposeSequence: false,
    });
}

async function generate(request, signal) {
    const instructions = request.instructions ?? "";
    const promptTokens = templateTokens(instructions, request.prompt ?? "");
    const room = loaded.context.contextSize - promptTokens;
    const limit = request.maxTokens ?? room;
    // The runtime would silently drop what does not fit; refuse instead.
    if (room <= 0 || limit > room)
        return write({ id: request.id, error: "contextExceeded", promptTokens, contextSize: loaded.context.contextSize });
    const chat = session(instructions);
    try {
        const options = { maxTokens: limit, signal, stopOnAbortSignal: false };
        if (request.greedy) options.temperature = 0;
        else if (typeof request.temperature === "number") options.temperature = request.temperature;
        if (typeof request.seed === "number") options.seed = request.seed;
        if (request.schema) options.grammar = await loaded.llama.createGrammarForJsonSchema(request.schema);
        let outputTokens = 0;
        let text = "";
        options.onToken = (tokens) => { outputTokens += tokens.length; };
        if (request.stream)
            options.onTextChunk = (chunk) => { text += chunk; write({ id: request.id, chunk }); };
        const failed = new Promise((_, reject) => { failRunning = reject; });
        const answer = chat.promptWithMeta(request.prompt ?? "", options);
        // After a failure the answer never settles, or settles late; either way nobody reads it.
        answer.catch(() => {});
        const result = await Promise.race([answer, failed]);
        text = result.responseText;
        write({ id: request.id, done: true, text, outputTokens, promptTokens, stoppedAtLimit: result.stopReason === "maxTokens" });
    } finally {
        failRunning = null;
        try {
            chat.dispose({ disposeSequence: false });
        } catch {}
    }
}

async function prewarm(request) {
    const chat = session(request.instructions ?? "");
    try {
        await chat.preloadPrompt(request.prefix ?? "");
        write({ id: request.id, done: true });
    } finally {
        chat.dispose({ disposeSequence: false });
    }
}

function handle(line) {
    let request;
    try {
        request = JSON.parse(line);
    } catch {
        return;
    }
    if (!request || typeof request !== "object") return;
    switch (request.op) {
        case "tokenize":
            ready.then((ok) => {
                if (!ok) return write({ id: request.id, error: "generation", message: "the model is not loaded" });
                write({ id: request.id, count: loaded.model.tokenize(String(request.text ?? "")).length });
            });
            break;
        case "generate":
            enqueue(request, (signal) => generate(request, signal));
            break;
        case "prewarm":
            enqueue(request, () => prewarm(request));
            break;
        case "cancel":
            pending.get(request.target)?.abort();
            break;
    }
}

const input = readline.createInterface({ input: process.stdin });
input.on("line", handle);
// The app ends the worker by closing its stdin (after its idle time, or on quit).
input.on("close", async () => {
    clearInterval(heartbeat);
    for (const controller of pending.values()) controller.abort();
    try {
        await loaded?.context.dispose();
        await loaded?.model.dispose();
    } catch {}
    process.exit(0);
});
