#!/usr/bin/env python3
"""Serves the web page's folder on 127.0.0.1 with the files scripts/web compressed beforehand.

  web-server.py DIR [PORT]    (port 0: any free port; the first line printed names it)

A request for NAME is answered with NAME.br or NAME.gz when that file is there and the browser
accepts the encoding (Content-Encoding: br or gzip, Content-Type of NAME, Vary:
Accept-Encoding); otherwise NAME as it is. The .wasm is served as application/wasm, which the
browser needs to compile it while it arrives.
"""
import functools
import http.server
import os
import sys

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".html": "text/html; charset=utf-8",
         ".json": "application/json", ".ogg": "audio/ogg", ".ttf": "font/ttf"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES, "": "application/octet-stream"}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isfile(path):
            accepted = {e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")}
            for encoding, suffix in (("br", ".br"), ("gzip", ".gz")):
                if encoding in accepted and os.path.isfile(path + suffix):
                    return self.send_file(path + suffix, self.guess_type(path), encoding)
            return self.send_file(path, self.guess_type(path), None)
        return super().send_head()

    def send_file(self, path, content_type, encoding):
        f = open(path, "rb")
        size = os.fstat(f.fileno()).st_size
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(size))
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        return f

    def log_message(self, *args):
        pass


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: web-server.py DIR [PORT]")
    handler = functools.partial(Handler, directory=sys.argv[1])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[2]) if len(sys.argv) == 3 else 8080), handler)
    print(f"serving {sys.argv[1]} on port {server.server_address[1]}", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
