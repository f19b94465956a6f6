// The same generation as the local model layer runs, straight over node-llama-cpp in one
// script: the yardstick for the layer's overhead. Prints one JSON line of measurements.
//
//   node bare-generation.mjs MODEL.gguf INSTRUCTIONS PROMPT MAX_TOKENS

import { LlamaChatSession } from "node-llama-cpp";
import { loadBareModel } from "./bare-model.mjs";

const [modelPath, instructions, prompt, maxTokens] = process.argv.slice(2);
const started = performance.now();
const { context, wrapper } = await loadBareModel(modelPath);
const loadMs = performance.now() - started;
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
