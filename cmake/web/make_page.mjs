// Makes the program's one self-contained page: the page's markup with the
// program's script (WebAssembly included) inside, and a Content-Security-
// Policy that lets run exactly that script and that style sheet, compile
// WebAssembly, and show data: images (the icon); nothing is fetched.
//
//   node make_page.mjs <page.html> <program.js> <out.html>
import { createHash } from "node:crypto";
import { readFileSync, writeFileSync } from "node:fs";

const [page, program, out] = process.argv.slice(2);
let html = readFileSync(page, "utf8");
// A closing tag inside the script would end it early.
const script = readFileSync(program, "utf8").replace(/<\/(script)/gi, "<\\/$1");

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
  // The script fetches its own WebAssembly from its data: URL, which
  // reaches no network.
  "connect-src data:",
  "img-src data:",
  "base-uri 'none'",
  "form-action 'none'",
].join("; ");
html = html.replace("@CSP@", policy);
html = html.replace("<script>@SCRIPT@</script>", () => `<script>${script}</script>`);
writeFileSync(out, html);
