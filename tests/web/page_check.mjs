// Drives the web page in headless Chromium over the DevTools protocol (Node's own WebSocket,
// run with --experimental-websocket on Node 20; no packages) and checks what a viewer gets.
//   node --experimental-websocket tests/web/page_check.mjs CHECK URL [options]
// CHECK:
//   scene      Start, then the picture at each --times=T1,T2,... ms of demo time, on a clock
//              stepped --step ms per frame, compared with --reference=DIR/frame_T.png (the
//              capture program's frames at the same times); each screenshot must also differ
//              from the reference of another time, so the comparison can fail.
//   audio      Start; the page's audio context runs and its time advances (sound is pulled).
//   fps        Start on the real clock; frames drawn over --seconds (a figure, not a check).
//   no-webgl2  the page shows its message instead of the canvas.
//   missing    the page shows the program's error text naming --file.
// Options: --chromium=PATH --out=DIR (screenshots) --size=WxH (window, default 800x600)
//          --flags=... (extra Chromium switches), --mean=X --max-share=Y: a picture is the native
//          frame when its mean channel difference is at most X (default 2) and at most a share Y
//          (default 0.005) of its pixels differ by more than 48 in a channel. Measured here:
//          SwiftShader against llvmpipe, same frames: mean 0.10 to 0.26, share 0 to 0.0001;
//          the frame of another of the five times: mean 43 to 167, share 0.50 to 0.73.
// Prints one line per finding; exits 1 on a failed check, 2 when the check could not run.
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync, readFileSync, writeFileSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { inflateSync } from "node:zlib";

const [check, url, ...rest] = process.argv.slice(2);
const opt = Object.fromEntries(rest.map((a) => { const m = /^--([^=]+)=?(.*)$/.exec(a); return m ? [m[1], m[2]] : [a, ""]; }));
const say = (text) => console.log(`page-check ${check}: ${text}`);
const cannot = (text) => { console.log(`page-check ${check}: CANNOT RUN: ${text}`); process.exit(2); };
if (!check || !url) cannot("usage: page_check.mjs CHECK URL [--option=value...]");
if (typeof WebSocket === "undefined") cannot("this Node has no WebSocket (Node 20 needs --experimental-websocket)");
const [width, height] = (opt.size || "800x600").split("x").map(Number);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---- PNG (8-bit RGB or RGBA, not interlaced), as Chromium and the capture program write them.
function readPng(bytes) {
  if (bytes.readUInt32BE(0) !== 0x89504e47) throw new Error("not a PNG");
  let pos = 8, w = 0, h = 0, channels = 0; const idat = [];
  while (pos < bytes.length) {
    const len = bytes.readUInt32BE(pos), type = bytes.toString("ascii", pos + 4, pos + 8);
    const body = bytes.subarray(pos + 8, pos + 8 + len);
    if (type === "IHDR") {
      w = body.readUInt32BE(0); h = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0 || (body[9] !== 2 && body[9] !== 6)) throw new Error("only 8-bit RGB/RGBA PNGs");
      channels = body[9] === 2 ? 3 : 4;
    } else if (type === "IDAT") idat.push(body);
    pos += 12 + len;
  }
  const raw = inflateSync(Buffer.concat(idat)), stride = w * channels;
  const out = Buffer.alloc(w * h * 3), prev = Buffer.alloc(stride), line = Buffer.alloc(stride);
  for (let y = 0; y < h; y++) {
    const f = raw[y * (stride + 1)];
    raw.copy(line, 0, y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let v = line[i];
      if (f === 1) v += a; else if (f === 2) v += b; else if (f === 3) v += (a + b) >> 1;
      else if (f === 4) { const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      line[i] = v & 255;
    }
    line.copy(prev);
    for (let x = 0; x < w; x++) for (let k = 0; k < 3; k++) out[(y * w + x) * 3 + k] = line[x * channels + k];
  }
  return { w, h, rgb: out };
}

// Mean absolute difference per channel (0..255) and the share of pixels whose largest channel
// difference is over 48 (a different object or colour, not a different rasteriser's edge).
function compare(a, b) {
  if (a.w !== b.w || a.h !== b.h) return { mean: 255, share: 1, why: `sizes ${a.w}x${a.h} and ${b.w}x${b.h}` };
  let sum = 0, far = 0;
  for (let p = 0; p < a.w * a.h; p++) {
    let worst = 0;
    for (let k = 0; k < 3; k++) { const d = Math.abs(a.rgb[p * 3 + k] - b.rgb[p * 3 + k]); sum += d; if (d > worst) worst = d; }
    if (worst > 48) far++;
  }
  return { mean: sum / (a.w * a.h * 3), share: far / (a.w * a.h) };
}

// ---- Chromium and the protocol.
const profile = mkdtempSync(join(tmpdir(), "qv-chromium."));
const flags = ["--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
  "--remote-debugging-port=0", `--user-data-dir=${profile}`, `--window-size=${width},${height}`,
  "--no-first-run", "--no-default-browser-check", "--disable-gpu-sandbox", "--mute-audio",
  ...(opt.flags ? opt.flags.split(",").filter(Boolean) : []), "about:blank"];
