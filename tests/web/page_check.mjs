// Drives the web page in headless Chromium over the DevTools protocol (Node's own WebSocket,
// run with --experimental-websocket on Node 20; no packages) and checks what a viewer gets.
//   node --experimental-websocket tests/web/page_check.mjs CHECK URL [options]
// CHECK:
//   scene      Start, then the picture at each --times=T1,T2,... ms of demo time, on a clock
//              stepped --step ms per frame, compared with --reference=DIR/frame_T.png (the
//              capture program's frames at the same times, of the picture size chosen); in a
//              window of other proportions the picture is the reference scaled to fit,
//              centred, with black bars; each screenshot must also differ from the reference
//              of another time, so the comparison can fail.
//   audio      Start; the page's audio context runs and its time advances (sound is pulled).
//   fps        Start on the real clock; frames drawn over --seconds (a figure, not a check).
//   no-webgl2  the page shows its message instead of the canvas.
//   missing    the page names the address of --file and the HTTP status, and Start stays off;
//              with --music the file is the music: the page says so and the demo still plays.
//   loading    the progress bar moves and reaches the files' size; with --throttle=KBIT the
//              network is slowed to that many kbit/s (the time to Start enabled is a figure).
//   lost       Start, then the WebGL context is lost at --at ms (scene 2): the page holds the
//              music and says it restores; the context is given back after --away ms and the
//              picture must return (the time it took is printed, a figure, not judged: a
//              loaded machine takes longer), its clock not counting the time away.
// Options: --browser=firefox (WebDriver BiDi; --firefox=PATH; --headed: in the display of
//          DISPLAY, e.g. under xvfb-run) --chromium=PATH --out=DIR (screenshots) --size=WxH (window, default 800x600)
//          --dpr=N (device pixel ratio, default 1) --picture=WxH (the size chosen on the page)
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
const dpr = Number(opt.dpr || 1);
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

// Where a picture of w x h lands in a canvas of W x H (as the program's Present places it):
// the largest rectangle of its proportions, centred.
function fit(w, h, W, H) {
  const r = W * h > H * w ? { h: H, w: Math.floor((H * w + Math.floor(h / 2)) / h) }
                          : { w: W, h: Math.floor((W * h + Math.floor(w / 2)) / w) };
  return { ...r, x: Math.floor((W - r.w) / 2), y: Math.floor((H - r.h) / 2) };
}
// The reference as the screen shows it: scaled into the fitted rectangle with linear
// filtering (pixel centres mapped), black around it.
function placed(ref, W, H) {
  if (ref.w === W && ref.h === H) return ref;
  const f = fit(ref.w, ref.h, W, H), out = Buffer.alloc(W * H * 3);
  const sx = ref.w / f.w, sy = ref.h / f.h;
  for (let y = 0; y < f.h; y++) {
    const v = Math.min(Math.max((y + 0.5) * sy - 0.5, 0), ref.h - 1), y0 = Math.floor(v), y1 = Math.min(y0 + 1, ref.h - 1), fy = v - y0;
    for (let x = 0; x < f.w; x++) {
      const u = Math.min(Math.max((x + 0.5) * sx - 0.5, 0), ref.w - 1), x0 = Math.floor(u), x1 = Math.min(x0 + 1, ref.w - 1), fx = u - x0;
      for (let k = 0; k < 3; k++) {
        const at = (xx, yy) => ref.rgb[(yy * ref.w + xx) * 3 + k];
        const top = at(x0, y0) * (1 - fx) + at(x1, y0) * fx, bottom = at(x0, y1) * (1 - fx) + at(x1, y1) * fx;
        out[((f.y + y) * W + f.x + x) * 3 + k] = Math.round(top * (1 - fy) + bottom * fy);
      }
    }
  }
  return { w: W, h: H, rgb: out };
}

