function inner() { throw new TypeError('inner'); }
function handler() {
  try { inner(); } catch (e) { throw new Error('outer', { cause: e }); }
}
handler();
