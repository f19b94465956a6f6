// One schema-held request as the AI suggestions send it, straight over node-llama-cpp in one
// script: the yardstick for the whole path's overhead. A request the runtime breaks inside
// its own scheduling counts as answered (failed) when the failure arrives, as in the worker.
// Prints one JSON line: the load time and each request's milliseconds and outcome.
//
//   node bare-ai-request.mjs MODEL.gguf REQUESTS.json
//   REQUESTS.json: [{"instructions", "prompt", "schema"}, ...]

import fs from "node:fs";
import { LlamaChatSession } from "node-llama-cpp";
import { loadBareModel } from "../HostPlatform/LocalModel/bare-model.mjs";

const [modelPath, requestsPath] = process.argv.slice(2);
const requests = JSON.parse(fs.readFileSync(requestsPath, "utf8"));
let failRunning = null;
process.on("unhandledRejection", (error) => failRunning?.(error));

const started = performance.now();
const loaded = await loadBareModel(modelPath);
const { llama, model, wrapper, contextOptions } = loaded;
let { context } = loaded;
const loadMs = performance.now() - started;
let sequence = context.getSequence();
const warm = new LlamaChatSession({ contextSequence: sequence, systemPrompt: "", chatWrapper: wrapper, autoDisposeSequence: false });
await warm.prompt("Hi", { maxTokens: 1 });
warm.dispose({ disposeSequence: false });

const results = [];
let broken = false;
for (const request of requests) {
    const asked = performance.now();
    if (broken) {
        // A broken context is replaced before the next request, as the worker does.
        await Promise.race([context.dispose().catch(() => {}), new Promise((done) => setTimeout(done, 2000).unref())]);
        context = await model.createContext(contextOptions);
        sequence = context.getSequence();
        broken = false;
    }
    const chat = new LlamaChatSession({ contextSequence: sequence, systemPrompt: request.instructions, chatWrapper: wrapper, autoDisposeSequence: false });
    const grammar = await llama.createGrammarForJsonSchema(request.schema);
    const failed = new Promise((_, reject) => { failRunning = reject; });
    const answer = chat.prompt(request.prompt, { grammar });
    answer.catch(() => {});
    let ok = true;
    try {
        await Promise.race([answer, failed]);
    } catch {
        ok = false;
        broken = true;
    }
    failRunning = null;
    results.push({ ms: performance.now() - asked, ok });
    try { chat.dispose({ disposeSequence: false }); } catch {}
}
process.stdout.write(JSON.stringify({ loadMs, results }) + "\n");
process.exit(0);
