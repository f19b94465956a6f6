#!/usr/bin/env node
// Writes a qwen2-shaped GGUF model with seeded random weights, so the local model layer can
// be tested and measured on a real file without shipping or downloading one.
//
//   node tools/make-gguf.mjs tiny OUT.gguf [--seed N]   a few hundred KB, loads in a blink
//   ... [--context N]                                   another training context length
//   node tools/make-gguf.mjs 0.5b OUT.gguf [--seed N]   the Qwen2.5-0.5B shape in Q8_0 (~530 MB)
//
// The answers of such a model are noise; only their structure (token counts, lengths,
// grammar-bound JSON) is meaningful. Special tokens get zero embeddings, so their logits stay
// at zero while the ordinary tokens' spread around it: random text rarely ends itself early.

import { openSync, writeSync, closeSync, mkdirSync } from "node:fs";
import { dirname } from "node:path";

const shapes = {
    tiny: { vocab: 512, embd: 64, layers: 4, heads: 4, headsKV: 2, ff: 128, context: 2048, scale: 0.5 },
    "0.5b": { vocab: 151936, embd: 896, layers: 24, heads: 14, headsKV: 2, ff: 4864, context: 32768, scale: 0.05 },
};

const [shapeName, outPath, ...rest] = process.argv.slice(2);
const shape = shapes[shapeName];
if (!shape || !outPath) {
    process.stderr.write("usage: make-gguf.mjs tiny|0.5b OUT.gguf [--seed N] [--context N] [--vocab N]\n");
    process.exit(2);
}
const contextIndex = rest.indexOf("--context");
if (contextIndex >= 0) shape.context = Number(rest[contextIndex + 1]) >>> 0;
// A larger vocabulary on a small shape brings the byte-level tokens of the real sizes (pieces
// that end inside a UTF-8 character) without the weight of their layers.
const vocabIndex = rest.indexOf("--vocab");
if (vocabIndex >= 0) shape.vocab = Number(rest[vocabIndex + 1]) >>> 0;
const seedIndex = rest.indexOf("--seed");
let seed = seedIndex >= 0 ? Number(rest[seedIndex + 1]) >>> 0 : 20250101;

// xorshift32: fast, seeded, plenty for noise.
function nextU32() {
    seed ^= seed << 13; seed >>>= 0;
    seed ^= seed >>> 17;
    seed ^= seed << 5; seed >>>= 0;
    return seed;
}

// GPT-2's byte-level alphabet: every byte has a printable stand-in character.
function byteAlphabet() {
    const printable = [];
    for (let b = 0x21; b <= 0x7e; b++) printable.push(b);
    for (let b = 0xa1; b <= 0xac; b++) printable.push(b);
    for (let b = 0xae; b <= 0xff; b++) printable.push(b);
    const map = new Array(256);
    let extra = 0;
    for (let b = 0; b < 256; b++)
        map[b] = String.fromCodePoint(printable.includes(b) ? b : 256 + extra++);
    return map;
}

function vocabulary(size) {
    const bytes = byteAlphabet();
    const specials = ["<|endoftext|>", "<|im_start|>", "<|im_end|>"];
    const tokens = [...bytes];
    const merges = [];
    // Pairs first (letters and the space stand-in lead, so English-ish text compresses),
    // then triples, until the vocabulary is full.
    const order = [..."etaoinshrdlcumwfgypbvkjxqz", "Ġ", ..."ETAOINSHRDLCUMWFGYPBVKJXQZ0123456789{}\":,.[]-_/"]
        .map((c) => bytes.indexOf(c)).filter((i) => i >= 0);
    for (let b = 0; b < 256; b++) if (!order.includes(b)) order.push(b);
    const wanted = size - specials.length;
    outer: for (const a of order) {
        for (const b of order) {
            if (tokens.length >= wanted) break outer;
            tokens.push(bytes[a] + bytes[b]);
            merges.push(`${bytes[a]} ${bytes[b]}`);
        }
    }
    const pairs = tokens.slice(256);
    triples: for (const c of order) {
        for (const pair of pairs) {
            if (tokens.length >= wanted) break triples;
            tokens.push(pair + bytes[c]);
            merges.push(`${pair} ${bytes[c]}`);
        }
    }
    const unique = [...new Set(tokens)];
    const types = unique.map(() => 1);
    for (const s of specials) { unique.push(s); types.push(3); }
    return { tokens: unique, types, merges: [...new Set(merges)], specialStart: unique.length - specials.length };
}

