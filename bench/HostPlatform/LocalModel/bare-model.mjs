// The model loaded straight over node-llama-cpp as the local model layer's worker loads it:
// CPU only, the training context capped at 8192, threads by model size. For the bare scripts
// the benchmarks measure the layer against.

import fs from "node:fs";
import { getLlama, LlamaLogLevel, resolveChatWrapper, ChatMLChatWrapper } from "node-llama-cpp";
import { threadsFor } from "../../../src/HostPlatform/LocalModel/worker-threads.mjs";

export async function loadBareModel(modelPath) {
    const llama = await getLlama({ gpu: false, build: "never", logLevel: LlamaLogLevel.error, logger: () => {} });
    const model = await llama.loadModel({ modelPath, gpuLayers: 0 });
    const contextOptions = {
        contextSize: { min: 512, max: Math.min(model.trainContextSize, 8192) },
        threads: threadsFor(fs.statSync(modelPath).size),
        sequences: 1,
    };
    const context = await model.createContext(contextOptions);
    const wrapper = resolveChatWrapper({ bosString: model.tokens.bosString, filename: model.filename, fileInfo: model.fileInfo, tokenizer: model.tokenizer }) ?? new ChatMLChatWrapper();
    // The options come along so that a script can replace a broken context as the worker does.
    return { llama, model, context, wrapper, contextOptions };
}
