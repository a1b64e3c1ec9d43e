// Makes the program's one self-contained page: the page's markup with two
// scripts inside, start_program.js with the program's WebAssembly (gzipped,
// in base64, in place of "@PROGRAM@") and the program's own script, and a
// Content-Security-Policy that lets run exactly those scripts and that style
// sheet, compile WebAssembly, and show data: images (the icon); nothing is
// fetched.
//
//   node make_page.mjs <page.html> <start_program.js> <program.js> <program.wasm> <out.html>
import { createHash } from "node:crypto";
import { readFileSync, writeFileSync } from "node:fs";
import { constants, gzipSync } from "node:zlib";

const [page, start, program, wasm, out] = process.argv.slice(2);
let html = readFileSync(page, "utf8");
let starter = readFileSync(start, "utf8");
const packed = gzipSync(readFileSync(wasm), { level: constants.Z_BEST_COMPRESSION }).toString("base64");
if (starter.split("@PROGRAM@").length !== 2) {
  console.error(`${start}: not one "@PROGRAM@" for the WebAssembly`);
  process.exit(1);
}
starter = starter.replace("@PROGRAM@", () => packed);
// A closing tag inside a script would end it early.
const inline = (text) => text.replace(/<\/(script)/gi, "<\\/$1");
starter = inline(starter);
const script = inline(readFileSync(program, "utf8"));

const hash = (text) => `'sha256-${createHash("sha256").update(text, "utf8").digest("base64")}'`;
const style = html.match(/<style>([\s\S]*?)<\/style>/);
const slots = ["<script>@START@</script>", "<script>@SCRIPT@</script>", "@CSP@"];
if (!style || !slots.every((slot) => html.includes(slot))) {
  console.error(`${page}: no <style>, @START@, @SCRIPT@ or @CSP@ to fill in`);
  process.exit(1);
}
const policy = [
  "default-src 'none'",
  `script-src ${hash(starter)} ${hash(script)} 'wasm-unsafe-eval'`,
  `style-src ${hash(style[1])}`,
  "img-src data:",
  "base-uri 'none'",
  "form-action 'none'",
].join("; ");
html = html.replace("@CSP@", policy);
html = html.replace("<script>@START@</script>", () => `<script>${starter}</script>`);
html = html.replace("<script>@SCRIPT@</script>", () => `<script>${script}</script>`);
writeFileSync(out, html);