// ---- GGUF writing ----
const GGUF = { u32: 4, i32: 5, f32: 6, bool: 7, string: 8, array: 9, u64: 10 };
const F32 = 0, Q8_0 = 8;

class Writer {
    constructor(fd) { this.fd = fd; this.offset = 0; this.chunks = []; this.pending = 0; }
    push(buf) {
        this.chunks.push(buf); this.pending += buf.length; this.offset += buf.length;
        if (this.pending > 1 << 22) this.flush();
    }
    flush() { for (const c of this.chunks) writeSync(this.fd, c); this.chunks = []; this.pending = 0; }
    u32(v) { const b = Buffer.alloc(4); b.writeUInt32LE(v); this.push(b); }
    i32(v) { const b = Buffer.alloc(4); b.writeInt32LE(v); this.push(b); }
    u64(v) { const b = Buffer.alloc(8); b.writeBigUInt64LE(BigInt(v)); this.push(b); }
    f32(v) { const b = Buffer.alloc(4); b.writeFloatLE(v); this.push(b); }
    str(s) { const b = Buffer.from(s, "utf8"); this.u64(b.length); this.push(b); }
    pad(align) { const n = (align - (this.offset % align)) % align; if (n) this.push(Buffer.alloc(n)); }
}

function kv(w, key, type, value, elementType) {
    w.str(key); w.u32(type);
    if (type === GGUF.array) {
        w.u32(elementType); w.u64(value.length);
        for (const v of value) scalar(w, elementType, v);
    } else scalar(w, type, value);
}
function scalar(w, type, v) {
    switch (type) {
        case GGUF.u32: return w.u32(v);
        case GGUF.i32: return w.i32(v);
        case GGUF.f32: return w.f32(v);
        case GGUF.bool: return w.push(Buffer.from([v ? 1 : 0]));
        case GGUF.string: return w.str(v);
        case GGUF.u64: return w.u64(v);
    }
    throw new Error(`type ${type}`);
}

function float16(value) {
    const f = new Float32Array([value]);
    const x = new Uint32Array(f.buffer)[0];
    const sign = (x >>> 16) & 0x8000;
    let exp = ((x >>> 23) & 0xff) - 127 + 15;
    const mant = (x >>> 13) & 0x3ff;
    if (exp <= 0) return sign;
    if (exp >= 31) return sign | 0x7c00;
    return sign | (exp << 10) | mant;
}

const s = shape;
const headDim = s.embd / s.heads;
const vocab = vocabulary(s.vocab);
const tensors = [];
const matrix = (name, cols, rows, opts = {}) => tensors.push({ name, dims: [cols, rows], type: Q8_0, ...opts });
const vector = (name, n, fill) => tensors.push({ name, dims: [n], type: F32, fill });
matrix("token_embd.weight", s.embd, vocab.tokens.length, { zeroRowsFrom: vocab.specialStart });
vector("output_norm.weight", s.embd, 1);
for (let l = 0; l < s.layers; l++) {
    const p = `blk.${l}.`;
    vector(p + "attn_norm.weight", s.embd, 1);
    matrix(p + "attn_q.weight", s.embd, s.embd);
    vector(p + "attn_q.bias", s.embd, 0);
    matrix(p + "attn_k.weight", s.embd, s.headsKV * headDim);
    vector(p + "attn_k.bias", s.headsKV * headDim, 0);
    matrix(p + "attn_v.weight", s.embd, s.headsKV * headDim);
    vector(p + "attn_v.bias", s.headsKV * headDim, 0);
    matrix(p + "attn_output.weight", s.embd, s.embd);
    vector(p + "ffn_norm.weight", s.embd, 1);
    matrix(p + "ffn_gate.weight", s.embd, s.ff);
    matrix(p + "ffn_up.weight", s.embd, s.ff);
    matrix(p + "ffn_down.weight", s.ff, s.embd);
}
const ALIGN = 32;
const byteSize = (t) => {
    const n = t.dims.reduce((a, b) => a * b, 1);
    return t.type === F32 ? n * 4 : (n / 32) * 34;
};
let dataOffset = 0;
for (const t of tensors) {
    t.offset = dataOffset;
    dataOffset += Math.ceil(byteSize(t) / ALIGN) * ALIGN;
}

