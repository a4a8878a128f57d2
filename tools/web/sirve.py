#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Serves build-web/ on 127.0.0.1 for the browser: the right MIME types (application/wasm above
all), gzip where the browser takes it (the .gz copies build.sh writes beside each file), no
caching, so a rebuild is seen at the next load. Prints the page's address on standard output.

    tools/web/sirve.py [--port N] [--root DIR] [--extra DIR]

--extra serves a second folder under /extra/ (the browser test's scripts)."""

import argparse
import http.server
import os
import sys

TIPOS = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
         ".data": "application/octet-stream", ".txt": "text/plain; charset=utf-8", ".json": "application/json"}


def manejador(raiz, extra):
    class Manejador(http.server.BaseHTTPRequestHandler):
        def log_message(self, *args):
            pass

        def do_HEAD(self):
            self.do_GET(cuerpo=False)

        def do_GET(self, cuerpo=True):
            ruta = self.path.split("?", 1)[0]
            if ruta == "/":
                ruta = "/atalaya.html"
            base = raiz
            if extra and ruta.startswith("/extra/"):
                base, ruta = extra, ruta[len("/extra"):]
            archivo = os.path.realpath(os.path.join(base, ruta.lstrip("/")))
            if not archivo.startswith(os.path.realpath(base) + os.sep) or not os.path.isfile(archivo):
                self.send_error(404)
                return
            gz = archivo + ".gz"
            comprimido = "gzip" in self.headers.get("Accept-Encoding", "") and os.path.isfile(gz) \
                and os.path.getmtime(gz) >= os.path.getmtime(archivo)
            with open(gz if comprimido else archivo, "rb") as f:
                datos = f.read()
            self.send_response(200)
            self.send_header("Content-Type", TIPOS.get(os.path.splitext(archivo)[1], "application/octet-stream"))
            if comprimido:
                self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(datos)))
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            if cuerpo:
                self.wfile.write(datos)

    return Manejador


def main():
    p = argparse.ArgumentParser(description="Serves build-web/ on 127.0.0.1.")
    p.add_argument("--port", type=int, default=8080)
    p.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "build-web"))
    p.add_argument("--extra")
    a = p.parse_args()
    if not os.path.isfile(os.path.join(a.root, "atalaya.html")):
        sys.exit(f"tools/web/sirve.py: {a.root} has no atalaya.html; run tools/web/build.sh")
    try:
        servidor = http.server.ThreadingHTTPServer(("127.0.0.1", a.port), manejador(a.root, a.extra))
    except OSError as e:
        sys.exit(f"tools/web/sirve.py: cannot listen on 127.0.0.1:{a.port}: {e.strerror} (another port: --port N; for ./play --web, ATALAYA_WEB_PORT=N)")
    print(f"http://127.0.0.1:{servidor.server_address[1]}/atalaya.html", flush=True)
    try:
        servidor.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
