// The same generation as the local model layer runs, straight over node-llama-cpp in one
// script: the yardstick for the layer's overhead. Prints one JSON line of measurements.
//
//   node bare-generation.mjs MODEL.gguf INSTRUCTIONS PROMPT MAX_TOKENS

import fs from "node:fs";
import { getLlama, LlamaChatSession, LlamaLogLevel, resolveChatWrapper, ChatMLChatWrapper } from "node-llama-cpp";
import { threadsFor } from "../../../src/HostPlatform/LocalModel/worker-threads.mjs";

const [modelPath, instructions, prompt, maxTokens] = process.argv.slice(2);
const started = performance.now();
const llama = await getLlama({ gpu: false, build: "never", logLevel: LlamaLogLevel.error, logger: () => {} });
const model = await llama.loadModel({ modelPath, gpuLayers: 0 });
const context = await model.createContext({
    contextSize: { min: 512, max: Math.min(model.trainContextSize, 8192) },
    threads: threadsFor(fs.statSync(modelPath).size),
    sequences: 1,
});
const loadMs = performance.now() - started;
const wrapper = resolveChatWrapper({ bosString: model.tokens.bosString, filename: model.filename, fileInfo: model.fileInfo, tokenizer: model.tokenizer }) ?? new ChatMLChatWrapper();
const session = new LlamaChatSession({ contextSequence: context.getSequence(), systemPrompt: instructions, chatWrapper: wrapper });
// The same warm-up the layer's first call gives: the model loaded, the instructions evaluated.
await session.prompt("Hi", { maxTokens: 1 });
session.resetChatHistory();
let first = 0;
let last = 0;
let tokens = 0;
const asked = performance.now();
await session.prompt(prompt, {
    maxTokens: Number(maxTokens),
    temperature: 0,
    onToken: (t) => { tokens += t.length; },
    onTextChunk: () => { last = performance.now(); if (!first) first = last; },
});
process.stdout.write(JSON.stringify({ loadMs, firstTokenMs: first - asked, tokens, tokensPerSecond: (tokens - 1) / ((last - first) / 1000) }) + "\n");
process.exit(0);
