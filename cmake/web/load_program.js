// The page's WebAssembly travels inside it gzipped and in base64 (make_page.mjs
// fills in the text): the page stays less than half as large as with the
// plain module, and the browser compiles it while it is being unpacked.
Module["instantiateWasm"] = function (imports, receive) {
  var text = "@PROGRAM@";
  var bytes = Uint8Array.fromBase64
    ? Uint8Array.fromBase64(text)
    : Uint8Array.from(atob(text), function (c) {
        return c.charCodeAt(0);
      });
  var unpacked = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("gzip"));
  WebAssembly.instantiateStreaming(
    new Response(unpacked, { headers: { "Content-Type": "application/wasm" } }),
    imports,
  ).then(
    function (result) {
      receive(result.instance, result.module);
    },
    function (error) {
      err("the program could not be started: " + error);
    },
  );
  return {};
};