// ---- The browser and its protocol: Chromium's DevTools protocol, or WebDriver BiDi for
// Firefox (--browser=firefox: firefox-esr, or --firefox=PATH).
const firefox = opt.browser === "firefox";
const profile = mkdtempSync(join(tmpdir(), firefox ? "qv-firefox." : "qv-chromium."));
const extraFlags = opt.flags ? opt.flags.split(",").filter(Boolean) : [];
let browser;
if (firefox) {
  // Sound may start without a click, WebGL runs on the software rasteriser, nothing is asked.
  writeFileSync(join(profile, "user.js"), ['user_pref("media.autoplay.default", 0);',
    'user_pref("webgl.force-enabled", true);', 'user_pref("browser.shell.checkDefaultBrowser", false);',
    'user_pref("datareporting.policy.dataSubmissionEnabled", false);', 'user_pref("media.volume_scale", "0.0");',
    'user_pref("remote.prefs.recommended", true);'].join("\n") + "\n");
  // --headed: in the display of DISPLAY (Xvfb), where Firefox has WebGL; headless it has none.
  browser = spawn(opt.firefox || "firefox-esr", [...("headed" in opt ? [] : ["--headless"]), "--remote-debugging-port=0", "--profile", profile,
    "--no-remote", `--width=${width}`, `--height=${height}`, ...extraFlags, "about:blank"],
    { stdio: ["ignore", "ignore", "pipe"] });
} else {
  const flags = ["--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
    "--remote-debugging-port=0", `--user-data-dir=${profile}`, `--window-size=${width},${height}`,
    "--no-first-run", "--no-default-browser-check", "--disable-gpu-sandbox", "--mute-audio",
    ...extraFlags, "about:blank"];
  browser = spawn(opt.chromium || "chromium", flags, { stdio: ["ignore", "ignore", "pipe"] });
}
const browserName = firefox ? "Firefox" : "Chromium";
let failed = false;
// The browser is stopped and waited for before its profile goes (it writes there until it ends).
const finish = (code) => {
  const done = () => { try { rmSync(profile, { recursive: true, force: true }); } catch {} process.exit(code); };
  if (browser.exitCode !== null || browser.signalCode !== null) done();
  browser.once("exit", done);
  browser.kill("SIGKILL");
  setTimeout(done, 5000);
};
const fail = (text) => { failed = true; say(`FAILED: ${text}`); };
browser.on("error", (e) => { cannot(`${browserName} did not start (${e.message})`); });
const watchdog = setTimeout(() => { say("CANNOT RUN: no result in 600 s"); finish(2); }, 600000);

