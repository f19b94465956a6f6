// One structured answer straight over node-llama-cpp, held to a JSON schema as the local model
// layer holds it: the yardstick for the suggestions' overhead. Prints one JSON line.
//
//   node bare-structured-generation.mjs MODEL.gguf INSTRUCTIONS PROMPT SCHEMA_JSON MAX_TOKENS

import { LlamaChatSession } from "node-llama-cpp";
import { loadBareModel } from "../HostPlatform/LocalModel/bare-model.mjs";

const [modelPath, instructions, prompt, schemaText, maxTokens] = process.argv.slice(2);
const { llama, context, wrapper } = await loadBareModel(modelPath);
const sequence = context.getSequence();
const warm = new LlamaChatSession({ contextSequence: sequence, systemPrompt: instructions, chatWrapper: wrapper, autoDisposeSequence: false });
// The same warm-up as the layer's first call: the model loaded, the instructions evaluated.
await warm.prompt("Hi", { maxTokens: 1 });
warm.dispose({ disposeSequence: false });
// A new session per call, as the suggestions make one, with the schema's grammar made per call too.
const asked = performance.now();
const session = new LlamaChatSession({ contextSequence: sequence, systemPrompt: instructions, chatWrapper: wrapper, autoDisposeSequence: false });
const grammar = await llama.createGrammarForJsonSchema(JSON.parse(schemaText));
let tokens = 0;
const report = (failed) => {
    process.stdout.write(JSON.stringify({ answerMs: performance.now() - asked, tokens, failed }) + "\n");
};
// Random weights can pick a token the grammar cannot take; the runtime then rejects outside the
// call. That ends the answer as the layer's worker ends it, so it is timed all the same.
process.on("unhandledRejection", () => report(true));
try {
    await session.promptWithMeta(prompt, { maxTokens: Number(maxTokens), grammar, onToken: (t) => { tokens += t.length; } });
    report(false);
} catch {
    report(true);
}
