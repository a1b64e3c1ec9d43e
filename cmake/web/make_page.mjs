// Makes the program's one self-contained page: the page's markup with the
// program's script inside, the script with the program's WebAssembly inside
// (gzipped, in base64, where load_program.js left "@PROGRAM@"), and a
// Content-Security-Policy that lets run exactly that script and that style
// sheet, compile WebAssembly, and show data: images (the icon); nothing is
// fetched.
//
//   node make_page.mjs <page.html> <program.js> <program.wasm> <out.html>
import { createHash } from "node:crypto";
import { readFileSync, writeFileSync } from "node:fs";
import { constants, gzipSync } from "node:zlib";

const [page, program, wasm, out] = process.argv.slice(2);
let html = readFileSync(page, "utf8");
let script = readFileSync(program, "utf8");
const packed = gzipSync(readFileSync(wasm), { level: constants.Z_BEST_COMPRESSION }).toString("base64");
if (script.split("@PROGRAM@").length !== 2) {
  console.error(`${program}: not one "@PROGRAM@" for the WebAssembly`);
  process.exit(1);
}
script = script.replace("@PROGRAM@", () => packed);
// A closing tag inside the script would end it early.
script = script.replace(/<\/(script)/gi, "<\\/$1");

const hash = (text) => `'sha256-${createHash("sha256").update(text, "utf8").digest("base64")}'`;
const style = html.match(/<style>([\s\S]*?)<\/style>/);
if (!style || !html.includes("<script>@SCRIPT@</script>") || !html.includes("@CSP@")) {
  console.error(`${page}: no <style>, @SCRIPT@ or @CSP@ to fill in`);
  process.exit(1);
}
const policy = [
  "default-src 'none'",
  `script-src ${hash(script)} 'wasm-unsafe-eval'`,
  `style-src ${hash(style[1])}`,
  "img-src data:",
  "base-uri 'none'",
  "form-action 'none'",
].join("; ");
html = html.replace("@CSP@", policy);
html = html.replace("<script>@SCRIPT@</script>", () => `<script>${script}</script>`);
writeFileSync(out, html);
