// How many threads the model runtime gets for a model file: small models run faster on few
// threads, since the work per token is too little to share.
import os from "node:os";

export function threadsFor(fileBytes) {
    const cores = Math.max(1, os.availableParallelism?.() ?? os.cpus().length);
    const byMegabytes = Math.round(fileBytes / (128 * 1024 * 1024));
    return Math.min(Math.max(1, byMegabytes), Math.max(1, Math.floor(cores / 2)), 8);
}
