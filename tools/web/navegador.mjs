// SPDX-License-Identifier: GPL-3.0-or-later
// Plays a script of the game's in the page, in Debian's headless Chromium, through the DevTools
// protocol: loads URL (the page in its test mode), waits for the game's report, then writes
// it, a screenshot of the page and the page's figures (the first frame's time after the page
// began loading, and the frame times), and closes the browser.
//   node --experimental-websocket tools/web/navegador.mjs URL REPORT SCREENSHOT.png FIGURES.json [SECONDS]
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const [url, informe, captura, cifras, segundos = "300"] = process.argv.slice(2);
if (!cifras) {
  console.error("usage: navegador.mjs URL REPORT SCREENSHOT.png FIGURES.json [SECONDS]");
  process.exit(2);
}
const perfil = mkdtempSync(join(tmpdir(), "atalaya-chromium-"));
const chromium = spawn("chromium", [
  "--headless=new", "--no-sandbox", "--no-first-run", "--no-default-browser-check", "--mute-audio",
  "--autoplay-policy=no-user-gesture-required", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
  "--window-size=1280,720", `--user-data-dir=${perfil}`, "--remote-debugging-port=0", "about:blank",
], { stdio: ["ignore", "ignore", "pipe"] });
let fin = (codigo, texto) => {
  if (texto) console.error("navegador.mjs: " + texto);
  chromium.kill("SIGTERM");
  setTimeout(() => { rmSync(perfil, { recursive: true, force: true }); process.exit(codigo); }, 500);
  fin = () => {};
};
const plazo = setTimeout(() => fin(1, `no report after ${segundos} s`), Number(segundos) * 1000);
chromium.on("exit", c => fin(1, `chromium ended (${c}) before the report`));
// Stopped from outside (a time limit, ^C): the browser goes too, rather than run on alone.
for (const senal of ["SIGINT", "SIGTERM", "SIGHUP"]) process.on(senal, () => fin(1, `stopped by ${senal}`));

const direccion = await new Promise((resolve, reject) => {
  let texto = "";
  chromium.stderr.on("data", d => {
    texto += d;
    const m = texto.match(/DevTools listening on (ws:\S+)/);
    if (m) resolve(m[1]);
  });
  setTimeout(() => reject(new Error("chromium did not start: " + texto.slice(-500))), 30000);
}).catch(e => { fin(1, e.message); return null; });
if (!direccion) await new Promise(() => {});

const ws = new WebSocket(direccion);
await new Promise(r => ws.addEventListener("open", r));
let siguiente = 0;
const pendientes = new Map();
ws.addEventListener("message", ev => {
  const m = JSON.parse(ev.data);
  if (m.id !== undefined && pendientes.has(m.id)) {
    const { resolve, reject } = pendientes.get(m.id);
    pendientes.delete(m.id);
    m.error ? reject(new Error(JSON.stringify(m.error))) : resolve(m.result);
  } else if (m.method === "Runtime.consoleAPICalled") {
    console.error("page: " + m.params.args.map(a => a.value ?? a.description ?? "").join(" "));
  } else if (m.method === "Runtime.exceptionThrown") {
    console.error("page exception: " + JSON.stringify(m.params.exceptionDetails.exception?.description ?? m.params.exceptionDetails.text));
  }
});
const pide = (method, params = {}, sessionId) => new Promise((resolve, reject) => {
  const id = ++siguiente;
  pendientes.set(id, { resolve, reject });
  ws.send(JSON.stringify({ id, method, params, sessionId }));
});

const { targetId } = await pide("Target.createTarget", { url: "about:blank" });
const { sessionId } = await pide("Target.attachToTarget", { targetId, flatten: true });
const en = (method, params) => pide(method, params, sessionId);
await en("Runtime.enable");
await en("Page.enable");
await en("Emulation.setDeviceMetricsOverride", { width: 1280, height: 720, deviceScaleFactor: 1, mobile: false });
await en("Page.navigate", { url });
const valor = async expr => (await en("Runtime.evaluate", { expression: expr, returnByValue: true })).result.value;
for (;;) {
  await new Promise(r => setTimeout(r, 200));
  const estado = await valor("JSON.stringify({informe: window.atalayaInforme ?? null, fin: window.atalayaFin ?? null})");
  const { informe: texto, fin: codigo } = JSON.parse(estado ?? "{}");
  if (texto) {
    writeFileSync(informe, texto);
    break;
  }
  if (codigo !== null && codigo !== undefined) {
    fin(1, `the game ended with ${codigo} and wrote no report`);
    await new Promise(() => {});
  }
}
const imagen = await valor("window.atalayaCaptura");
const sinVentana = new URL(url).searchParams.get("headless");  // the headless runner shows no frame
if (!imagen && !sinVentana) {
  fin(1, "the page took no picture of the last frame");
  await new Promise(() => {});
}
if (imagen) writeFileSync(captura, Buffer.from(imagen.slice(imagen.indexOf(",") + 1), "base64"));
const figuras = await valor(`JSON.stringify({
  primer_fotograma_ms: window.atalayaFotogramas[0],
  fotogramas: window.atalayaFotogramas.length,
  entre_fotogramas_ms: window.atalayaFotogramas.slice(1).map((t, i) => t - window.atalayaFotogramas[i]),
  navegador: navigator.userAgent,
  renderizador: window.atalayaRenderer,
})`);
writeFileSync(cifras, figuras);
clearTimeout(plazo);
fin(0);