const browser = spawn(opt.chromium || "chromium", flags, { stdio: ["ignore", "ignore", "pipe"] });
let failed = false;
// Chromium is stopped and waited for before its profile goes (it writes there until it ends).
const finish = (code) => {
  const done = () => { try { rmSync(profile, { recursive: true, force: true }); } catch {} process.exit(code); };
  if (browser.exitCode !== null || browser.signalCode !== null) done();
  browser.once("exit", done);
  browser.kill("SIGKILL");
  setTimeout(done, 5000);
};
const fail = (text) => { failed = true; say(`FAILED: ${text}`); };
browser.on("error", (e) => { cannot(`Chromium did not start (${e.message})`); });
const watchdog = setTimeout(() => { say("CANNOT RUN: no result in 600 s"); finish(2); }, 600000);

const wsUrl = await new Promise((resolve) => {
  let text = "";
  browser.stderr.on("data", (d) => { text += d; const m = /DevTools listening on (ws:\/\/\S+)/.exec(text); if (m) resolve(m[1]); });
  browser.on("exit", () => resolve(null));
});
if (!wsUrl) { say("CANNOT RUN: Chromium exited before it listened"); finish(2); }
const port = new URL(wsUrl).port;
const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
const pageTarget = targets.find((t) => t.type === "page");
if (!pageTarget) { say("CANNOT RUN: Chromium has no page"); finish(2); }
const ws = new WebSocket(pageTarget.webSocketDebuggerUrl);
await new Promise((r, j) => { ws.onopen = r; ws.onerror = () => j(new Error("no DevTools connection")); });
let nextId = 1; const pending = new Map(); const consoleLines = [];
ws.onmessage = (event) => {
  const m = JSON.parse(event.data);
  if (m.id && pending.has(m.id)) { const p = pending.get(m.id); pending.delete(m.id); m.error ? p.j(new Error(m.error.message)) : p.r(m.result); return; }
  if (m.method === "Runtime.consoleAPICalled")
    consoleLines.push({ level: m.params.type, text: m.params.args.map((a) => a.value ?? a.description ?? "").join(" ") });
  else if (m.method === "Runtime.exceptionThrown")
    consoleLines.push({ level: "error", text: m.params.exceptionDetails.exception?.description ?? m.params.exceptionDetails.text });
  else if (m.method === "Log.entryAdded") consoleLines.push({ level: m.params.entry.level, text: m.params.entry.text });
};
const send = (method, params = {}) => new Promise((r, j) => { const id = nextId++; pending.set(id, { r, j }); ws.send(JSON.stringify({ id, method, params })); });
const evaluate = async (expression) => {
  const r = await send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
  if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
  return r.result.value;
};
const waitFor = async (expression, seconds, what) => {
  const end = Date.now() + seconds * 1000;
  for (;;) { const v = await evaluate(expression); if (v) return v; if (Date.now() > end) throw new Error(`${what}: not within ${seconds} s`); await sleep(100); }
};
const screenshot = async (name) => {
  const r = await send("Page.captureScreenshot", { format: "png" });
  const bytes = Buffer.from(r.data, "base64");
  if (opt.out) { mkdirSync(opt.out, { recursive: true }); writeFileSync(join(opt.out, name), bytes); }
  return readPng(bytes);
};
// A real click (a user gesture, which the page's sound and full screen need).
const click = async (id) => {
  const box = await evaluate(`(() => { const r = document.getElementById(${JSON.stringify(id)}).getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()`);
  for (const type of ["mousePressed", "mouseReleased"])
    await send("Input.dispatchMouseEvent", { type, x: box[0], y: box[1], button: "left", clickCount: 1 });
};