const wsUrl = await new Promise((resolve) => {
  let text = "";
  const listening = firefox ? /WebDriver BiDi listening on (ws:\/\/\S+)/ : /DevTools listening on (ws:\/\/\S+)/;
  browser.stderr.on("data", (d) => { text += d; const m = listening.exec(text); if (m) resolve(m[1]); });
  browser.on("exit", () => resolve(null));
});
if (!wsUrl) { say(`CANNOT RUN: ${browserName} exited before it listened`); finish(2); }
let ws;
if (firefox) {
  ws = new WebSocket(wsUrl.replace(/\/$/, "") + "/session");
} else {
  const port = new URL(wsUrl).port;
  const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
  const pageTarget = targets.find((t) => t.type === "page");
  if (!pageTarget) { say("CANNOT RUN: Chromium has no page"); finish(2); }
  ws = new WebSocket(pageTarget.webSocketDebuggerUrl);
}
await new Promise((r, j) => { ws.onopen = r; ws.onerror = () => j(new Error(`no ${browserName} connection`)); });
let nextId = 1; const pending = new Map(); const consoleLines = [];
ws.onmessage = (event) => {
  const m = JSON.parse(event.data);
  if (m.id && pending.has(m.id)) {
    const p = pending.get(m.id); pending.delete(m.id);
    if (m.error) p.j(new Error(typeof m.error === "string" ? `${m.error}: ${m.message}` : m.error.message)); else p.r(m.result);
    return;
  }
  if (m.method === "Runtime.consoleAPICalled")
    consoleLines.push({ level: m.params.type, text: m.params.args.map((a) => a.value ?? a.description ?? "").join(" ") });
  else if (m.method === "Runtime.exceptionThrown")
    consoleLines.push({ level: "error", text: m.params.exceptionDetails.exception?.description ?? m.params.exceptionDetails.text });
  else if (m.method === "Log.entryAdded") consoleLines.push({ level: m.params.entry.level, text: m.params.entry.text });
  else if (m.method === "log.entryAdded") consoleLines.push({ level: m.params.level === "warn" ? "warning" : m.params.level, text: m.params.text ?? "" });
};
const send = (method, params = {}) => new Promise((r, j) => { const id = nextId++; pending.set(id, { r, j }); ws.send(JSON.stringify({ id, method, params })); });
let context = "";  // Firefox: the browsing context the page is in
const evaluate = async (expression) => {
  if (firefox) {
    const r = await send("script.evaluate", { expression: `(async () => JSON.stringify(await (${expression})))()`,
      target: { context }, awaitPromise: true, resultOwnership: "none" });
    if (r.type === "exception") throw new Error(`${expression}: ${r.exceptionDetails?.text}`);
    return r.result.type === "string" ? JSON.parse(r.result.value) : undefined;
  }
  const r = await send("Runtime.evaluate", { expression, returnByValue: true, awaitPromise: true });
  if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description ?? r.exceptionDetails.text}`);
  return r.result.value;
};
const waitFor = async (expression, seconds, what) => {
  const end = Date.now() + seconds * 1000;
  for (;;) { const v = await evaluate(expression); if (v) return v; if (Date.now() > end) throw new Error(`${what}: not within ${seconds} s`); await sleep(100); }
};
const screenshot = async (name) => {
  const r = firefox ? await send("browsingContext.captureScreenshot", { context })
                    : await send("Page.captureScreenshot", { format: "png" });
  const bytes = Buffer.from(r.data, "base64");
  if (opt.out) { mkdirSync(opt.out, { recursive: true }); writeFileSync(join(opt.out, name), bytes); }
  return readPng(bytes);
};
// A real click (a user gesture, which the page's sound and full screen need).
const click = async (id) => {
  const box = await evaluate(`(() => { const r = document.getElementById(${JSON.stringify(id)}).getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()`);
  if (firefox) {
    await send("input.performActions", { context, actions: [{ type: "pointer", id: "mouse", actions: [
      { type: "pointerMove", x: Math.round(box[0]), y: Math.round(box[1]) }, { type: "pointerDown", button: 0 },
      { type: "pointerUp", button: 0 }] }] });
    return;
  }
  for (const type of ["mousePressed", "mouseReleased"])
    await send("Input.dispatchMouseEvent", { type, x: box[0], y: box[1], button: "left", clickCount: 1 });
};

try {
  if (firefox) {
    if (["loading", "no-webgl2"].includes(check)) throw new Error(`the ${check} check runs in Chromium only`);
    await send("session.new", { capabilities: {} });
    await send("session.subscribe", { events: ["log.entryAdded"] });
    context = (await send("browsingContext.getTree", {})).contexts[0].context;
    await send("browsingContext.setViewport", { context, viewport: { width, height }, devicePixelRatio: dpr });
    await send("browsingContext.navigate", { context, url, wait: "interactive" });
  } else {
    await send("Runtime.enable"); await send("Log.enable"); await send("Page.enable");
    await send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: dpr, mobile: dpr > 1 });
    if (dpr > 1) await send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 1 });
    if (opt.throttle) {
      const bytesPerSecond = Number(opt.throttle) * 1000 / 8;
      await send("Network.enable");
      await send("Network.emulateNetworkConditions", { offline: false, latency: 20, downloadThroughput: bytesPerSecond,
                                                        uploadThroughput: bytesPerSecond });
    }
    await send("Page.navigate", { url });
  }
  const t0 = Date.now();
  // The bytes each response took on the wire (compressed where the server compressed it).
  const wire = new Map();
  if (check === "loading") {
    await send("Network.enable");
    const previous = ws.onmessage;
    ws.onmessage = (event) => {
      const m = JSON.parse(event.data);
      if (m.method === "Network.responseReceived") wire.set(m.params.requestId, { url: m.params.response.url, encoding: m.params.response.headers["Content-Encoding"] || m.params.response.headers["content-encoding"] || "", bytes: 0 });
      if (m.method === "Network.loadingFinished" && wire.has(m.params.requestId)) wire.get(m.params.requestId).bytes = m.params.encodedDataLength;
      previous(event);
    };
  }
  const samples = [];
  let phase;
  for (;;) {
    phase = await evaluate(`window.qvState && qvState.phase !== "loading" && qvState.phase`);
    if (phase) break;
    if (check === "loading") {
      samples.push(await evaluate(`window.qvState ? [qvState.loaded, qvState.total, document.getElementById("progress").value, document.getElementById("status").textContent] : [0, 0, 0, ""]`));
    }
    if (Date.now() - t0 > 120000) throw new Error("the page loading: not within 120 s");
    await sleep(100);
  }
  const readyMs = Date.now() - t0;
  say(`page ready in ${readyMs} ms (phase ${phase})`);
  const startState = () => evaluate(`[qvState.phase, document.getElementById("start").disabled, document.getElementById("status").textContent]`);

  if (check === "no-webgl2") {
    const shown = await evaluate(`[qvState.phase, document.getElementById("message").innerText, getComputedStyle(document.getElementById("stage")).display]`);
    if (shown[0] !== "no-webgl2") fail(`phase ${shown[0]}, not no-webgl2`);
    if (!/WebGL 2/.test(shown[1])) fail(`the message does not name WebGL 2: "${shown[1]}"`);
    if (shown[2] !== "none") fail("the canvas is shown");
    if (!failed) say(`the page says: ${shown[1]}`);
  } else if (check === "missing" && !("music" in opt)) {
    // The page names what it could not fetch, and Start stays off.
    const address = new URL(`data/${opt.file || "Quorvendalix.zlr"}`, url).href;
    const text = await evaluate(`document.getElementById("message").innerText`);
    if (phase !== "error") fail(`the page is "${phase}", not "error"`);
    if (!text.includes(address) || !/HTTP 404/.test(text)) fail(`the page shows "${text}", not the address ${address} and HTTP 404`);
    else say(`the page says: ${text}`);
    await click("start");
    await sleep(500);
    const after = await startState();
    if (!after[1] || after[0] !== "error") fail(`after the error Start is ${after[1] ? "off" : "on"} and the page "${after[0]}"`);
  } else if (check === "loading") {
    const [loaded, total] = await evaluate(`[qvState.loaded, qvState.total]`);
    const moving = new Set(samples.filter((s) => s[0] > 0 && s[0] < s[1]).map((s) => s[0])).size;
    say(`${samples.length} looks while loading, ${moving} different part-way figures; ${loaded} of ${total} bytes; Start enabled ${readyMs} ms after the page was opened${opt.throttle ? ` at ${opt.throttle} kbit/s` : ""}`);
    for (const s of samples.filter((_, i) => i % 10 === 0)) say(`  ${s[3]} (bar ${Number(s[2]).toFixed(2)})`);
    if (phase !== "ready") fail(`the page is "${phase}" after loading: ${await evaluate("qvState.error")}`);
    if (total <= 0 || loaded !== total) fail(`the files' bytes: ${loaded} loaded of ${total}`);
    if (opt.throttle && moving < 3) fail(`the progress moved through ${moving} figures only`);
    if (await evaluate(`document.getElementById("start").disabled`)) fail("Start is not enabled when everything is there");
    let onWire = 0, plain = 0;
    for (const r of wire.values()) {
      onWire += r.bytes;
      say(`  ${r.url.replace(/^.*\//, "")}: ${r.bytes} bytes on the wire${r.encoding ? ` (${r.encoding})` : ""}`);
      if (/\.(wasm|zlr|programs|js|html)$/.test(r.url) && !r.encoding) plain++;
    }
    say(`${onWire} bytes on the wire in all`);
    if (plain) fail(`${plain} files came uncompressed`);
  } else {
    if (phase !== "ready") throw new Error(`the page is "${phase}", not ready: ${await evaluate("qvState.error")}`);
    const step = Number(opt.step || 250);
    const times = (opt.times || "").split(",").filter(Boolean).map(Number);
    if (opt.picture) await evaluate(`document.getElementById("size").value = ${JSON.stringify(opt.picture)}`);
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
    // The click is answered at once: the form says it is starting before the program runs.
    const at = await startState();
    if (at[0] === "ready" || !at[1]) fail(`just after Start the page is "${at[0]}" with Start ${at[1] ? "off" : "on"}`);
    else say(`just after Start: "${at[2] || at[0]}"`);
    await waitFor(`qvState.frames() > 0 || !["running", "starting"].includes(qvState.phase)`, 120, "the first frame");
    say(`first frame ${Date.now() - started} ms after Start`);
    if ((await evaluate("qvState.phase")) !== "running") throw new Error(`the program stopped: ${await evaluate("qvState.error")}`);
    if (check === "missing") {
      const address = new URL(`data/${opt.file || "Quorvendalix.ogg"}`, url).href;
      const note = await evaluate(`document.getElementById("note").innerText`);
      if (!note.includes(address) || !/HTTP 404/.test(note)) fail(`the page says "${note}", not the music's address ${address} and HTTP 404`);
      else say(`the page says: ${note}`);
      await sleep(3000);
      const f = await evaluate("qvState.frames()");
      await sleep(1000);
      if (!((await evaluate("qvState.frames()")) > f) || (await evaluate("qvState.phase")) !== "running") fail("the demo does not play on without its music");
    }
    if (check === "scene") {
      const meanLimit = Number(opt.mean || 2), shareLimit = Number(opt["max-share"] || 0.005);
      const shots = [];
      for (const t of times) {
        const frame = Math.round(t / step) + 1;
        await waitFor(`qvTest.holding && qvTest.frames === ${frame}`, 300, `demo time ${t} ms`);
        await sleep(300);  // the held frame composited
        const shot = await screenshot(`web_${opt.name ? opt.name + "_" : ""}${t}.png`);
        shots.push([t, shot]);
        const ref = placed(readPng(readFileSync(join(opt.reference, `frame_${t}.png`))), shot.w, shot.h);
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
        const d = compare(shot, placed(readPng(readFileSync(join(opt.reference, `frame_${other}.png`))), shot.w, shot.h));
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
    } else if (check === "lost") {
      // A lost context during scene 2, given back after `away` ms.
      const lostAt = Number(opt.at || 16000), away = Number(opt.away || 1000);
      await waitFor(`performance.now() - qvState.startedAt > ${lostAt}`, 120, "scene 2");
      await screenshot("web_lost_before.png");
      await evaluate(`(() => { const gl = document.getElementById("canvas").getContext("webgl2");
        window.qvLose = gl.getExtension("WEBGL_lose_context"); qvLose.loseContext(); })()`);
      await sleep(300);
      const held = await evaluate(`[qvState.restoring, document.getElementById("restoring").innerText,
        Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none", qvState.frames()]`);
      await screenshot("web_lost.png");
      if (!held[0] || !/restoring/.test(held[1])) fail(`while the context is lost the page says "${held[1]}"`);
      if (held[2] === "running") fail("the music plays on while the picture is gone");
      say(`context lost: the page says "${held[1]}", audio ${held[2]}`);
      await sleep(Math.max(0, away - 300));
      const heldBefore = await evaluate(`qvState.heldMs`);
      await evaluate(`qvLose.restoreContext()`);
      const back = Date.now();
      // The picture is back when frames are drawn again and the canvas is not black.
      let returned = false;
      while (Date.now() - back < 15000) {
        const f = await evaluate(`qvState.restoring ? -1 : qvState.frames()`);
        if (f > held[3] + 2) {
          const shot = await screenshot("web_restored.png");
          let sum = 0;
          for (let i = 0; i < shot.rgb.length; i += 3) sum += shot.rgb[i] + shot.rgb[i + 1] + shot.rgb[i + 2];
          if (sum / (shot.rgb.length) > 4) { returned = true; break; }
        }
        await sleep(100);
      }
      const ms = Date.now() - back;
      const after = await evaluate(`[qvState.heldMs, qvState.phase, qvState.error,
        Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"]`);
      say(`picture ${returned ? "back" : "NOT back"} ${ms} ms after the context was given back; the demo held ${Math.round(after[0] - heldBefore)} ms; audio ${after[3]}`);
      if (!returned) fail(`the picture did not return within 15 s (${after[1]}: ${after[2]})`);
      if (after[0] - heldBefore < away - 400) fail("the time away reached the demo's clock");
      await sleep(1500);
      await screenshot("web_restored_later.png");
      if ((await evaluate("qvState.phase")) !== "running") fail(`the demo stopped after the restore: ${await evaluate("qvState.error")}`);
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
  const expected = (l) => (check === "missing" && /404|Not Found/.test(l.text)) ||
    (check === "lost" && /CONTEXT_LOST_WEBGL|WEBGL_lose_context/.test(l.text));
  const errors = consoleLines.filter((l) => !expected(l) && (l.level === "error" || /GL error|WebGL: |GL_INVALID/.test(l.text)));
  for (const e of errors) fail(`console ${e.level}: ${e.text}`);
  say(`${consoleLines.length} console lines, ${errors.length} errors`);
} catch (e) {
  say(`CANNOT RUN: ${e.message}`);
  try { say(`  the page: ${JSON.stringify(await evaluate(`[qvState.phase, qvState.error, qvState.frames()]`))}`); } catch {}
  for (const l of consoleLines.slice(-10)) say(`  console ${l.level}: ${l.text}`);
  clearTimeout(watchdog);
  finish(2);
  await new Promise(() => {});  // finish exits
}
clearTimeout(watchdog);
if (failed) say("FAILED"); else say("passed");
finish(failed ? 1 : 0);