const chatTemplate =
    "{% for message in messages %}{{'<|im_start|>' + message['role'] + '\\n' + message['content'] + '<|im_end|>' + '\\n'}}{% endfor %}" +
    "{% if add_generation_prompt %}{{ '<|im_start|>assistant\\n' }}{% endif %}";

mkdirSync(dirname(outPath), { recursive: true });
const fd = openSync(outPath, "w");
const w = new Writer(fd);
w.push(Buffer.from("GGUF", "latin1"));
w.u32(3);
w.u64(tensors.length);
const meta = [
    ["general.architecture", GGUF.string, "qwen2"],
    ["general.name", GGUF.string, `quillbox-random-${shapeName}`],
    ["general.alignment", GGUF.u32, ALIGN],
    ["general.file_type", GGUF.u32, 7],
    ["qwen2.context_length", GGUF.u32, s.context],
    ["qwen2.embedding_length", GGUF.u32, s.embd],
    ["qwen2.block_count", GGUF.u32, s.layers],
    ["qwen2.feed_forward_length", GGUF.u32, s.ff],
    ["qwen2.attention.head_count", GGUF.u32, s.heads],
    ["qwen2.attention.head_count_kv", GGUF.u32, s.headsKV],
    ["qwen2.rope.freq_base", GGUF.f32, 1000000],
    ["qwen2.attention.layer_norm_rms_epsilon", GGUF.f32, 1e-6],
    ["tokenizer.ggml.model", GGUF.string, "gpt2"],
    ["tokenizer.ggml.pre", GGUF.string, "qwen2"],
    ["tokenizer.ggml.tokens", GGUF.array, vocab.tokens, GGUF.string],
    ["tokenizer.ggml.token_type", GGUF.array, vocab.types, GGUF.i32],
    ["tokenizer.ggml.merges", GGUF.array, vocab.merges, GGUF.string],
    ["tokenizer.ggml.eos_token_id", GGUF.u32, vocab.specialStart + 2],
    ["tokenizer.ggml.padding_token_id", GGUF.u32, vocab.specialStart],
    ["tokenizer.ggml.bos_token_id", GGUF.u32, vocab.specialStart],
    ["tokenizer.ggml.add_bos_token", GGUF.bool, false],
    ["tokenizer.chat_template", GGUF.string, chatTemplate],
];
w.u64(meta.length);
for (const [key, type, value, elementType] of meta) kv(w, key, type, value, elementType);
for (const t of tensors) {
    w.str(t.name);
    w.u32(t.dims.length);
    for (const d of t.dims) w.u64(d);
    w.u32(t.type);
    w.u64(t.offset);
}
w.pad(ALIGN);

const dataStart = w.offset;
for (const t of tensors) {
    const at = w.offset - dataStart;
    if (at < t.offset) w.push(Buffer.alloc(t.offset - at));
    if (t.type === F32) {
        const b = Buffer.alloc(t.dims[0] * 4);
        for (let i = 0; i < t.dims[0]; i++) b.writeFloatLE(t.fill, i * 4);
        w.push(b);
        continue;
    }
    const [cols, rows] = t.dims;
    const blocksPerRow = cols / 32;
    const d = float16(s.scale / 127);
    for (let r = 0; r < rows; r++) {
        const row = Buffer.alloc(blocksPerRow * 34);
        const zero = t.zeroRowsFrom !== undefined && r >= t.zeroRowsFrom;
        for (let blk = 0; blk < blocksPerRow; blk++) {
            const o = blk * 34;
            row.writeUInt16LE(zero ? 0 : d, o);
            if (zero) continue;
            for (let i = 0; i < 32; i += 4) {
                const x = nextU32();
                row[o + 2 + i] = x & 0xff; row[o + 3 + i] = (x >>> 8) & 0xff;
                row[o + 4 + i] = (x >>> 16) & 0xff; row[o + 5 + i] = x >>> 24;
            }
        }
        w.push(row);
    }
}
w.pad(ALIGN);
w.flush();
closeSync(fd);
