// Makes a page's browser one without WebAssembly tail calls, as Safari before 18.2, Chrome before
// 112 and Firefox before 121 are: every way of compiling a module refuses one whose code has a
// return_call, return_call_indirect or return_call_ref instruction, with the CompileError such a
// browser gives. (This Chromium has no switch that turns them off; the test checks the shim
// against a module with a tail call and one without.)
//
// Runs in the page (puppeteer's evaluateOnNewDocument), so it is one function with no imports.
export function withoutTailCalls() {
  const TAIL_CALLS = { 0x12: 'return_call', 0x13: 'return_call_indirect', 0x15: 'return_call_ref' };

  // Walks every instruction of every function body; throws when it meets an opcode it does not
  // know or loses its place (a body must end exactly where its size says).
  function tailCallIn(input) {
    const b = input instanceof ArrayBuffer ? new Uint8Array(input)
      : new Uint8Array(input.buffer, input.byteOffset, input.byteLength);
    let p = 8;
    const u = () => {
      let r = 0, s = 0, x;
      do { x = b[p++]; r += (x & 0x7f) * 2 ** s; s += 7; } while (x & 0x80);
      return r;
    };
    const skip = (n) => { p += n; };
    const blockType = () => {
      const x = b[p];
      if (x === 0x40 || (x >= 0x6f && x <= 0x7f)) p++;
      else u();
    };
    const memarg = () => { const align = u(); if (align & 0x40) u(); u(); };
    while (p < b.length) {
      const id = b[p++];
      const size = u();
      const end = p + size;
      if (id === 10) {
        const count = u();
        for (let f = 0; f < count; f++) {
          const bodyEnd = u() + p;
          for (let groups = u(); groups > 0; groups--) { u(); skip(1); }
          while (p < bodyEnd) {
            const op = b[p++];
            if (op in TAIL_CALLS) return TAIL_CALLS[op];
            if (op <= 0x01 || op === 0x05 || op === 0x0b || op === 0x0f || op === 0x19 ||
                op === 0x1a || op === 0x1b || op === 0xd1 || (op >= 0x45 && op <= 0xc4)) continue;
            if (op >= 0x02 && op <= 0x04 || op === 0x06) { blockType(); continue; }
            if (op === 0x07 || op === 0x08 || op === 0x09 || op === 0x18 || op === 0x0c ||
                op === 0x0d || op === 0x10 || op === 0x14 || (op >= 0x20 && op <= 0x26) ||
                op === 0x3f || op === 0x40 || op === 0xd0 || op === 0xd2) { u(); continue; }
            if (op === 0x0e) { for (let n = u(); n >= 0; n--) u(); continue; }
            if (op === 0x11) { u(); u(); continue; }
            if (op === 0x1c) { skip(u()); continue; }
            if (op >= 0x28 && op <= 0x3e) { memarg(); continue; }
            if (op === 0x41 || op === 0x42) { u(); continue; }
            if (op === 0x43) { skip(4); continue; }
            if (op === 0x44) { skip(8); continue; }
            if (op === 0xfc) {
              const sub = u();
              if (sub <= 7) continue;
              if (sub === 8 || sub === 10 || sub === 12 || sub === 14) { u(); u(); continue; }
              if (sub <= 17) { u(); continue; }
            }
            if (op === 0xfd) {
              const sub = u();
              if (sub <= 11 || sub === 92 || sub === 93) { memarg(); continue; }
              if (sub === 12 || sub === 13) { skip(16); continue; }
              if (sub >= 21 && sub <= 34) { skip(1); continue; }
              if (sub >= 84 && sub <= 91) { memarg(); skip(1); continue; }
              continue;
            }
            if (op === 0xfe) {
              if (u() === 3) skip(1);
              else memarg();
              continue;
            }
            throw new Error(`the check met opcode 0x${op.toString(16)} it does not know`);
          }
          if (p !== bodyEnd) throw new Error('the check lost its place in function ' + f);
        }
      }
      p = end;
    }
    return null;
  }

  const refuse = (bytes) => {
    const found = tailCallIn(bytes);
    if (found) throw new WebAssembly.CompileError(`WebAssembly.Module(): invalid opcode (${found}): this browser has no tail calls`);
  };
  const isBytes = (x) => x instanceof ArrayBuffer || ArrayBuffer.isView(x);
  const W = WebAssembly;
  const { validate, compile, instantiate } = W;
  const NativeModule = W.Module;
  W.validate = function (bytes) { return !tailCallIn(bytes) && validate.call(W, bytes); };
  W.compile = async function (bytes) { refuse(bytes); return compile.call(W, bytes); };
  W.instantiate = async function (what, imports) {
    if (isBytes(what)) refuse(what);
    return instantiate.call(W, what, imports);
  };
  W.compileStreaming = async function (response) {
    const bytes = await (await response).arrayBuffer();
    return W.compile(bytes);
  };
  W.instantiateStreaming = async function (response, imports) {
    const bytes = await (await response).arrayBuffer();
    return W.instantiate(bytes, imports);
  };
  W.Module = function (bytes) { refuse(bytes); return new NativeModule(bytes); };
  W.Module.prototype = NativeModule.prototype;
  Object.assign(W.Module, { imports: NativeModule.imports, exports: NativeModule.exports,
                            customSections: NativeModule.customSections });
  window.__withoutTailCalls = { check: tailCallIn };
}

// Two small modules: the second function of the first one returns through a tail call.
export const kTailCallModule = [0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 0x60, 0, 1, 0x7f, 3, 3, 2, 0, 0,
  10, 11, 2, 4, 0, 0x41, 1, 0x0b, 4, 0, 0x12, 0, 0x0b];
export const kPlainModule = [0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 0x60, 0, 1, 0x7f, 3, 3, 2, 0, 0,
  10, 11, 2, 4, 0, 0x41, 1, 0x0b, 4, 0, 0x10, 0, 0x0b];