try {
  await send("Runtime.enable"); await send("Log.enable"); await send("Page.enable");
  await send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: 1, mobile: false });
  await send("Page.navigate", { url });
  const t0 = Date.now();
  const phase = await waitFor(`window.qvState && qvState.phase !== "loading" && qvState.phase`, 120, "the page loading");
  say(`page ready in ${Date.now() - t0} ms (phase ${phase})`);

  if (check === "no-webgl2") {
    const shown = await evaluate(`[qvState.phase, document.getElementById("message").innerText, getComputedStyle(document.getElementById("stage")).display]`);
    if (shown[0] !== "no-webgl2") fail(`phase ${shown[0]}, not no-webgl2`);
    if (!/WebGL 2/.test(shown[1])) fail(`the message does not name WebGL 2: "${shown[1]}"`);
    if (shown[2] !== "none") fail("the canvas is shown");
    if (!failed) say(`the page says: ${shown[1]}`);
  } else {
    if (phase !== "ready") throw new Error(`the page is "${phase}", not ready: ${await evaluate("qvState.error")}`);
    const step = Number(opt.step || 250);
    const times = (opt.times || "").split(",").filter(Boolean).map(Number);
    if (check === "scene") {
      // The demo's clock: `step` ms a frame from 0 at the first, as the capture's frames; the
      // frame loop holds before the frame after each wanted time until the screenshot is taken.
      const stops = times.map((t) => Math.round(t / step) + 1);
      await evaluate(`(() => { const s = window.qvTest = { frames: 0, stops: ${JSON.stringify(stops)}, held: -1 };
        Module.qvClockMs = () => Math.max(0, s.frames - 1) * ${step};
        Module.preMainLoop = () => { if (s.stops.includes(s.frames) && s.held !== s.frames) { s.held = s.frames; s.holding = true; }
          if (s.holding) return false; s.frames++; }; })()`);
    }
    await click("start");
    const started = Date.now();
    await waitFor(`qvState.frames() > 0 || qvState.phase !== "running"`, 120, "the first frame");
    say(`first frame ${Date.now() - started} ms after Start`);
    if (check === "missing") {
      await waitFor(`qvState.phase === "error"`, 60, "the error text");
      const text = await evaluate(`document.getElementById("message").innerText`);
      const name = opt.file || "Quorvendalix.zlr";
      if (!text.startsWith(`Cannot find "${name}"`)) fail(`the page shows "${text}", not the program's error for ${name}`);
      else say(`the page shows the program's error: ${text}`);
    } else if ((await evaluate("qvState.phase")) !== "running") {
      throw new Error(`the program stopped: ${await evaluate("qvState.error")}`);
    }
    if (check === "scene") {
      const meanLimit = Number(opt.mean || 2), shareLimit = Number(opt["max-share"] || 0.005);
      const shots = [];
      for (const t of times) {
        const frame = Math.round(t / step) + 1;
        await waitFor(`qvTest.holding && qvTest.frames === ${frame}`, 300, `demo time ${t} ms`);
        await sleep(300);  // the held frame composited
        const shot = await screenshot(`web_${t}.png`);
        shots.push([t, shot]);
        const ref = readPng(readFileSync(join(opt.reference, `frame_${t}.png`)));
        const d = compare(shot, ref);
        const ok = d.mean <= meanLimit && d.share <= shareLimit;
        say(`${t} ms: mean difference ${d.mean.toFixed(2)}, ${(d.share * 100).toFixed(2)}% of pixels far off ${ok ? "(same picture)" : "FAILED"}${d.why ? " " + d.why : ""}`);
        if (!ok) fail(`${t} ms differs from the native frame (limits: mean ${meanLimit}, share ${shareLimit})`);
        await evaluate(`qvTest.holding = false`);
      }
      // Each picture against the native frame of another time: that comparison must fail, or
      // the check could not tell a wrong frame.
      for (let i = 0; i < shots.length; i++) {
        const [t, shot] = shots[i], other = times[(i + 1) % times.length];
        if (other === t) continue;
        const d = compare(shot, readPng(readFileSync(join(opt.reference, `frame_${other}.png`))));
        const tells = d.mean > meanLimit || d.share > shareLimit;
        say(`${t} ms against the frame of ${other} ms: mean ${d.mean.toFixed(2)}, ${(d.share * 100).toFixed(2)}% far off ${tells ? "(told apart)" : "FAILED: not told apart"}`);
        if (!tells) fail(`the picture of ${t} ms passes for the frame of ${other} ms`);
      }
    } else if (check === "audio") {
      await sleep(2500);
      const a = await evaluate(`(() => { const c = Module.SDL2 && Module.SDL2.audioContext; return c ? [c.state, c.currentTime] : null; })()`);
      if (!a) fail("the page has no audio context after Start");
      else {
        await sleep(1000);
        const later = await evaluate(`Module.SDL2.audioContext.currentTime`);
        say(`audio context ${a[0]}, time ${a[1].toFixed(2)} s, a second later ${later.toFixed(2)} s`);
        if (a[0] !== "running") fail(`the audio context is ${a[0]}`);
        if (!(later > a[1])) fail("the audio context's time does not advance: no sound is pulled");
      }
    } else if (check === "fps") {
      const seconds = Number(opt.seconds || 10);
      const f0 = await evaluate("qvState.frames()"); const w0 = Date.now();
      await sleep(seconds * 1000);
      const f1 = await evaluate("qvState.frames()");
      say(`${f1 - f0} frames in ${((Date.now() - w0) / 1000).toFixed(1)} s: ${((f1 - f0) * 1000 / (Date.now() - w0)).toFixed(1)} frames/s`);
      await screenshot("web_fps.png");
    }
  }
  // The missing file's own failed request is the point of that check.
  const expected = (l) => check === "missing" && /404|Not Found/.test(l.text);
  const errors = consoleLines.filter((l) => !expected(l) && (l.level === "error" || /GL error|WebGL: |GL_INVALID/.test(l.text)));
  for (const e of errors) fail(`console ${e.level}: ${e.text}`);
  say(`${consoleLines.length} console lines, ${errors.length} errors`);
} catch (e) {
  say(`CANNOT RUN: ${e.message}`);
  for (const l of consoleLines.slice(-10)) say(`  console ${l.level}: ${l.text}`);
  clearTimeout(watchdog);
  finish(2);
}
clearTimeout(watchdog);
if (failed) say("FAILED"); else say("passed");
finish(failed ? 1 : 0);
