// The page's WebAssembly travels inside it gzipped and in base64
// (make_page.mjs fills in the text): the page stays less than half as large
// as with the plain module. This script comes first in the page, so that
// the browser unpacks and compiles the module while it reads the rest;
// load_program.js instantiates it.
var turbcalcProgram = (function () {
  var text = "@PROGRAM@";
  var bytes = Uint8Array.fromBase64
    ? Uint8Array.fromBase64(text)
    : Uint8Array.from(atob(text), function (c) {
        return c.charCodeAt(0);
      });
  // A stream of the bytes at hand: a Blob's stream would take them through
  // the browser's blob store first.
  var unpacked = new ReadableStream({
    start: function (controller) {
      controller.enqueue(bytes);
      controller.close();
    },
  }).pipeThrough(new DecompressionStream("gzip"));
  return WebAssembly.compileStreaming(
    new Response(unpacked, { headers: { "Content-Type": "application/wasm" } }),
  );
})();
